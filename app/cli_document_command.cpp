// SPDX-License-Identifier: GPL-3.0-or-later
// The document-command base: check, lock, read, run, save.
#include "app/cli_document_command.h"

#include <sys/stat.h>

#include <chrono>
#include <memory>

#include "document/channels.h"
#include "platform/console_message_boxes.h"
#include "platform/file_lock.h"
#include "platform/message_box.h"
#include "storage/document_file.h"

namespace memtrel {

namespace {

// How long a command waits for another program to finish with its file.
constexpr std::chrono::seconds kLockPatience{3};

}  // namespace

// Writes "memtrel NAME: message" to err and returns kCliFailed, so a command can refuse with a
// single return run.Refuse(...).
int CliDocumentRun::Refuse(std::string_view message) const {
  err << "memtrel " << command.name << ": " << ShownLines(message) << '\n';
  return kCliFailed;
}

int CliDocumentRun::UsageError(std::string_view message) const {
  return CliUsageError(err, command, message);
}

// Shows the text through the console message boxes, with a stop icon and an OK button, captioned
// with the model's title. It still returns kCliFailed when a caller ignores that and uses it only
// as a warning.
int CliDocumentRun::WindowMessage(std::string_view text) const {
  platform::ConsoleMessageBoxes boxes(err);
  boxes.ShowMessage(nullptr, ShownLines(text), TextsFor(args.model).title_base,
                    platform::Icon::kStop, platform::Buttons::kOk);
  return kCliFailed;
}

bool CheckOutputTarget(std::ostream& err, const CliCommand& command,
                       const std::string& path, CliOutput output, bool force,
                       std::string_view what) {
  struct stat info {};
  // When stat fails, the path is taken as a file yet to be made, so nothing is refused.
  if (::stat(path.c_str(), &info) != 0) return true;  // a new file
  // Character and block devices are refused whatever the output kind and whatever force says.
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    err << "memtrel " << command.name << ": " << ShownText(path)
        << " is a device, not a file; nothing was written\n";
    return false;
  }
  // Only a kOther output without force is tested for being a radio data file, so a CSV never
  // overwrites one unasked.
  if (output == CliOutput::kOther && !force && IsRadioDataFileOnDisk(path)) {
    err << "memtrel " << command.name << ": " << ShownText(path)
        << " is a radio data file; use --force to replace it with " << what
        << '\n';
    return false;
  }
  return true;
}

void ShowCliFileError(std::ostream& err, RadioModel model,
                      const DataFileError& error) {
  // As ShowDataFileError shows it, the file's name safe for a terminal.
  platform::ConsoleMessageBoxes boxes(err);
  boxes.ShowMessage(nullptr, ShownLines(DataFileErrorMessage(error)),
                    DataFileErrorCaption(model), platform::Icon::kStop,
                    platform::Buttons::kOk);
}

// Returns true only when the read reported no error; otherwise the error has already been shown on
// err.
bool ReadCliDocument(std::ostream& err, const std::string& path,
                     RadioModel model, RadioDocument& doc) {
  const std::optional<DataFileError> error =
      ReadRadioDataFile(doc, path, model);
  if (error) ShowCliFileError(err, model, *error);
  return !error;
}

int RunDocumentCommand(const CliCommand& command, const CliArguments& args,
                       std::ostream& out, std::ostream& err, CliAccess access,
                       std::size_t file_operand, CliArgumentCheck check,
                       CliDocumentFunction function) {
  // The check runs before any lock or read, so a usage error touches no file; any status it
  // returns ends the run.
  if (check != nullptr) {
    if (std::optional<int> status = check(command, args, err)) return *status;
  }
  const std::string& path = args.operands.at(file_operand);
  // The file stays locked from its read to its save: another command
  // changing it at the same time would otherwise save over this one's
  // change, or this one over its.
  std::unique_ptr<platform::FileLock> lock;
  // Only kChange takes the lock, waiting up to kLockPatience. Only kInUse refuses; other lock
  // results go on. The lock is held until this function returns, which is after the save.
  if (access == CliAccess::kChange &&
      platform::SystemFileLocks().Lock(path, kLockPatience, lock) ==
          platform::LockResult::kInUse) {
    err << "memtrel " << command.name << ": " << ShownText(path)
        << " is in use by another program\n";
    return kCliFailed;
  }
  CliDocumentRun run(command, args, out, err, path);
  if (!ReadCliDocument(err, path, args.model, run.doc)) return kCliFailed;
  // The copy of the document as read is the baseline that the refresh test and SaveIfChanged
  // compare against.
  run.original = run.doc;
  const int status = function(run);
  // A failed function or a read-only command returns here, so a refused change leaves the file
  // untouched.
  if (status != kCliOk || access == CliAccess::kRead) return status;

  // The refresh runs only on a changed document, so an unchanged one stays byte-equal and is not
  // saved.
  if (run.refresh_operating_record && run.doc != run.original) {
    RefreshOperatingRecord(run.doc);
  }
  const SaveIfChangedResult saved = SaveIfChanged(run.doc, run.original, path);
  if (saved.error) {
    ShowCliFileError(err, args.model, *saved.error);
    return kCliFailed;
  }
  // done prints only after a successful save, followed by a note chosen by saved.changed, e.g.
  // "Sorted the channels (unchanged)".
  if (!run.done.empty()) {
    out << run.done << (saved.changed ? run.saved_note : run.unchanged_note)
        << '\n';
  }
  return kCliOk;
}

}  // namespace memtrel
