// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_commands.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "document/radio_document.h"
#include "platform/file_lock.h"
#include "platform/file_save.h"
#include "shell/panel.h"
#include "state/undo.h"
#include "storage/document_file.h"

namespace memtrel {
namespace {

namespace fs = std::filesystem;

constexpr char kDataDirKey[] = "DataDir";
constexpr char kDefaultExtension[] = "rdf";
// How long Save waits for another program to finish with the file.
constexpr std::chrono::seconds kLockPatience{3};

// Shows a data file's failure over the main window; true when there was none.
bool Succeeded(App& app, const std::optional<DataFileError>& error) {
  if (error)
    ShowDataFileError(app.messages, app.main_window, app.model, *error);
  return !error;
}

platform::FileDialogOptions RadioFileDialogOptions(const App& app) {
  platform::FileDialogOptions options;
  options.filters = {{"Radio Files (*.rdf)", "*.rdf"},
                     {"All files (*.*)", "*.*"}};
  options.initial_directory = app.data_dir;
  options.default_extension = kDefaultExtension;
  return options;
}

// Remembers the directory of a file just opened or saved as the place the
// file dialogs start in, and keeps it in the profile when it moved. Names
// are compared exactly: on this file system case makes a different
// directory.
void RememberDataDirectory(App& app, const std::string& path) {
  const fs::path directory = fs::path(path).parent_path();
  if (directory.empty()) return;
  const std::string text = directory.string();
  if (text != app.data_dir) {
    app.profile.Write(app.texts().title_base, kDataDirKey, text);
  }
  app.data_dir = text;
}

// Remembers what the file holds now that this program read or wrote it.
void NoteFileOnDisk(App& app) {
  app.document_on_disk = platform::ReadWholeFile(app.document_path);
}

// Whether another program changed the file since this one read or wrote it.
// A file that is gone or cannot be read is left to the save to report.
bool ChangedOnDisk(const App& app) {
  if (!app.document_on_disk) return false;
  const std::optional<std::string> now =
      platform::ReadWholeFile(app.document_path);
  return now && *now != *app.document_on_disk;
}

// The document now belongs to the file at path.
void TakeFile(App& app, const std::string& path, const std::string& name) {
  app.document_path = path;
  app.document_name = name;
  app.changed = false;
  app.untitled = false;
  NoteFileOnDisk(app);
  UpdateTitle(app);
}

// Another program changed the file since it was opened or saved here: asks
// whether to save over that change (true) or, on No, reloads the file.
bool MaySaveOverChangedFile(App& app) {
  const std::string question =
      app.document_name +
      " has been changed on disk by another program.\nSave over it? Choose "
      "No to reload it from the disk instead.";
  switch (app.messages.ShowMessage(
      app.main_window, question, app.texts().title_base,
      platform::Icon::kExclamation, platform::Buttons::kYesNoCancel)) {
    case platform::Answer::kYes:
      return true;
    case platform::Answer::kNo:
      if (Succeeded(app, ReadRadioDataFile(app.scratch, app.document_path,
                                           app.model))) {
        // A step of its own: Undo brings the edits the reload replaced back.
        const DocumentSnapshot before = TakeSnapshot(app);
        app.document = app.scratch;
        TakeFile(app, app.document_path, app.document_name);
        RecordChange(app, "Reload", before);
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

std::string UntitledPath(const std::string& data_dir) {
  fs::path directory = data_dir;
  if (directory.empty()) {
    const char* home = std::getenv("HOME");
    if (home != nullptr) directory = home;
  }
  return (directory / kUntitledName).string();
}

bool ConfirmSaveChanges(App& app, platform::Window* owner) {
  StorePanelSettings(app);
  if (!app.changed) return true;
  const std::string question = SaveChangesQuestion(app.document_name);
  switch (app.messages.ShowMessage(owner, question, app.texts().title_base,
                                   platform::Icon::kQuestion,
                                   platform::Buttons::kYesNoCancel)) {
    case platform::Answer::kYes:
      return SaveDocument(app);
    case platform::Answer::kNo:
      return true;
    default:
      return false;
  }
}

void UpdateTitle(App& app) {
  ShowPanelSettings(app);
  ShowTitle(app);
}

void ShowTitle(App& app) {
  if (app.main_window == nullptr) return;
  app.main_window->SetTitle(std::string(app.texts().title_base) + " - " +
                            app.document_name + (app.changed ? "*" : ""));
}

void NewDocument(App& app) {
  BlankDocument(app.document, app.model);
  app.document_name = kUntitledName;
  app.document_path = UntitledPath(app.data_dir);
  app.changed = false;
  app.untitled = true;
  app.document_on_disk.reset();
  UpdateTitle(app);
}

void FileNew(App& app) {
  if (!ConfirmSaveChanges(app, app.main_window)) return;
  NewDocument(app);
  StartHistory(app);
}

void OpenDocument(App& app) {
  if (!ConfirmSaveChanges(app, app.main_window)) return;
  platform::FileDialogOptions options = RadioFileDialogOptions(app);
  options.title = "Open Radio File";
  options.initial_name.clear();
  options.path_must_exist = true;
  options.file_must_exist = true;
  const auto choice = app.file_dialogs.OpenFileDialog(app.main_window, options);
  if (!choice) return;
  app.file_title_box = choice->name;
  if (!Succeeded(app,
                 ReadRadioDataFile(app.scratch, choice->path, app.model))) {
    return;
  }
  app.document = app.scratch;
  TakeFile(app, choice->path, choice->name);
  StartHistory(app);
  RememberDataDirectory(app, choice->path);
}

bool SaveDocument(App& app) {
  StorePanelSettings(app);
  if (app.untitled) return SaveDocumentAs(app);
  // Held from the check for another program's change to the end of the
  // save, so that a command changing the file cannot slip in between.
  std::unique_ptr<platform::FileLock> lock;
  if (platform::SystemFileLocks().Lock(app.document_path, kLockPatience,
                                       lock) == platform::LockResult::kInUse) {
    app.messages.ShowMessage(app.main_window,
                             app.document_name +
                                 " is in use by another program.\nIt was not "
                                 "saved; try again in a moment.",
                             app.texts().title_base,
                             platform::Icon::kExclamation,
                             platform::Buttons::kOk);
    return false;
  }
  if (ChangedOnDisk(app) && !MaySaveOverChangedFile(app)) return false;
  if (!Succeeded(app, SaveDocument(app.document, app.document_path))) {
    return false;
  }
  app.changed = false;
  app.untitled = false;
  NoteFileOnDisk(app);
  MarkDocumentSaved(app);
  return true;
}

bool SaveDocumentAs(App& app) {
  StorePanelSettings(app);
  platform::FileDialogOptions options = RadioFileDialogOptions(app);
  options.title = "Save Radio File";
  // An untitled document offers its name alone; its path is no real place.
  options.initial_name = app.untitled ? app.document_name : app.document_path;
  options.path_must_exist = true;
  options.confirm_overwrite = true;
  const auto choice = app.file_dialogs.SaveFileDialog(app.main_window, options);
  if (!choice) return false;
  app.file_title_box = choice->name;
  if (!Succeeded(app, SaveDocument(app.document, choice->path))) return false;
  TakeFile(app, choice->path, choice->name);
  MarkDocumentSaved(app);
  RememberDataDirectory(app, choice->path);
  return true;
}

bool IsDebugSwitch(const std::string& argument) {
  if (argument == "--debug") return true;
  if (argument != "/debug") return false;
  // A file that really is called /debug is a file.
  std::error_code error;
  return !fs::exists(argument, error);
}

void OpenCommandLineFile(App& app, const std::vector<std::string>& arguments) {
  std::string name;
  for (const std::string& argument : arguments) {
    if (argument.empty() || IsDebugSwitch(argument)) continue;
    name = argument;
    break;
  }
  if (name.empty()) return;

  // A name given with a directory and without an extension is a radio file.
  fs::path path = name;
  const std::string file_name = path.filename().string();
  if (path.has_parent_path() && !file_name.empty() &&
      file_name.find('.') == std::string::npos) {
    path += ".rdf";
  }

  std::error_code error;
  fs::path full = fs::absolute(path, error);
  if (error) return;
  full = full.lexically_normal();
  const std::string full_path = full.string();

  if (!Succeeded(app, ReadRadioDataFile(app.scratch, full_path, app.model))) {
    return;
  }
  app.document = app.scratch;
  TakeFile(app, full_path, full.filename().string());
  StartHistory(app);
  RememberDataDirectory(app, full_path);
}

}  // namespace memtrel
