// The command-line tool `memtrel`: its command table and the helpers the
// commands share for reading their arguments.
#ifndef MEMTREL_APP_CLI_H_
#define MEMTREL_APP_CLI_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/radio_document.h"

namespace memtrel {

// One entry of the command table. run gets the arguments after the command's
// name and returns the exit status.
struct CliCommand {
  std::string_view name;
  std::string_view usage;  // the arguments, e.g. "[--model ft11|ft41] FILE"
  int (*run)(const std::vector<std::string>& args);
};

inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1;      // the command ran and failed
inline constexpr int kCliUsageError = 2;  // the command line was wrong

// The command of that name from the table, or nullptr.
const CliCommand* FindCliCommand(std::string_view name);

// Prints "memtrel COMMAND: message" and the command's usage to standard error
// and returns kCliUsageError.
int CliUsageError(std::string_view command, std::string_view message);

// The arguments of a command that works on files of one model.
struct CliArguments {
  RadioModel model = RadioModel::kFt11;
  std::vector<std::string> files;
  std::vector<std::string> switches;  // the switches given, e.g. "--force"

  bool Has(std::string_view name) const;
};

// Reads "[--model ft11|ft41] [switches] FILE..." in any order ("--model=ft41"
// too; "--" ends the options). file_count FILE arguments are required, no
// more, no fewer. Returns an exit status when the command should stop at once
// (its usage was asked for with --help, or the arguments are wrong: the
// message is already printed), else nothing and fills out.
std::optional<int> ParseCliArguments(
    std::string_view command, const std::vector<std::string>& args,
    const std::vector<std::string_view>& allowed_switches,
    std::size_t file_count, CliArguments& out);

// The commands.
int RunNewCommand(const std::vector<std::string>& args);
int RunInfoCommand(const std::vector<std::string>& args);

}  // namespace memtrel

#endif  // MEMTREL_APP_CLI_H_
