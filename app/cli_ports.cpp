// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel ports and memtrel ports --watch, on the real device lister and the
// user's settings file (read only: pins are the user's to write).
#include "app/cli_ports.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/qt/ini_profile.h"
#include "platform/qt/qt_serial_devices.h"
#include "transfer/cable_finder.h"
#include "transfer/serial_port.h"

namespace memtrel {

namespace {

using platform::SerialDevice;

// Shown in the table in place of a device for a port whose device text comes back empty.
constexpr char kNoDevice[] = "(no device)";

// Matches a listed device by its path or by its by-id link; an empty by_id is skipped, so an empty
// path never matches through it. The first match wins, and the pointer points into listed, so it
// is good only while that vector lives.
const SerialDevice* FindListed(const std::vector<SerialDevice>& listed,
                               const std::string& path) {
  for (const SerialDevice& device : listed) {
    if (device.path == path ||
        (!device.by_id.empty() && device.by_id == path)) {
      return &device;
    }
  }
  return nullptr;
}

// Waits up to ms for a line on standard input; true when one came. Once
// standard input has ended (a script, /dev/null) it only waits.
class EnterKey {
 public:
  // Any bytes read count as Enter. A line longer than the buffer is read in parts, and each later
  // part makes the next call return true at once.
  bool Wait(int ms) {
    if (ended_) {
      ::usleep(static_cast<useconds_t>(ms) * 1000);
      return false;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, ms);
    if (ready <= 0) return false;
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // A read of zero is end of file, and any error but EINTR ends input too. An interrupted read
    // only returns false, so the next call polls again.
    if (n <= 0) {
      if (n < 0 && errno == EINTR) return false;
      ended_ = true;
      return false;
    }
    return true;
  }

 private:
  // Set once and never cleared: after the end of input, every later call only sleeps.
  bool ended_ = false;
};

}  // namespace

void ListPorts(const platform::SerialDeviceLister& lister,
               const platform::Profile& profile, std::ostream& out) {
  // Listed once; the same list maps every port to its device and supplies the manufacturer and
  // product shown for it.
  const std::vector<SerialDevice> listed = lister.List();
  std::string denied;
  std::string cure;
  bool any_pin = false;
  for (int n = 1; n <= kMaxPortNumber; ++n) {
    const std::string name = PortName(n);
    const std::string device = platform::DeviceForPort(profile, n, listed);
    const bool pinned = !platform::PinnedDevice(profile, n).empty();
    any_pin = any_pin || pinned;
    out << name << "  ";
    if (device.empty()) {
      out << kNoDevice << '\n';
      continue;
    }
    const platform::DeviceAccess access = lister.Check(device);
    // Only the path, manufacturer and product are filled in; the other fields keep their defaults.
    SerialDevice shown;
    shown.path = device;
    if (const SerialDevice* found = FindListed(listed, device)) {
      shown.manufacturer = found->manufacturer;
      shown.product = found->product;
    }
    out << DeviceLine(shown, access);
    if (pinned) out << "  [pinned]";
    out << '\n';
    // A device that does not exist is shown in the table but not added to the denied list.
    if (access.exists && !access.may_open) {
      denied += DeniedText(device, access) + '\n';
      // The cure comes from the first denied device alone and is printed once, after all the
      // denied lines.
      if (cure.empty()) cure = CureText(access);
    }
  }
  if (any_pin) {
    out << "[pinned]: set in the [Ports] section of the settings file.\n";
  }
  if (!denied.empty()) out << '\n' << denied << cure << '\n';
}

int WatchForCable(const platform::SerialDeviceLister& lister,
                  const platform::Profile& profile, std::ostream& out,
                  const std::function<bool(int)>& wait, int looks) {
  // The devices present now are the baseline the watch compares each later look against; looks
  // limits each step.
  CableWatch watch(lister.List(), looks);
  constexpr char kSkipHint[] = "press Enter";
  out << CableWatchText(watch, kSkipHint, 0) << std::endl;
  while (!watch.finished()) {
    // Enter skips only the unplug step. Enter at any other step is consumed, and the loop goes on
    // to look.
    if (wait(kCableLookMilliseconds) &&
        watch.step() == CableWatch::Step::kUnplug) {
      watch.SkipUnplug();
      out << CableWatchText(watch, kSkipHint, 0) << std::endl;
      continue;
    }
    // The finished state's text is printed after the loop, so it is not printed here as well.
    if (watch.Look(lister.List()) && !watch.finished()) {
      out << CableWatchText(watch, kSkipHint, 0) << std::endl;
    }
  }
  if (watch.step() != CableWatch::Step::kFound) {
    out << CableWatchText(watch, kSkipHint, 0) << std::endl;
    return kCliFailed;
  }
  const SerialDevice& device = watch.came().front();
  const int port = PortForDevice(profile, device, watch.seen());
  out << CableWatchText(watch, kSkipHint, port) << '\n';
  const platform::DeviceAccess access = lister.Check(device.path);
  // The way to use the cable is printed even when this user may not open it.
  if (!access.may_open) {
    out << OpenFailureDetail(PortName(port), device.path, access) << '\n';
  }
  out << "Use it: memtrel receive --port " << PinFor(device)
      << " FILE.rdf, or in the window Radio > Find cable.\n";
  return kCliOk;
}

int RunPortsCommand(const CliCommand& /*command*/, const CliArguments& args,
                    std::ostream& out, std::ostream& /*err*/) {
  qt::IniProfile profile(qt::IniProfile::DefaultPath());
  qt::QtSerialDevices lister;
  if (!args.Has("--watch")) {
    ListPorts(lister, profile, out);
    return kCliOk;
  }
  // Seconds become a count of looks per step: were kCableLookMilliseconds 500, the default 60 s
  // would give 120 looks.
  const long seconds = args.Number("--timeout", 60);
  EnterKey enter;
  return WatchForCable(
      lister, profile, out, [&](int ms) { return enter.Wait(ms); },
      static_cast<int>(seconds * 1000 / kCableLookMilliseconds));
}

}  // namespace memtrel
