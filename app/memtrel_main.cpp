// memtrel: works on radio data files from the command line. The first
// argument names the command; the table below describes them.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"

namespace memtrel {

namespace {

// The commands, each described by its options and operands, which give its
// parser, its usage line and its --help.
//
// To add a command: write its options (kModelOption and the like, a
// required one with required = true, a number with its range) and its
// operands as arrays below, add a row naming them with a summary and its
// function, and write that function (int Run...Command(const CliCommand&,
// const CliArguments&)) in a cli_*.cpp of its group. The function gets the
// arguments already checked against the table: args.model, args.operands
// (as many as the table names), args.Has("--switch"), args.Value("--opt"),
// args.Number("--count"); it returns kCliOk, or kCliFailed after telling the
// user why (usage errors are the parser's, kCliUsageError).

constexpr CliOperand kFileOperand[] = {{"FILE", "the radio data file (.rdf)"}};

constexpr CliOption kNewOptions[] = {
    kModelOption,
    {"--force", CliValue::kNone, "", "replace FILE when it exists"},
};

constexpr CliOption kInfoOptions[] = {kModelOption};

constexpr CliOption kReceiveOptions[] = {
    {"--port", CliValue::kText, "DEVICE",
     "the serial device of the clone cable, e.g. /dev/ttyUSB0", true},
    kModelOption,
    {"--wait-seconds", CliValue::kNumber, "N",
     "give up when the radio has not started within N seconds (1..86400; "
     "default: wait until interrupted)",
     false, 1, 86400},
    {"--force", CliValue::kNone, "", "replace FILE when it exists"},
};

constexpr CliOption kSendOptions[] = {
    {"--port", CliValue::kText, "DEVICE",
     "the serial device of the clone cable, e.g. /dev/ttyUSB0", true},
    kModelOption,
    {"--template", CliValue::kText, "T.rdf",
     "take the settings this program does not edit from the radio data file "
     "T.rdf"},
};

// CSV channel lists.
constexpr CliOperand kExportOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"OUT", "the CSV file to write (replaced when it exists)"}};
constexpr CliOption kExportOptions[] = {kModelOption};
constexpr CliOperand kImportOperands[] = {
    {"FILE", "the radio data file (.rdf) to import into"},
    {"IN", "the CSV channel list to read"}};
constexpr CliOption kImportOptions[] = {
    kModelOption,
    {"--start", CliValue::kNumber, "N",
     "place the channels from channel N on (default: the start of the "
     "longest run of free channels)",
     false, 1, 150},
    {"--overwrite", CliValue::kNone, "",
     "overwrite programmed channels from the start channel on"},
    {"--key", CliValue::kText, "TEXT",
     "import only rows whose comment holds TEXT (any case)"},
    {"--ham-only", CliValue::kNone, "",
     "import only channels on ham frequencies"},
    {"--allow-any-frequency", CliValue::kNone, "",
     "accept frequencies outside the model's band (60..999.995 MHz)"},
};

constexpr CliCommand kCommands[] = {
    {"new",
     "      Writes a blank radio data file of that model. An existing FILE\n"
     "      is replaced only with --force.",
     kNewOptions, kFileOperand, RunNewCommand},
    {"info",
     "      Checks a radio data file and lists its header, its settings and\n"
     "      its programmed channels.",
     kInfoOptions, kFileOperand, RunInfoCommand},
    {"receive",
     "      Waits for the radio to send its memory (its \"CLN TX\" mode) on\n"
     "      the serial device and saves it as the radio data file FILE.\n"
     "      An existing FILE is replaced only with --force.",
     kReceiveOptions, kFileOperand, RunReceiveCommand},
    {"send",
     "      Sends the memory of the radio data file FILE to the radio waiting\n"
     "      in its \"CLN RX\" mode, the settings this program does not edit\n"
     "      taken from the template T.rdf when one is given.",
     kSendOptions, kFileOperand, RunSendCommand},
    {"export",
     "      Writes every programmed memory channel of FILE to the CSV file\n"
     "      OUT in the generic channel-list layout.",
     kExportOptions, kExportOperands, RunExportCommand},
    {"import",
     "      Reads the CSV channel list IN and merges its channels into FILE\n"
     "      as Memory > Merge does; rows the radio cannot hold are listed\n"
     "      and left out.",
     kImportOptions, kImportOperands, RunImportCommand},
};

void PrintHelp(std::ostream& out) {
  out << "usage: memtrel COMMAND [ARGUMENTS]\n\n"
         "Works on radio data files (.rdf) of the Yaesu FT-11R and FT-41R.\n"
         "The model is FT-11 unless --model says otherwise.\n\n"
         "Commands:\n";
  for (const CliCommand& command : kCommands) {
    out << "  memtrel " << CliUsageLine(command) << '\n'
        << command.summary << '\n';
  }
  out << "  memtrel COMMAND --help\n      Shows the options of a command.\n"
         "  memtrel --help\n      Shows this help.\n";
}

}  // namespace

std::span<const CliCommand> CliCommands() { return kCommands; }

int RunCli(const std::vector<std::string>& argv) {
  if (argv.empty()) {
    PrintHelp(std::cerr);
    return kCliUsageError;
  }
  const std::string_view name = argv[0];
  if (name == "--help" || name == "-h" || name == "help") {
    if (name == "help" && argv.size() == 2) {
      if (const CliCommand* command = FindCliCommand(argv[1])) {
        PrintCliCommandHelp(std::cout, *command);
        return kCliOk;
      }
    }
    PrintHelp(std::cout);
    return kCliOk;
  }
  const CliCommand* command = FindCliCommand(name);
  if (command == nullptr) {
    std::cerr << "memtrel: unknown command '" << name << "'\n"
              << "Try 'memtrel --help' for the list of commands.\n";
    return kCliUsageError;
  }
  CliArguments args;
  if (std::optional<int> status = ParseCliArguments(
          *command, std::vector<std::string>(argv.begin() + 1, argv.end()),
          args)) {
    return *status;
  }
  return command->run(*command, args);
}

}  // namespace memtrel

int main(int argc, char** argv) {
  return memtrel::RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
