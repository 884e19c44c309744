// The browser's stand-in for the careful file save. The page hands every
// file to the core as bytes and takes bytes back, writing the user's files
// itself, so nothing in the module reads or writes a path: the module is
// built without a file system, and what the core's path-based readers and
// savers link against is this plain version, which then finds no file.
#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace memtrel::platform {

SaveResult SaveFile(const std::string& path, std::string_view contents) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return SaveResult::kCannotCreate;
  const std::size_t written =
      std::fwrite(contents.data(), 1, contents.size(), file);
  const bool closed = std::fclose(file) == 0;
  return written == contents.size() && closed ? SaveResult::kSaved
                                              : SaveResult::kWriteFailed;
}

std::string SaveTemporaryName(const std::string& file_name, int pid) {
  return "." + file_name + "." + std::to_string(pid) + ".tmp";
}

int OpenRegularFileForReading(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return -1;
  if (!S_ISREG(status.st_mode)) return -1;
  return ::open(path.c_str(), O_RDONLY);
}

}  // namespace memtrel::platform
