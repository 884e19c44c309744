// SPDX-License-Identifier: GPL-3.0-or-later
// The real serial device lister on this machine and on pseudo-terminals, and
// what the window and `memtrel` say of a device the user may not open or
// that is not there. Root passes every permission check, so the refusals run
// as an unprivileged user.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/qt/qt_serial_devices.h"
#include "platform/qt/qt_serial_driver.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_ui.h"
#include "tests/fakes/run_as_user.h"
#include "transfer/serial_port.h"

namespace memtrel::qt {
namespace {

using ::testing::HasSubstr;

// A pseudo-terminal: a character device the system never lists as a serial
// port, owned by the user who opened it (root, under CI).
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      device_ = ptsname(master_);
    }
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
  }
  const std::string& device() const { return device_; }

 private:
  int master_ = -1;
  std::string device_;
};

// Runs a shell command, standard error with standard output; its output.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "cannot run " + command;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  pclose(pipe);
  return text;
}

// A failure report when text lacks part, else empty: for checks that run in
// the unprivileged child.
std::string Lacks(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return {};
  return "expected \"" + part + "\" in:\n" + text;
}

TEST(QtSerialDevicesTest, ListsWithoutAPseudoTerminalAndChecksAnyPath) {
  Pty pty;
  ASSERT_FALSE(pty.device().empty());
  QtSerialDevices lister;
  for (const platform::SerialDevice& device : lister.List()) {
    EXPECT_NE(device.path, pty.device());
    EXPECT_EQ(device.path.rfind("/dev/", 0), 0u) << device.path;
  }

  const platform::DeviceAccess there = lister.Check(pty.device());
  EXPECT_TRUE(there.exists);
  EXPECT_TRUE(there.may_open);
  EXPECT_FALSE(there.group.empty());

  const platform::DeviceAccess missing = lister.Check("/dev/ttyUSB-none");
  EXPECT_FALSE(missing.exists);
  EXPECT_FALSE(missing.may_open);
  EXPECT_EQ(missing.error, "No such file or directory");
}

// A device of mode 600 owned by root, opened by another user: the window's
// message keeps its line and adds what the system said, the group and the
// cure; `memtrel receive` and `memtrel ports` say the same.
TEST(QtSerialDevicesTest, ADeviceTheUserMayNotOpenSaysWhyAndTheCure) {
  Pty pty;
  ASSERT_FALSE(pty.device().empty());
  ASSERT_EQ(chmod(pty.device().c_str(), 0600), 0);
  struct stat info {};
  ASSERT_EQ(stat(pty.device().c_str(), &info), 0);
  const std::string group = QtSerialDevices().Check(pty.device()).group;
  const std::string detail =
      pty.device() + ": Permission denied (the device belongs to the group " +
      group +
      ").\nTo be allowed to use serial devices: sudo usermod -aG "
      "dialout $USER, then log out and log in again.";

  // The settings `memtrel ports` reads: COM2 pinned to the device, COM3 to
  // one that is not there. In /tmp, so that the other user can read it.
  char profile_path[] = "/tmp/memtrel-ports-XXXXXX";
  const int fd = mkstemp(profile_path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(profile_path)
      << "[Ports]\nCOM2=" << pty.device() << "\nCOM3=/dev/ttyUSB-none\n";
  ASSERT_EQ(chmod(profile_path, 0644), 0);
  const std::string out_file = std::string(profile_path) + ".rdf";

  EXPECT_TRUE(fakes::RunAsUnprivilegedUser([&]() -> std::string {
    // The window: the real driver and lister behind the port's open.
    fakes::FakeUi ui;
    fakes::FakeProfile profile;
    profile.Set("Ports", "COM1", pty.device());
    QtSerialDriver serial(profile, "Ports");
    QtSerialDevices devices;
    App app(ui, profile, serial);
    app.devices = &devices;
    app.port.number = 1;
    if (OpenSerialPort(app, nullptr, kCloneLineSettings)) return "it opened";
    if (ui.messages.size() != 1) return "not one message";
    const std::string expected = "COM1: Cannot open port.\n\n" + detail;
    if (ui.messages[0].text != expected) {
      return "the window said:\n" + ui.messages[0].text;
    }

    const std::string received =
        Output(std::string(MEMTREL_CLI) + " receive --port " + pty.device() +
               " " + out_file);
    if (std::string lack =
            Lacks(received, "memtrel receive: " + pty.device() +
                                ": Cannot open port.\n" + detail + "\n");
        !lack.empty()) {
      return lack;
    }

    const std::string ports =
        Output(std::string("MEMTREL_PROFILE=") + profile_path + " " +
               MEMTREL_CLI + " ports");
    for (const std::string& part :
         {"COM2  " + pty.device() +
              "  [may not open: Permission denied]  [pinned]\n",
          std::string("COM3  /dev/ttyUSB-none  [does not exist]  [pinned]\n"),
          // Each device it may not open, then the cure once.
          detail.substr(0, detail.find('\n') + 1),
          detail.substr(detail.find('\n')) + "\n"}) {
      if (std::string lack = Lacks(ports, part); !lack.empty()) return lack;
    }
    return {};
  }));
  std::remove(profile_path);
  std::remove(out_file.c_str());
}

TEST(QtSerialDevicesTest, MemtrelPortsNamesEveryComPortAndWatchGivesUp) {
  char profile_path[] = "/tmp/memtrel-ports-XXXXXX";
  const int fd = mkstemp(profile_path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(profile_path) << "[Ports]\nCOM9=/dev/ttyUSB-gone\n";
  const std::string run =
      std::string("MEMTREL_PROFILE=") + profile_path + " " + MEMTREL_CLI;

  const std::string ports = Output(run + " ports");
  for (int n = 1; n <= 8; ++n) {
    EXPECT_THAT(ports, HasSubstr("COM" + std::to_string(n) + "  "));
  }
  EXPECT_THAT(ports, HasSubstr("COM9  /dev/ttyUSB-gone  [does not exist]  "
                               "[pinned]\n"));
  if (QtSerialDevices().List().empty()) {
    EXPECT_THAT(ports, HasSubstr("COM1  (no device)\n"));
  }

  // Nothing is unplugged within a second: it says what it saw and fails.
  const std::string watch =
      Output(run + " ports --watch --timeout 1 </dev/null; echo status $?");
  EXPECT_THAT(watch, HasSubstr("Unplug the clone cable"));
  EXPECT_THAT(watch, HasSubstr("Nothing changed: no serial device went away "
                               "in 1 second."));
  EXPECT_THAT(watch, HasSubstr("status 1"));
  std::remove(profile_path);
}

}  // namespace
}  // namespace memtrel::qt
