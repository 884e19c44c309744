// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel print: checks its arguments against the print table and hands them
// to memtrel-print, the program beside memtrel that prints. memtrel itself
// then needs no display's libraries for any command.
#include "app/cli_print.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/cli.h"

namespace memtrel {

namespace {

// memtrel-print in the folder of the running memtrel.
std::filesystem::path PrintToolPath() {
  std::error_code error;
  const std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kPrintToolName;
  return self.parent_path() / kPrintToolName;
}

}  // namespace

int RunPrintCommand(const CliCommand& command, const CliArguments& arguments,
                    std::ostream& out, std::ostream& err) {
  if (arguments.Has("--pdf") && arguments.Has("--printer")) {
    return CliUsageError(err, command, "give --pdf or --printer, not both");
  }
  // The checked arguments again, in the one form the print table reads.
  std::vector<std::string> args = {
      kPrintToolName, "--model",
      arguments.model == RadioModel::kFt41 ? "ft41" : "ft11"};
  for (const char* option : {"--pdf", "--printer", "--copies"}) {
    if (arguments.Has(option)) {
      args.push_back(option);
      args.push_back(arguments.Value(option));
    }
  }
  if (arguments.Has("--force")) args.push_back("--force");
  args.push_back("--");
  args.push_back(arguments.operands.at(0));

  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // memtrel-print takes over this process and writes to its standard
  // output and error itself: given other streams (a test running the
  // commands in its own process), print does not run.
  if (&out != &std::cout || &err != &std::cerr) {
    err << "memtrel print: runs only as the memtrel program\n";
    return kCliFailed;
  }
  const std::filesystem::path tool = PrintToolPath();
  out.flush();
  err.flush();
  execv(tool.c_str(), argv.data());
  err << "memtrel print: cannot run " << tool.string() << ": "
      << std::strerror(errno) << '\n';
  return kCliFailed;
}

}  // namespace memtrel
