// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel's entry point: the command line runs on standard output and
// standard error (the commands are in the memtrel_cli library).
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"

int main(int argc, char** argv) {
  return memtrel::RunCli(std::vector<std::string>(argv + 1, argv + argc),
                         std::cout, std::cerr);
}
