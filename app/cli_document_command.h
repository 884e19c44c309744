// SPDX-License-Identifier: GPL-3.0-or-later
// The base every memtrel command on a radio data file stands on. It checks
// the arguments the table cannot, takes the file lock when the command
// changes the file, reads the file by the model --model names (telling why
// it cannot), runs the command on the document, and saves a changed
// document through the one careful save before the command's last line is
// printed. A command written on it holds only its own rule:
//
//   int SortDocument(CliDocumentRun& run) {
//     SortChannels(run.doc);              // the core's rule
//     run.done = "Sorted the channels";   // printed after the save
//     return kCliOk;
//   }
//   // in the table: ..., kFileOperand, ChangeFile<SortDocument>},
#ifndef MEMTREL_APP_CLI_DOCUMENT_COMMAND_H_
#define MEMTREL_APP_CLI_DOCUMENT_COMMAND_H_

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/cli.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"

namespace memtrel {

// What a document command does to its file.
enum class CliAccess {
  kRead,    // reads it; no lock, never saved
  kChange,  // locked from the read to the save, saved when a byte changed
};

// One run of a document command: its arguments and streams, the file and
// the document read from it.
struct CliDocumentRun {
  CliDocumentRun(const CliCommand& command, const CliArguments& args,
                 std::ostream& out, std::ostream& err, const std::string& path)
      : command(command), args(args), out(out), err(err), path(path) {}

  const CliCommand& command;
  const CliArguments& args;
  std::ostream& out;
  std::ostream& err;
  const std::string& path;  // the file the command reads (and saves)
  RadioDocument doc;        // as read; a changing command changes it
  RadioDocument original;   // as read

  // The line printed to out once a changed document is saved (nothing when
  // empty), followed by unchanged_note when no byte changed and the file
  // was left alone, or by saved_note when it was saved.
  std::string done;
  std::string unchanged_note = " (unchanged)";
  std::string saved_note;
  // The channel list's and the editor's OK refresh the operating record of
  // a changed document before it is saved.
  bool refresh_operating_record = false;

  RadioModel model() const { return args.model; }
  // "memtrel NAME: message" on err; returns kCliFailed.
  int Refuse(std::string_view message) const;
  // "memtrel NAME: message" with the usage on err; returns kCliUsageError.
  int UsageError(std::string_view message) const;
  // A message of the window's dialogs as the window shows it, captioned with
  // the model's title; returns kCliFailed.
  int WindowMessage(std::string_view text) const;
};

// What the command does to the document read; returns the exit status
// (kCliOk, or kCliFailed after telling why through run.Refuse and the like).
using CliDocumentFunction = int (*)(CliDocumentRun& run);
// Checks of the arguments the option table cannot make, run before the file
// is locked or read: an exit status to stop with (usually the one of
// CliUsageError), or nothing to go on.
using CliArgumentCheck = std::optional<int> (*)(const CliCommand& command,
                                                const CliArguments& args,
                                                std::ostream& err);

// Runs function on the radio data file named by the operand file_operand:
// check, lock (kChange), read, function, and for kChange a save through
// SaveIfChanged when function returned kCliOk, then run.done.
int RunDocumentCommand(const CliCommand& command, const CliArguments& args,
                       std::ostream& out, std::ostream& err, CliAccess access,
                       std::size_t file_operand, CliArgumentCheck check,
                       CliDocumentFunction function);

// The CliRun of a command that reads its file (the operand file_operand).
template <CliDocumentFunction function, CliArgumentCheck check = nullptr,
          std::size_t file_operand = 0>
int ReadFile(const CliCommand& command, const CliArguments& args,
             std::ostream& out, std::ostream& err) {
  return RunDocumentCommand(command, args, out, err, CliAccess::kRead,
                            file_operand, check, function);
}

// The CliRun of a command that changes its file (the operand file_operand).
template <CliDocumentFunction function, CliArgumentCheck check = nullptr,
          std::size_t file_operand = 0>
int ChangeFile(const CliCommand& command, const CliArguments& args,
               std::ostream& out, std::ostream& err) {
  return RunDocumentCommand(command, args, out, err, CliAccess::kChange,
                            file_operand, check, function);
}

// Reads the radio data file at path into doc as every command reads one;
// false after the file's own message went to err. For a second file a
// command reads besides its own (compare's reference, send's template).
bool ReadCliDocument(std::ostream& err, const std::string& path,
                     RadioModel model, RadioDocument& doc);

// What an output file a command writes is to be: a radio data file (new,
// receive), or another kind (a CSV, a PDF), which replaces a radio data file
// only when forced.
enum class CliOutput { kRadioDataFile, kOther };

// Whether a command may write its output at path; false after telling why
// as "memtrel NAME: ..." on err. A device is refused (it keeps nothing of
// what /dev/null takes, and /dev/full takes nothing); so is, for kOther
// without force, a file that reads as a radio data file. what names the
// output in the refusal ("the CSV").
bool CheckOutputTarget(std::ostream& err, const CliCommand& command,
                       const std::string& path, CliOutput output, bool force,
                       std::string_view what = {});

// Shows a radio data file's error as every face shows it, on err.
void ShowCliFileError(std::ostream& err, RadioModel model,
                      const DataFileError& error);

}  // namespace memtrel

#endif  // MEMTREL_APP_CLI_DOCUMENT_COMMAND_H_
