// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <optional>
#include <string>
#include <vector>

#include "document/text.h"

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
  char hash[24];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(HashName(name)));
  return "." + std::string(CutUtf8(name, kNamePartLimit)) + "~" + hash + ".";
}

SaveStepHook save_step_hook = nullptr;

void Step(SaveStep step) {
  if (save_step_hook != nullptr) save_step_hook(step);
}

// A temporary's name after its prefix is "PID.N"; the complete copy of a save
// that rewrites the file in place is "PID.new".
constexpr std::string_view kCopyTail = "new";

// The writer's process id and what follows it in a name that starts with the
// prefix; -1 for a name of another kind.
long WriterOf(std::string_view entry_name, const std::string& prefix,
              std::string& tail) {
  if (!entry_name.starts_with(prefix)) return -1;
  const std::string rest(entry_name.substr(prefix.size()));
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(rest.c_str(), &end, 10);
  if (errno != 0 || end == rest.c_str() || *end != '.' || pid <= 0 ||
      pid > INT_MAX) {
    return -1;
  }
  tail = end + 1;
  return pid;
}

// Whether the process pid no longer runs. EPERM means it runs under another
// user.
bool WriterGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporaries of earlier saves of this file whose writer is gone
// (killed half way through a save). Complete copies are left for
// RecoverInterruptedSave.
void RemoveStaleTemporaries(const std::string& folder,
                            const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    std::string tail;
    const long pid = WriterOf(entry->d_name, prefix, tail);
    if (pid < 0 || tail == kCopyTail || !WriterGone(pid)) continue;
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
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Writes contents; a test that stops the save at half_step gets its hook
// called with half of them written.
bool WriteContents(int fd, std::string_view contents,
                   std::optional<SaveStep> half_step) {
  if (save_step_hook == nullptr || !half_step) return WriteAll(fd, contents);
  const std::size_t half = contents.size() / 2;
  if (!WriteAll(fd, contents.substr(0, half))) return false;
  Step(*half_step);
  return WriteAll(fd, contents.substr(half));
}

// Makes a rename durable; failure here is not worth a report, the new file is
// already complete.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Closes fd after a write; ok says whether everything so far went well. A
// close that fails counts as a failed write too (the system may report a
// full disk only then); error holds the first failure's errno.
SaveResult CloseWritten(int fd, bool ok, int& error) {
  if (!ok) error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok ? SaveResult::kSaved : SaveResult::kWriteFailed;
}

// Writes contents into a temporary file, syncs and closes it; true when all
// of it is on disk, else error holds the first failure's errno.
bool WriteTemporary(int fd, std::string_view contents, int& error) {
  const bool ok =
      WriteContents(fd, contents, SaveStep::kTemporaryHalfWritten) &&
      ::fsync(fd) == 0;
  return CloseWritten(fd, ok, error) == SaveResult::kSaved;
}

// Truncates and rewrites the device or new file path names (creating it
// when create is set): what is there holds no document to keep.
SaveResult WriteInPlace(const std::string& path, std::string_view contents,
                        bool create, int& error) {
  // O_NONBLOCK so that a FIFO without a reader refuses instead of waiting.
  int flags = O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (create) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error = errno;
    return SaveResult::kCannotCreate;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  bool ok = WriteAll(fd, contents);
  struct stat written {};
  if (ok && ::fstat(fd, &written) == 0 && S_ISREG(written.st_mode)) {
    ok = ::fsync(fd) == 0;
  }
  return CloseWritten(fd, ok, error);
}

// Overwrites the existing regular file path with contents from its first
// byte, never truncating it first: a longer file is cut to the new length
// only once everything is written. Synced. kCannotCreate when the file
// could not be opened, having changed nothing.
SaveResult Overwrite(const std::string& path, std::string_view contents,
                     bool with_steps, int& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return SaveResult::kCannotCreate;
  }
  bool ok = WriteContents(
      fd, contents,
      with_steps ? std::optional(SaveStep::kFileHalfWritten) : std::nullopt);
  struct stat written {};
  if (ok && ::fstat(fd, &written) == 0 &&
      static_cast<std::uint64_t>(written.st_size) > contents.size()) {
    ok = ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0;
  }
  if (ok) ok = ::fsync(fd) == 0;
  return CloseWritten(fd, ok, error);
}

