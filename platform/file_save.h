// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a whole file the one way the program saves files (the radio data
// file, the profile, the CSV export and the printed PDF), and opening a file
// for reading without blocking on something that is not a file.
#ifndef MEMTREL_PLATFORM_FILE_SAVE_H_
#define MEMTREL_PLATFORM_FILE_SAVE_H_

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace memtrel::platform {

enum class SaveResult {
  kSaved,
  kCannotCreate,  // the file cannot be opened or created for writing
  kWriteFailed,   // opened, but the contents did not all reach the disk
};

// More of what a save met, for a caller that tells the user.
struct SaveDetails {
  // The system's error number of the step that failed; 0 when saved.
  int error = 0;
  // An earlier save of the same file that was killed half way through
  // rewriting it in place was completed before this one.
  bool restored = false;
};

// The system's words for an error number (SaveDetails::error, errno): "No
// space left on device"; empty for 0.
inline std::string SystemReason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string();
}

// Saves contents as the whole file at path.
//
// A plain file in a folder that takes new files is replaced atomically: the
// contents go to a hidden temporary beside it (named with this process's id)
// that is synced and renamed over the file, and the folder is synced; a save
// killed half way leaves the old file or the new one. The replaced file's
// mode, owner and group are kept.
//
// Where replacing would change what the user has, the file is rewritten in
// place instead: a file with more than one hard link, a device (/dev/null),
// an existing file in a folder that takes no new files, or one whose owner
// this process cannot give to a new file. A regular file is then never
// truncated first: the new contents are written and synced to a hidden copy
// beside it under a name that marks it complete, the file is overwritten,
// cut to the new length only at the end and synced, and the copy removed. A
// save killed while the file is being overwritten leaves the copy, and the
// next save or RecoverInterruptedSave completes the file from it. Where the
// folder takes no new files there is no room for a copy: the file is then
// overwritten in one write, never truncated first.
//
// A symbolic link is followed: its target is saved, the link stays; a
// dangling link's target is created through the link; a link loop is
// refused. A regular file without any write permission bit is refused even
// for root, so that a file marked read-only stays so.
//
// Temporaries left behind by an earlier save of the same file whose process
// no longer runs are removed. details, when given, gets the error number of
// a failure and whether an interrupted save was completed first.
SaveResult SaveFile(const std::string& path, std::string_view contents,
                    SaveDetails* details = nullptr);

enum class Recovery {
  kNothing,   // no interrupted save of this file was found
  kRestored,  // the file was completed from the copy its killed save left
  kFailed,    // such a copy is there but the file could not be rewritten
};

// Completes a save of the file at path that was killed while it rewrote the
// file in place (see SaveFile), from the complete copy it left beside the
// file. Readers call it before reading, so that they never read the half
// written file; a copy whose writer still runs is left to that writer.
Recovery RecoverInterruptedSave(const std::string& path);

// The steps of a save at which a test can stop it, to show what a kill at
// that moment leaves. Only tests set a hook; the save calls it after each
// step.
enum class SaveStep {
  kTemporaryHalfWritten,  // half the contents are in the temporary
  kTemporaryWritten,      // the temporary is complete and synced
  kReplaced,              // renamed over the file; folder not yet synced
  kCopyReady,             // in place: the copy has its complete name
  kFileHalfWritten,       // in place: half the file is overwritten
  kFileWritten,           // in place: the file is written and synced
};
using SaveStepHook = void (*)(SaveStep step);
void SetSaveStepHook(SaveStepHook hook);

// The name (without folder) of the first temporary a save of the file named
// file_name writes in process pid: short enough for any legal file name, and
// recognisable by the next save of the same file once pid no longer runs.
std::string SaveTemporaryName(const std::string& file_name, int pid);

// The whole of the regular file at path (read as OpenRegularFileForReading
// opens it), or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Whether a and b lead to one existing file (the same device and inode):
// the same name, another hard link, a symbolic link to it.
bool IsSameFile(const std::string& a, const std::string& b);

// Opens path for reading, refusing at once what is not a regular file (a
// FIFO or a device would otherwise make the read wait forever). Returns the
// descriptor (blocking, close-on-exec) or -1 with errno set.
int OpenRegularFileForReading(const std::string& path);

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_FILE_SAVE_H_
