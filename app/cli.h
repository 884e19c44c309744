// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool `memtrel`: its exit statuses, the declarative option
// tables its commands are described by, and the one parser that reads every
// command's arguments from its table and prints its usage and --help.
#ifndef MEMTREL_APP_CLI_H_
#define MEMTREL_APP_CLI_H_

#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/channels.h"
#include "document/radio_document.h"

namespace memtrel {

inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1;      // the command ran and failed
inline constexpr int kCliUsageError = 2;  // the command line was wrong

// What an option takes after its name ("--opt value" or "--opt=value").
enum class CliValue {
  kNone,    // a switch: --force
  kText,    // any text: --port /dev/ttyUSB0
  kModel,   // ft11 or ft41, in any case: --model FT41
  kNumber,  // a whole number from min to max: --wait-seconds 30
  // A text stored in the file as typed: valid UTF-8 without control
  // characters, at most max characters when max is above 0: --name TEXT.
  kStoredText,
  // One of the option's choices, in any case: --offset minus. The usage and
  // --help show them as its placeholder ("simplex|minus|plus").
  kChoice,
  // A memory channel: a channel number, L1, L2, U1 or U2 (CliChannel).
  kChannel,
  // A record the channel editor opens: a memory channel, vfo-a, vfo-b or
  // call (CliChannel).
  kEditTarget,
  // A memory channel (as kChannel) or a range of them, "12-20" or "140-L1":
  // the range is taken as typed (IsCliChannelRange tells which it is) and
  // read against the document (ParseChannelRange of editing/).
  kChannelOrRange,
};

// Whether a kChannelOrRange value names a range rather than one channel.
bool IsCliChannelRange(std::string_view text);

// A channel as typed (a kChannel or kEditTarget value): a number, a
// band-edge label or one of the records outside the channel list. Labels are
// resolved against the document once it is read, because A/N mode moves the
// band edges.
struct CliChannel {
  enum class Kind { kNumber, kBandEdge, kVfoA, kVfoB, kCall };
  Kind kind = Kind::kNumber;
  int value = 0;  // the number, or 0..3 for L1, L2, U1, U2

  // A number or a band edge, not a VFO or the call channel.
  bool IsMemory() const {
    return kind == Kind::kNumber || kind == Kind::kBandEdge;
  }
  // The channel editor's p in doc: the channel number (possibly one the
  // document does not have), kEditVfoA, kEditVfoB or kEditCallChannel.
  int Resolve(const RadioDocument& doc) const;
};

// Reads a channel as typed, in any case: "12", "l1", "VFO-A", "call";
// nothing when the text names none.
std::optional<CliChannel> ParseCliChannel(std::string_view text);

struct CliOption {
  std::string_view name;  // "--port"
  CliValue value = CliValue::kNone;
  std::string_view placeholder;  // "DEVICE" in the usage line
  std::string_view help;         // one line for --help
  bool required = false;
  long min = 0;  // kNumber only
  long max = 0;  // kNumber; kStoredText: its limit in characters
  std::span<const std::string_view> choices = {};  // kChoice
};

// The words of the offset kinds and page modes, in the order of OffsetKind
// and PageMode: edit's --offset takes the first three (--tx gives a separate
// transmit frequency) and --page its choices; info and edit show the names.
inline constexpr std::string_view kOffsetKindNames[] = {"simplex", "minus",
                                                        "plus", "split"};
inline constexpr std::span<const std::string_view> kOffsetChoices =
    std::span(kOffsetKindNames).first<3>();
inline constexpr std::string_view kPageModeChoices[] = {"none", "page",
                                                        "trigger", "code"};
inline constexpr std::string_view kPageModeNames[] = {"none", "page",
                                                      "trigger page", "code"};
inline std::string_view OffsetKindName(OffsetKind kind) {
  return kOffsetKindNames[static_cast<int>(kind)];
}
inline std::string_view PageModeName(PageMode mode) {
  return kPageModeNames[static_cast<int>(mode)];
}

// The choices of an on/off option: its Choice is 0 for on.
inline constexpr std::string_view kOnOffChoices[] = {"on", "off"};

// The --model option every command of one radio model shares.
inline constexpr CliOption kModelOption{
    "--model", CliValue::kModel, "ft11|ft41", "the radio model (default ft11)"};

// An operand, e.g. the radio data file; every operand is required unless
// marked optional. The last
// one may repeat: it then takes one or more arguments ("VALUE..."). An
// operand of kChannel or kEditTarget is read as a channel, one of kChoice as
// one of its choices (a wrong one told as "refusal, not 'X'"); any other is
// taken as typed.
struct CliOperand {
  std::string_view name;  // "FILE"
  std::string_view help;
  bool repeats = false;
  CliValue value = CliValue::kText;
  std::span<const std::string_view> choices = {};  // kChoice
  std::string_view refusal = {};                   // kChoice
  // The last operands may be optional: shown in brackets, absent from
  // args.operands when not given.
  bool optional = false;
};

// The arguments of one command as its table read them.
class CliArguments {
 public:
  // The model --model named, FT-11 without it.
  RadioModel model = RadioModel::kFt11;
  std::vector<std::string> operands;

