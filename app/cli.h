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
};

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

// The choices of an on/off option: its Choice is 0 for on.
inline constexpr std::string_view kOnOffChoices[] = {"on", "off"};

// The --model option every command of one radio model shares.
inline constexpr CliOption kModelOption{
    "--model", CliValue::kModel, "ft11|ft41", "the radio model (default ft11)"};

// An operand, e.g. the radio data file; every operand is required. The last
// one may repeat: it then takes one or more arguments ("VALUE...").
struct CliOperand {
  std::string_view name;  // "FILE"
  std::string_view help;
  bool repeats = false;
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

  // Filled by the parser.
  std::map<std::string, std::string, std::less<>> values;
  std::map<std::string, int, std::less<>> choices;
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

// The commands.
int RunNewCommand(const CliCommand& command, const CliArguments& args,
                  std::ostream& out, std::ostream& err);
int RunInfoCommand(const CliCommand& command, const CliArguments& args,
                   std::ostream& out, std::ostream& err);
int RunReceiveCommand(const CliCommand& command, const CliArguments& args,
                      std::ostream& out, std::ostream& err);
int RunSendCommand(const CliCommand& command, const CliArguments& args,
                   std::ostream& out, std::ostream& err);
int RunListCommand(const CliCommand& command, const CliArguments& args,
                   std::ostream& out, std::ostream& err);
int RunPrintCommand(const CliCommand& command, const CliArguments& args,
                    std::ostream& out, std::ostream& err);
int RunDumpCommand(const CliCommand& command, const CliArguments& args,
                   std::ostream& out, std::ostream& err);
int RunCompareCommand(const CliCommand& command, const CliArguments& args,
                      std::ostream& out, std::ostream& err);

// Memory editing (cli_editing.cpp): the channel editor, the channel list's
// buttons and the merge.
int RunEditCommand(const CliCommand& command, const CliArguments& args,
                   std::ostream& out, std::ostream& err);
int RunMoveCommand(const CliCommand& command, const CliArguments& args,
                   std::ostream& out, std::ostream& err);
int RunInsertCommand(const CliCommand& command, const CliArguments& args,
                     std::ostream& out, std::ostream& err);
int RunDeleteCommand(const CliCommand& command, const CliArguments& args,
                     std::ostream& out, std::ostream& err);
int RunClearCommand(const CliCommand& command, const CliArguments& args,
                    std::ostream& out, std::ostream& err);
int RunMergeCommand(const CliCommand& command, const CliArguments& args,
                    std::ostream& out, std::ostream& err);

// Repeaters from a repeater directory (cli_repeaters.cpp).
int RunRepeatersCommand(const CliCommand& command, const CliArguments& args,
                        std::ostream& out, std::ostream& err);

// CSV channel lists (cli_csv.cpp).
int RunExportCommand(const CliCommand& command, const CliArguments& args,
                     std::ostream& out, std::ostream& err);
int RunImportCommand(const CliCommand& command, const CliArguments& args,
                     std::ostream& out, std::ostream& err);

}  // namespace memtrel

#endif  // MEMTREL_APP_CLI_H_
