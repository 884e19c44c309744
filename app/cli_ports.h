// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel ports: which device each of COM1..COM9 stands for, and the cable
// finder's unplug and plug-in dialogue in the terminal (--watch).
#ifndef MEMTREL_APP_CLI_PORTS_H_
#define MEMTREL_APP_CLI_PORTS_H_

#include <functional>
#include <ostream>

#include "app/cli.h"
#include "platform/profile.h"
#include "platform/serial_devices.h"

namespace memtrel {

inline constexpr CliOption kPortsOptions[] = {
    {"--watch", CliValue::kNone, "",
     "find the clone cable: unplug it and plug it in again when asked"},
    {"--timeout", CliValue::kNumber, "SECONDS",
     "--watch: give up a step after SECONDS without a change (1..3600; "
     "default 60)",
     false, 1, 3600},
};

int RunPortsCommand(const CliCommand& command, const CliArguments& args,
                    std::ostream& out, std::ostream& err);

// The table of COM1..COM9 on out: each port's device, what the system says
// of it, and marks for a pin in the profile, no device, and a device this
// user may not open (with the cure).
void ListPorts(const platform::SerialDeviceLister& lister,
               const platform::Profile& profile, std::ostream& out);

// The unplug and plug-in dialogue on out. wait(ms) waits up to ms
// milliseconds and returns true when the user pressed Enter meanwhile. Each
// step gives up after looks looks. kCliOk when one device was found.
int WatchForCable(const platform::SerialDeviceLister& lister,
                  const platform::Profile& profile, std::ostream& out,
                  const std::function<bool(int)>& wait, int looks);

}  // namespace memtrel

#endif  // MEMTREL_APP_CLI_PORTS_H_
