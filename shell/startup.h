// SPDX-License-Identifier: GPL-3.0-or-later
// The program's run: single instance, model, profile, main window and panel,
// serial port, first document, event loop and orderly end.
#ifndef MEMTREL_SHELL_STARTUP_H_
#define MEMTREL_SHELL_STARTUP_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/app.h"

namespace memtrel {

struct StartupInfo {
  std::string executable_path;  // full path of the running executable
  // The arguments after the program name: "/debug" or "--debug" is the
  // diagnostics switch, any other argument names the file to open (a path
  // starting with "/" is a path, not a switch).
  std::vector<std::string> arguments;
  // The name the program was started by, which chooses the model: a link
  // named zym41 to the one executable runs the FT-41. Empty: the
  // executable's own name.
  std::string started_as{};
};

// What a start with "--help" or "--version" among its arguments prints on
// standard output in place of the window (the first of the two counts), so
// that it needs no display; nothing for a start that opens the window.
// started_as (argv[0]) names the program and its model in the help, version
// is the release ("1.0.0").
std::optional<std::string> HelpOrVersionText(
    const std::vector<std::string>& arguments, std::string_view started_as,
    std::string_view version);

// Runs the whole program on app's services; 0 after a normal run, -1 when the
// start stopped early (another instance runs, or no window could be made).
int RunProgram(App& app, const StartupInfo& info);

}  // namespace memtrel

#endif  // MEMTREL_SHELL_STARTUP_H_
