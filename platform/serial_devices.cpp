// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_devices.h"

#include <optional>

namespace memtrel::platform {

std::string PinnedDevice(const Profile& profile, int number) {
  // Port numbers start at 1, so zero or a negative number looks up no key and gives empty.
  if (number < 1) return {};
  std::optional<std::string> pinned =
      profile.Get(kPortsSection, "COM" + std::to_string(number));
  // A missing COMn key gives empty, which DeviceForPort treats as no pin and so falls back to the
  // listed devices.
  return pinned ? *pinned : std::string();
}

std::string DeviceForPort(const Profile& profile, int number,
                          const std::vector<SerialDevice>& listed) {
  if (number < 1) return {};
  if (std::string pinned = PinnedDevice(profile, number); !pinned.empty()) {
    return pinned;
  }
  // Port n is the n-th listed device: with two listed, port 2 gives listed[1] and port 3 gives
  // empty.
  if (static_cast<std::size_t>(number) > listed.size()) return {};
  return listed[number - 1].path;
}

std::string DescribeDevice(const SerialDevice& device) {
  std::string text = device.manufacturer;
  // Many adapters repeat the maker at the start of the product name.
  if (!device.product.empty() &&
      device.product.rfind(device.manufacturer, 0) != 0) {
    if (!text.empty()) text += ' ';
    text += device.product;
  } else if (!device.product.empty()) {
    text = device.product;
  }
  return text;
}

}  // namespace memtrel::platform
