// memtrel: works on radio data files from the command line. The first
// argument names the command; the table below lists them.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "app/cli_transfer.h"

namespace memtrel {

namespace {

// Add a command here and it takes part in the dispatch and in --help. The
// usage is the command's arguments, then lines that say what it does.
const CliCommand kCommands[] = {
    {"new",
     "[--model ft11|ft41] [--force] FILE\n"
     "      Writes a blank radio data file of that model. An existing FILE\n"
     "      is replaced only with --force.",
     RunNewCommand},
    {"info",
     "[--model ft11|ft41] FILE\n"
     "      Checks a radio data file and lists its header, its settings and\n"
     "      its programmed channels.",
     RunInfoCommand},
    {"receive",
     "--port DEVICE [--model ft11|ft41] [--wait-seconds N] [--force] FILE\n"
     "      Waits for the radio to send its memory (its \"CLN TX\" mode) on\n"
     "      the serial device and saves it as the radio data file FILE.\n"
     "      --wait-seconds gives up when the radio has not started by then.\n"
     "      An existing FILE is replaced only with --force.",
     RunReceiveCommand},
    {"send",
     "--port DEVICE [--model ft11|ft41] [--template T.rdf] FILE\n"
     "      Sends the memory of the radio data file FILE to the radio waiting\n"
     "      in its \"CLN RX\" mode, the settings this program does not edit\n"
     "      taken from the template T.rdf when one is given.",
     RunSendCommand},
};

void PrintHelp(std::ostream& out) {
  out << "usage: memtrel COMMAND [ARGUMENTS]\n\n"
         "Works on radio data files (.rdf) of the Yaesu FT-11R and FT-41R.\n"
         "The model is FT-11 unless --model says otherwise.\n\n"
         "Commands:\n";
  for (const CliCommand& command : kCommands) {
    out << "  memtrel " << command.name << ' ' << command.usage << '\n';
  }
  out << "  memtrel --help\n      Shows this help.\n";
}

}  // namespace

const CliCommand* FindCliCommand(std::string_view name) {
  for (const CliCommand& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace memtrel

int main(int argc, char** argv) {
  using memtrel::kCliOk;
  using memtrel::kCliUsageError;
  if (argc < 2) {
    memtrel::PrintHelp(std::cerr);
    return kCliUsageError;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    if (name == "help" && argc == 3) {
      if (const memtrel::CliCommand* command =
              memtrel::FindCliCommand(argv[2])) {
        std::cout << "usage: memtrel " << command->name << ' ' << command->usage
                  << '\n';
        return kCliOk;
      }
    }
    memtrel::PrintHelp(std::cout);
    return kCliOk;
  }
  const memtrel::CliCommand* command = memtrel::FindCliCommand(name);
  if (command == nullptr) {
    std::cerr << "memtrel: unknown command '" << name << "'\n"
              << "Try 'memtrel --help' for the list of commands.\n";
    return kCliUsageError;
  }
  return command->run(std::vector<std::string>(argv + 2, argv + argc));
}