// Rewrites the existing regular file target in place (see SaveFile): the
// new contents go to a complete copy beside it first, which a kill while the
// file is rewritten leaves for RecoverInterruptedSave.
SaveResult SaveInPlace(const std::string& target, std::string_view contents,
                       const struct stat& existing, int& error) {
  const auto [folder, name] = SplitPath(target);
  const std::string prefix = TemporaryPrefix(name);
  RemoveStaleTemporaries(folder, prefix);

  std::string copy;
  std::string temporary;
  const int fd = CreateTemporary(folder, prefix, temporary);
  if (fd >= 0) {
    // The copy holds the user's document: no more open than the file.
    ::fchmod(fd, existing.st_mode & 0666);
    bool ok = WriteTemporary(fd, contents, error);
    if (ok) {
      Step(SaveStep::kTemporaryWritten);
      // The copy takes its complete name at once, by a rename.
      copy = JoinPath(folder, prefix + std::to_string(::getpid()) + "." +
                                  std::string(kCopyTail));
      ok = ::rename(temporary.c_str(), copy.c_str()) == 0;
      if (!ok) error = errno;
    }
    if (!ok) {
      ::unlink(temporary.c_str());
      return SaveResult::kWriteFailed;
    }
    SyncFolder(folder);
    Step(SaveStep::kCopyReady);
  } else if (errno != EACCES && errno != EPERM) {
    // A full disk or the like: the file is as it was.
    error = errno;
    return SaveResult::kCannotCreate;
  }
  // A folder that takes no new files leaves no room for a copy: the file is
  // then overwritten in one write, never truncated first.

  const std::optional<std::string> old = ReadWholeFile(target);
  const SaveResult result = Overwrite(target, contents, true, error);
  if (result != SaveResult::kSaved) {
    // The file may be half written (a disk that filled as it grew): the old
    // contents go back.
    int ignored = 0;
    if (result == SaveResult::kWriteFailed && old) {
      Overwrite(target, *old, false, ignored);
    }
    if (!copy.empty()) ::unlink(copy.c_str());
    return result;
  }
  Step(SaveStep::kFileWritten);
  if (!copy.empty()) {
    ::unlink(copy.c_str());
    SyncFolder(folder);
  }
  return SaveResult::kSaved;
}

enum class Replace { kDone, kWriteInPlace };

// Replaces target (which may not exist yet) by a complete new file. Returns
// kWriteInPlace, having changed nothing, when the folder takes no new files
// or the new file could not be given the old one's owner.
Replace ReplaceAtomically(const std::string& target, std::string_view contents,
                          const struct stat* existing, SaveResult& result,
                          int& error) {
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
    error = errno;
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
  bool ok = WriteTemporary(fd, contents, error);
  if (ok) {
    Step(SaveStep::kTemporaryWritten);
    ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    result = SaveResult::kWriteFailed;
    return Replace::kDone;
  }
  Step(SaveStep::kReplaced);
  SyncFolder(folder);
  result = SaveResult::kSaved;
  return Replace::kDone;
}

}  // namespace

void SetSaveStepHook(SaveStepHook hook) { save_step_hook = hook; }

std::string SaveTemporaryName(const std::string& file_name, int pid) {
  return TemporaryPrefix(file_name) + std::to_string(pid) + ".0";
}

