#include "platform/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace memtrel::platform {
namespace {

// The longest part of the file name that goes into a temporary's name; the
// rest is stood for by a hash, so that the temporary of a file with a name
// of up to 255 bytes still has a legal name.
constexpr std::size_t kNamePartLimit = 40;

// The folder part of path ("." for a bare name) and the file name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// FNV-1a: a stable hash of the whole file name.
std::uint64_t HashName(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The start of every temporary's name for a file name: a dot, the name's
// first bytes cut at a whole UTF-8 character, and the hash of the whole name.
// The writer's process id and a counter follow.
std::string TemporaryPrefix(const std::string& name) {
  std::size_t end = std::min(name.size(), kNamePartLimit);
  while (end > 0 && end < name.size() &&
         (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
    --end;
  }
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(HashName(name)));
  return "." + name.substr(0, end) + "~" + hash + ".";
}

// Removes the temporaries of earlier saves of this file whose writer is gone
// (killed half way through a save).
void RemoveStaleTemporaries(const std::string& folder,
                            const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (!entry_name.starts_with(prefix)) continue;
    const std::string rest(entry_name.substr(prefix.size()));
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (errno != 0 || end == rest.c_str() || *end != '.' || pid <= 0 ||
        pid > INT_MAX) {
      continue;
    }
    // EPERM means the process runs under another user: leave its file.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates a new, empty temporary beside the file; its descriptor (or -1 with
// errno) and its path.
int CreateTemporary(const std::string& folder, const std::string& prefix,
                    std::string& temporary) {
  const std::string start =
      JoinPath(folder, prefix + std::to_string(::getpid()) + ".");
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary = start + std::to_string(attempt);
    // 0666 under the user's umask: the bits a newly created file gets.
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view contents) {
  const char* data = contents.data();
  std::size_t size = contents.size();
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Makes a rename durable; failure here is not worth a report, the new file is
// already complete.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Truncates and rewrites the file (or device) path names, creating it when
// create is set.
SaveResult WriteInPlace(const std::string& path, std::string_view contents,
                        bool create) {
  // O_NONBLOCK so that a FIFO without a reader refuses instead of waiting.
  int flags = O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (create) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return SaveResult::kCannotCreate;
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  bool ok = WriteAll(fd, contents);
  struct stat written {};
  if (ok && ::fstat(fd, &written) == 0 && S_ISREG(written.st_mode)) {
    ok = ::fsync(fd) == 0;
  }
  if (::close(fd) != 0) ok = false;
  return ok ? SaveResult::kSaved : SaveResult::kWriteFailed;
}

enum class Replace { kDone, kWriteInPlace };

// Replaces target (which may not exist yet) by a complete new file. Returns
// kWriteInPlace, having changed nothing, when the folder takes no new files
// or the new file could not be given the old one's owner.
Replace ReplaceAtomically(const std::string& target, std::string_view contents,
                          const struct stat* existing, SaveResult& result) {
  const auto [folder, name] = SplitPath(target);
  const std::string prefix = TemporaryPrefix(name);
  RemoveStaleTemporaries(folder, prefix);

  std::string temporary;
  const int fd = CreateTemporary(folder, prefix, temporary);
  if (fd < 0) {
    // A folder that refuses new files may still let an existing file be
    // written. Any other failure (a full disk) must not cost the old file.
    if (existing != nullptr && (errno == EACCES || errno == EPERM)) {
      return Replace::kWriteInPlace;
    }
    result = SaveResult::kCannotCreate;
    return Replace::kDone;
  }
  if (existing != nullptr) {
    // The owner first: a change of owner clears the set-id mode bits.
    struct stat created {};
    const bool owner_differs = ::fstat(fd, &created) != 0 ||
                               created.st_uid != existing->st_uid ||
                               created.st_gid != existing->st_gid;
    if ((owner_differs &&
         ::fchown(fd, existing->st_uid, existing->st_gid) != 0) ||
        ::fchmod(fd, existing->st_mode & 07777) != 0) {
      ::close(fd);
      ::unlink(temporary.c_str());
      return Replace::kWriteInPlace;
    }
  }
  bool ok = WriteAll(fd, contents);
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    result = SaveResult::kWriteFailed;
    return Replace::kDone;
  }
  SyncFolder(folder);
  result = SaveResult::kSaved;
  return Replace::kDone;
}

}  // namespace

std::string SaveTemporaryName(const std::string& file_name, int pid) {
  return TemporaryPrefix(file_name) + std::to_string(pid) + ".0";
}

SaveResult SaveFile(const std::string& path, std::string_view contents) {
  if (path.empty()) return SaveResult::kCannotCreate;

  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno != ENOENT) return SaveResult::kCannotCreate;
    SaveResult result = SaveResult::kCannotCreate;
    ReplaceAtomically(path, contents, nullptr, result);
    return result;
  }

  std::string target = path;
  if (S_ISLNK(link.st_mode)) {
    struct stat followed {};
    if (::stat(path.c_str(), &followed) != 0) {
      // A loop is refused; a dangling link gets its target created through
      // it, so the link stays and the file appears where it points.
      if (errno != ENOENT) return SaveResult::kCannotCreate;
      return WriteInPlace(path, contents, /*create=*/true);
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return SaveResult::kCannotCreate;
    target = resolved;
    std::free(resolved);
  }

  struct stat existing {};
  if (::stat(target.c_str(), &existing) != 0) return SaveResult::kCannotCreate;
  if (!S_ISREG(existing.st_mode)) {
    // A directory refuses to be opened for writing; a device is written.
    return WriteInPlace(target, contents, /*create=*/false);
  }
  // A read-only file refuses the save, as it refuses being opened for
  // writing; the mode bits are checked too, so that a file marked read-only
  // stays so for root as well.
  if (::access(target.c_str(), W_OK) != 0 ||
      (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return SaveResult::kCannotCreate;
  }
  // Replacing a file with other hard links would split it from them.
  if (existing.st_nlink > 1) {
    return WriteInPlace(target, contents, /*create=*/false);
  }
  SaveResult result = SaveResult::kCannotCreate;
  if (ReplaceAtomically(target, contents, &existing, result) ==
      Replace::kWriteInPlace) {
    return WriteInPlace(target, contents, /*create=*/false);
  }
  return result;
}

int OpenRegularFileForReading(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

}  // namespace memtrel::platform
