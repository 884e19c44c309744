// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel ports on the scripted device list: the table of COM1..COM9 with
// its marks, and the unplug and plug-in dialogue of --watch, Enter and looks
// played step by step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>

#include "app/cli.h"
#include "app/cli_ports.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_devices.h"

namespace memtrel {
namespace {

using ::testing::HasSubstr;

// A USB serial cable with vendor, product and by-id path; the by-id path is what a pin in the
// profile can name (COM4 below) and what the watch dialogue offers for --port.
const platform::SerialDevice kCable{
    "/dev/ttyUSB0", "FTDI", "FT232R USB UART",
    "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0"};
// A built-in port with no vendor, product or by-id path, so its row shows the path and nothing
// more.
const platform::SerialDevice kBuiltIn{"/dev/ttyS0", "", "", ""};

TEST(MemtrelPortsTest, ListsEveryComPortWithItsDeviceAndMarks) {
  fakes::FakeSerialDevices devices;
  fakes::FakeProfile profile;
  devices.devices = {kCable, kBuiltIn};
  // This refusal gives two things in the output: the mark on COM2 and the closing advice naming
  // the dialout group.
  devices.DenyAccess("/dev/ttyS0", "dialout");
  // A pin to a device that is not in the list is still shown, marked as not existing.
  profile.Set("Ports", "COM3", "/dev/ttyUSB7");  // not there
  // The cable appears twice: on COM1 by its place in the list, and on COM4 by its pin.
  profile.Set("Ports", "COM4", kCable.by_id);
  std::ostringstream out;
  ListPorts(devices, profile, out);
  EXPECT_EQ(out.str(),
            "COM1  /dev/ttyUSB0  FTDI FT232R USB UART\n"
            "COM2  /dev/ttyS0  [may not open: Permission denied]\n"
            "COM3  /dev/ttyUSB7  [does not exist]  [pinned]\n"
            "COM4  /dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0  FTDI "
            "FT232R USB UART  [pinned]\n"
            "COM5  (no device)\n"
            "COM6  (no device)\n"
            "COM7  (no device)\n"
            "COM8  (no device)\n"
            "COM9  (no device)\n"
            "[pinned]: set in the [Ports] section of the settings file.\n"
            "\n"
            "/dev/ttyS0: Permission denied (the device belongs to the group "
            "dialout).\n"
            "To be allowed to use serial devices: sudo usermod -aG dialout "
            "$USER, then log out and log in again.\n");
}

// The terminal's side of the dialogue: what happens before each look.
class Terminal {
 public:
  // Before look n (from 0): run step.
  void At(int look, std::function<void()> step) {
    // Steps run in the order they were added, and several may share one look.
    steps_.push_back({look, std::move(step)});
  }
  void EnterAt(int look) {
    // Enter holds only until the next Wait returns it, and is then cleared.
    At(look, [this] { enter_ = true; });
  }
  // The wait between looks: plays what is due, says whether Enter came.
  bool Wait(int /*ms*/) {
    // Every step due at the current count runs before Wait returns. For example, At(1, ...) runs
    // during the second call.
    for (auto& [look, step] : steps_) {
      if (look == looks_) step();
    }
    ++looks_;
    const bool entered = enter_;
    enter_ = false;
    return entered;
  }

 private:
  std::vector<std::pair<int, std::function<void()>>> steps_;
  // The number of Waits so far; At's look numbers are matched against it.
  int looks_ = 0;
  bool enter_ = false;
};

TEST(MemtrelPortsTest, WatchFollowsTheUnplugAndPlugInAndNamesThePort) {
  fakes::FakeSerialDevices devices;
  fakes::FakeProfile profile;
  devices.devices = {kBuiltIn, kCable};
  Terminal terminal;
  // Unplugging before look 1 and plugging back before look 3 takes the dialogue through both of
  // its waits.
  terminal.At(1, [&] { devices.Unplug("/dev/ttyUSB0"); });
  terminal.At(3, [&] { devices.Plug(kCable); });
  std::ostringstream out;
  // The terminal's Wait is the only pause, so the scripted steps decide when devices change.
  const int status = WatchForCable(
      devices, profile, out, [&](int ms) { return terminal.Wait(ms); }, 20);
  EXPECT_EQ(status, kCliOk);
  EXPECT_EQ(out.str(),
            "Unplug the clone cable from the computer (it may stay on the "
            "radio).\nWaiting for a serial device to go away...\nIf the cable "
            "is not plugged in, press Enter.\n"
            "/dev/ttyUSB0 went away. Now plug the clone cable in again.\n"
            "Waiting for a serial device to come...\n"
            "The clone cable is COM2: /dev/ttyUSB0 (FTDI FT232R USB UART).\n"
            "Use it: memtrel receive --port "
            "/dev/serial/by-id/usb-FTDI_FT232R_A1-if00-port0 FILE.rdf, or in "
            "the window Radio > Find cable.\n");
}

TEST(MemtrelPortsTest, WatchTakesEnterForACableThatIsOutAndGivesUpOnNothing) {
  fakes::FakeSerialDevices devices;
  fakes::FakeProfile profile;
  devices.devices = {kBuiltIn};
  Terminal terminal;
  // Enter at the first look skips the unplug wait: no "went away" line appears before the plug-in
  // prompt.
  terminal.EnterAt(0);
  std::ostringstream out;
  // With a limit of 4 looks and nothing plugged in, the command fails, names 2 seconds in its
  // message, and lists the devices that remain.
  const int status = WatchForCable(
      devices, profile, out, [&](int ms) { return terminal.Wait(ms); }, 4);
  EXPECT_EQ(status, kCliFailed);
  EXPECT_THAT(out.str(), HasSubstr("press Enter.\nNow plug the clone cable "
                                   "in again."));
  EXPECT_THAT(out.str(), HasSubstr("Nothing changed: no serial device came "
                                   "in 2 seconds.\nSerial devices now: "
                                   "/dev/ttyS0."));
}

}  // namespace
}  // namespace memtrel