Recovery RecoverInterruptedSave(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return Recovery::kNothing;
  const std::string target = resolved;
  std::free(resolved);
  struct stat file {};
  if (::stat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
    return Recovery::kNothing;
  }
  const auto [folder, name] = SplitPath(target);
  const std::string prefix = TemporaryPrefix(name);

  // The copies of killed saves; the newest one holds the last save.
  std::vector<std::string> copies;
  std::string newest;
  struct timespec newest_time {};
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return Recovery::kNothing;
  while (const dirent* entry = ::readdir(dir)) {
    std::string tail;
    const long pid = WriterOf(entry->d_name, prefix, tail);
    if (pid < 0 || tail != kCopyTail || !WriterGone(pid)) continue;
    const std::string copy = JoinPath(folder, entry->d_name);
    struct stat info {};
    // Only a copy the file's owner or this user made is taken as the file's
    // contents: nobody else can slip theirs in through a shared folder.
    if (::lstat(copy.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_uid != file.st_uid && info.st_uid != ::geteuid())) {
      continue;
    }
    copies.push_back(copy);
    if (newest.empty() || info.st_mtim.tv_sec > newest_time.tv_sec ||
        (info.st_mtim.tv_sec == newest_time.tv_sec &&
         info.st_mtim.tv_nsec > newest_time.tv_nsec)) {
      newest = copy;
      newest_time = info.st_mtim;
    }
  }
  ::closedir(dir);
  if (copies.empty()) return Recovery::kNothing;

  const std::optional<std::string> contents = ReadWholeFile(newest);
  int error = 0;
  if (!contents ||
      Overwrite(target, *contents, false, error) != SaveResult::kSaved) {
    return Recovery::kFailed;
  }
  for (const std::string& copy : copies) ::unlink(copy.c_str());
  SyncFolder(folder);
  return Recovery::kRestored;
}

SaveResult SaveFile(const std::string& path, std::string_view contents,
                    SaveDetails* details) {
  SaveDetails ignored;
  SaveDetails& report = details != nullptr ? *details : ignored;
  report = SaveDetails{};
  if (path.empty()) {
    report.error = ENOENT;
    return SaveResult::kCannotCreate;
  }

  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno != ENOENT) {
      report.error = errno;
      return SaveResult::kCannotCreate;
    }
    SaveResult result = SaveResult::kCannotCreate;
    ReplaceAtomically(path, contents, nullptr, result, report.error);
    return result;
  }

  std::string target = path;
  if (S_ISLNK(link.st_mode)) {
    struct stat followed {};
    if (::stat(path.c_str(), &followed) != 0) {
      // A loop is refused; a dangling link gets its target created through
      // it, so the link stays and the file appears where it points.
      if (errno != ENOENT) {
        report.error = errno;
        return SaveResult::kCannotCreate;
      }
      return WriteInPlace(path, contents, /*create=*/true, report.error);
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
      report.error = errno;
      return SaveResult::kCannotCreate;
    }
    target = resolved;
    std::free(resolved);
  }

  struct stat existing {};
  if (::stat(target.c_str(), &existing) != 0) {
    report.error = errno;
    return SaveResult::kCannotCreate;
  }
  if (!S_ISREG(existing.st_mode)) {
    // A directory refuses to be opened for writing; a device is written.
    return WriteInPlace(target, contents, /*create=*/false, report.error);
  }
  // A read-only file refuses the save, as it refuses being opened for
  // writing; the mode bits are checked too, so that a file marked read-only
  // stays so for root as well.
  if (::access(target.c_str(), W_OK) != 0) {
    report.error = errno;
    return SaveResult::kCannotCreate;
  }
  if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    report.error = EACCES;
    return SaveResult::kCannotCreate;
  }
  // A save killed while it rewrote the file is finished first, so that the
  // old contents read back below (to undo a failed write) are whole.
  report.restored = RecoverInterruptedSave(target) == Recovery::kRestored;

  // Replacing a file with other hard links would split it from them.
  if (existing.st_nlink > 1) {
    return SaveInPlace(target, contents, existing, report.error);
  }
  SaveResult result = SaveResult::kCannotCreate;
  if (ReplaceAtomically(target, contents, &existing, result, report.error) ==
      Replace::kWriteInPlace) {
    return SaveInPlace(target, contents, existing, report.error);
  }
  return result;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return std::nullopt;
  std::string contents;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return contents;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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