  // Whether the option was given (a switch, or an option with its value).
  bool Has(std::string_view name) const;
  // The value given to the option, or fallback without one.
  std::string Value(std::string_view name,
                    std::string_view fallback = {}) const;
  // The value of a kNumber option, or fallback without one.
  long Number(std::string_view name, long fallback = 0) const;
  // The index of the choice a kChoice option was given, or -1 without one.
  int Choice(std::string_view name) const;
  // An on/off option (kOnOffChoices): nothing when it was not given.
  std::optional<bool> OnOff(std::string_view name) const;
  // The channel a kChannel or kEditTarget operand or option named (by its
  // name, "CHANNEL"); the parser has checked it.
  CliChannel Channel(std::string_view name) const;

  // Filled by the parser.
  std::map<std::string, std::string, std::less<>> values;
  std::map<std::string, int, std::less<>> choices;
  std::map<std::string, CliChannel, std::less<>> channels;
};

struct CliCommand;
// Every command writes to the streams it is given, so that tests run it
// in-process; the program gives it standard output and standard error.
using CliRun = int (*)(const CliCommand& command, const CliArguments& args,
                       std::ostream& out, std::ostream& err);

// One command: its name, what it does (lines shown under its usage), its
// options and operands in the order the usage line shows them, and the
// function that runs it on the parsed arguments and returns the exit status.
struct CliCommand {
  std::string_view name;
  std::string_view summary;
  std::span<const CliOption> options;
  std::span<const CliOperand> operands;
  CliRun run;
  // Prints more of the command's --help after its options, or nullptr.
  void (*more_help)(std::ostream& out) = nullptr;
};

// What is wrong with a typed text that goes into the file as typed, named
// what in the message: bytes that are no UTF-8, a control character, or more
// than max_characters characters (when that is above 0); nothing when it is
// fine.
std::optional<std::string> StoredTextProblem(std::string_view what,
                                             std::string_view text,
                                             long max_characters = 0);

// A text from the command line (a file name, a value) as messages repeat
// it: a terminal would act on a control character and show bytes that are
// no UTF-8 as garbage, so each control character (C0, DEL, C1) and each
// such byte is shown as '?'.
std::string ShownText(std::string_view text);
// The same for a message of several lines: its line ends stay.
std::string ShownLines(std::string_view text);

// The command table (memtrel_main.cpp).
std::span<const CliCommand> CliCommands();
// The command of that name from the table, or nullptr.
const CliCommand* FindCliCommand(std::string_view name);

// "receive --port DEVICE [--model ft11|ft41] ... FILE": the command's name,
// its options (optional ones in brackets) and operands.
std::string CliUsageLine(const CliCommand& command);
// The usage line, the summary and one line per option and operand.
void PrintCliCommandHelp(std::ostream& out, const CliCommand& command);

// Reads args (the arguments after the command's name) by the command's
// table: options in any order and in both forms "--opt value" and
// "--opt=value", "--" ending the options. Returns an exit status when the
// command is to stop at once: kCliOk after --help printed the command's help
// to out, kCliUsageError after an unknown option, a missing or bad value, or
// missing or extra operands were told with the usage to err; else nothing,
// parsed filled.
std::optional<int> ParseCliArguments(const CliCommand& command,
                                     const std::vector<std::string>& args,
                                     CliArguments& parsed, std::ostream& out,
                                     std::ostream& err);

// Prints "memtrel COMMAND: message", the usage line and where to find more
// to err; returns kCliUsageError.
int CliUsageError(std::ostream& err, const CliCommand& command,
                  std::string_view message);

// Parses argv as a whole (the command name first) and runs the command with
// its output on out and err; returns the exit status.
int RunCli(const std::vector<std::string>& argv, std::ostream& out,
           std::ostream& err);

// The commands. Those on one radio data file run on the document-command
// base (cli_document_command.h): each is a function on the document read,
// and the table wraps it in ReadFile<...> or ChangeFile<...>, with the
// checks it makes of its arguments before the file is read.
struct CliDocumentRun;
int RunNewCommand(const CliCommand& command, const CliArguments& args,
                  std::ostream& out, std::ostream& err);
int RunReceiveCommand(const CliCommand& command, const CliArguments& args,
                      std::ostream& out, std::ostream& err);
int RunPrintCommand(const CliCommand& command, const CliArguments& args,
                    std::ostream& out, std::ostream& err);
int CliInfo(CliDocumentRun& run);
int CliSend(CliDocumentRun& run);

// The memory list and the diagnostics (cli_diagnostics.cpp).
int CliList(CliDocumentRun& run);
int CliDump(CliDocumentRun& run);
int CliCompare(CliDocumentRun& run);  // FILE against REFERENCE

// Memory editing (cli_editing.cpp): the channel editor, the channel list's
// buttons and the merge.
std::optional<int> CheckEditArguments(const CliCommand& command,
                                      const CliArguments& args,
                                      std::ostream& err);
int CliEdit(CliDocumentRun& run);
int CliMove(CliDocumentRun& run);
int CliInsert(CliDocumentRun& run);
int CliDelete(CliDocumentRun& run);
int CliClear(CliDocumentRun& run);
int CliMerge(CliDocumentRun& run);  // into TARGET, the second operand
// Ends a channel-list command: the channel-1 rule of the list's OK, the
// operating record refreshed, done printed once saved.
int FinishListCommand(CliDocumentRun& run, std::string done);

// Ranges of channels (cli_ranges.cpp): sort, and clear, delete, move, copy
// and paste of a range A-B; clear, delete and move of a single channel go
// on to CliClear, CliDelete and CliMove.
std::optional<int> CheckMoveArguments(const CliCommand& command,
                                      const CliArguments& args,
                                      std::ostream& err);
int CliSort(CliDocumentRun& run);
int CliClearRange(CliDocumentRun& run);
int CliDeleteRange(CliDocumentRun& run);
int CliMoveRange(CliDocumentRun& run);
int CliCopyRange(CliDocumentRun& run);
int CliPasteRows(CliDocumentRun& run);

// Repeaters from a repeater directory (cli_repeaters.cpp).
std::optional<int> CheckRepeatersArguments(const CliCommand& command,
                                           const CliArguments& args,
                                           std::ostream& err);
int CliRepeaters(CliDocumentRun& run);

// CSV channel lists (cli_csv.cpp).
std::optional<int> CheckExportArguments(const CliCommand& command,
                                        const CliArguments& args,
                                        std::ostream& err);
int CliExport(CliDocumentRun& run);
int CliImport(CliDocumentRun& run);

}  // namespace memtrel

#endif  // MEMTREL_APP_CLI_H_
