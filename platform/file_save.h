// Saving a whole file the one way the program saves files (the radio data
// file and the profile), and opening a file for reading without blocking on
// something that is not a file.
#ifndef MEMTREL_PLATFORM_FILE_SAVE_H_
#define MEMTREL_PLATFORM_FILE_SAVE_H_

#include <string>
#include <string_view>

namespace memtrel::platform {

enum class SaveResult {
  kSaved,
  kCannotCreate,  // the file cannot be opened or created for writing
  kWriteFailed,   // opened, but the contents did not all reach the disk
};

// Saves contents as the whole file at path.
//
// A plain file in a folder that takes new files is replaced atomically: the
// contents go to a hidden temporary beside it (named with this process's id)
// that is synced and renamed over the file, and the folder is synced; a save
// killed half way leaves the old file or the new one. The replaced file's
// mode, owner and group are kept.
//
// Where replacing would change what the user has, the file is truncated and
// rewritten in place instead: a file with more than one hard link, a device
// (/dev/null), an existing file in a folder that takes no new files, or one
// whose owner this process cannot give to a new file.
//
// A symbolic link is followed: its target is saved, the link stays; a
// dangling link's target is created through the link; a link loop is
// refused. A regular file without any write permission bit is refused even
// for root, so that a file marked read-only stays so.
//
// Temporaries left behind by an earlier save of the same file whose process
// no longer runs are removed.
SaveResult SaveFile(const std::string& path, std::string_view contents);

// The name (without folder) of the first temporary a save of the file named
// file_name writes in process pid: short enough for any legal file name, and
// recognisable by the next save of the same file once pid no longer runs.
std::string SaveTemporaryName(const std::string& file_name, int pid);

// Opens path for reading, refusing at once what is not a regular file (a
// FIFO or a device would otherwise make the read wait forever). Returns the
// descriptor (blocking, close-on-exec) or -1 with errno set.
int OpenRegularFileForReading(const std::string& path);

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_FILE_SAVE_H_
