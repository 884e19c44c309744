// SPDX-License-Identifier: GPL-3.0-or-later
// The open and save file dialogs.
#ifndef MEMTREL_PLATFORM_FILE_DIALOGS_H_
#define MEMTREL_PLATFORM_FILE_DIALOGS_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace memtrel::platform {

struct FileFilter {
  std::string description;  // "Radio Files (*.rdf)"
  std::string pattern;      // "*.rdf"
};

struct FileDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  std::string initial_directory;
  std::string initial_name;       // the path box at first
  std::string default_extension;  // "rdf", without the dot
  bool path_must_exist = true;
  bool file_must_exist = false;
  bool confirm_overwrite = false;
};

struct FileChoice {
  std::string path;  // the full path
  std::string name;  // the file name alone
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen file; nothing when cancelled.
  virtual std::optional<FileChoice> OpenFileDialog(
      Window* owner, const FileDialogOptions& options) = 0;
  virtual std::optional<FileChoice> SaveFileDialog(
      Window* owner, const FileDialogOptions& options) = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_FILE_DIALOGS_H_
