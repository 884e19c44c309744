// SPDX-License-Identifier: GPL-3.0-or-later
// Runs memtrel's commands for the command-line tests: in the test's own
// process on captured streams (RunMemtrelHere), or as the built program a
// user's shell starts (RunMemtrel).
#ifndef MEMTREL_TESTS_APP_MEMTREL_RUN_H_
#define MEMTREL_TESTS_APP_MEMTREL_RUN_H_

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "document/radio_document.h"
#include "tests/document/test_support.h"
#include "tests/fakes/scratch_folder.h"

namespace memtrel::testing {

struct MemtrelOutcome {
  int status;  // the exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

// text in single quotes for the shell, any quote in it kept.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs the command line args (the command's name first) in this process, its
// output captured.
inline MemtrelOutcome RunMemtrelHere(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunCli(args, out, err);
  return {status, out.str(), err.str()};
}

// Runs memtrel (at path) with args; its output goes through files in folder.
// prefix goes in front of the command (e.g. "VAR=value ").
inline MemtrelOutcome RunMemtrel(const std::string& path,
                                 const ScratchFolder& folder,
                                 const std::vector<std::string>& args,
                                 const std::string& prefix = "") {
  std::string command = prefix + ShellQuoted(path);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  const std::string out = folder.File("stdout.txt");
  const std::string err = folder.File("stderr.txt");
  command += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
  const int raw = std::system(command.c_str());
  MemtrelOutcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ""};
  const auto text = [](const std::string& file) {
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    return std::string(bytes.begin(), bytes.end());
  };
  run.out = text(out);
  run.err = text(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return run;
}

inline std::vector<std::uint8_t> DocumentBytes(const RadioDocument& doc) {
  return {doc.bytes.begin(), doc.bytes.end()};
}

}  // namespace memtrel::testing

#endif  // MEMTREL_TESTS_APP_MEMTREL_RUN_H_
