// The browser's stand-in for the careful file save: the module's files live
// in Emscripten's in-memory file system, where a file is written whole or not
// at all, so a plain write is the whole job. The page hands the bytes to the
// user's disk itself.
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
