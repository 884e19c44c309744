// SPDX-License-Identifier: GPL-3.0-or-later
// The serial devices the system has now, as the cable finder, the port setup
// dialog and `memtrel ports` see them: each device's path, the maker and
// product of a USB adapter where the system tells them, and whether this
// user may open it. COM1..COM9 stand for these devices (see DeviceForPort).
#ifndef MEMTREL_PLATFORM_SERIAL_DEVICES_H_
#define MEMTREL_PLATFORM_SERIAL_DEVICES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace memtrel::platform {

// The profile section whose keys COM1..COM9 pin a port to a device path.
inline constexpr std::string_view kPortsSection = "Ports";

struct SerialDevice {
  std::string path;          // "/dev/ttyUSB0"
  std::string manufacturer;  // "FTDI", or empty when the system does not say
  std::string product;       // "FT232R USB UART", or empty
  // A name of the device that stays the same whichever USB socket it is
  // plugged into (/dev/serial/by-id/...), or empty.
  std::string by_id;
  bool operator==(const SerialDevice&) const = default;
};

// What the system says of one device path.
struct DeviceAccess {
  bool exists = false;
  // This user may read and write it.
  bool may_open = false;
  // When it may not be opened: what the system said ("Permission denied").
  std::string error;
  // The group that owns it ("dialout"), and whether members of that group
  // may read and write it.
  std::string group;
  bool group_may_open = false;
};

class SerialDeviceLister {
 public:
  virtual ~SerialDeviceLister() = default;
  // The serial devices the system lists now, in the order the automatic
  // numbering gives them COM1, COM2, ... (USB adapters first). A
  // pseudo-terminal is never listed.
  virtual std::vector<SerialDevice> List() const = 0;
  // What the system says of path, listed or not (a pinned path).
  virtual DeviceAccess Check(std::string_view path) const = 0;
};

// The device port number n (1..) stands for: the profile's pin (COMn in
// kPortsSection) when there is one, otherwise the n-th listed device; empty
// when neither.
std::string DeviceForPort(const Profile& profile, int number,
                          const std::vector<SerialDevice>& listed);
// The pin of port number n, or empty.
std::string PinnedDevice(const Profile& profile, int number);

// "FTDI FT232R USB UART": maker and product as far as the system tells them.
std::string DescribeDevice(const SerialDevice& device);

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_SERIAL_DEVICES_H_
