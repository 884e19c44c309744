// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted serial device lister: the test sets the devices the system
// lists now (plugging and unplugging by hand) and what the system says of a
// path; a path nobody scripted exists and may be opened when listed, and
// does not exist otherwise.
#ifndef MEMTREL_TESTS_FAKES_FAKE_SERIAL_DEVICES_H_
#define MEMTREL_TESTS_FAKES_FAKE_SERIAL_DEVICES_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial_devices.h"

namespace memtrel::fakes {

class FakeSerialDevices : public platform::SerialDeviceLister {
 public:
  std::vector<platform::SerialDevice> List() const override {
    ++lists;
    return devices;
  }
  platform::DeviceAccess Check(std::string_view path) const override {
    auto it = access_.find(std::string(path));
    if (it != access_.end()) return it->second;
    platform::DeviceAccess access;
    for (const platform::SerialDevice& device : devices) {
      if (device.path == path || device.by_id == path) {
        access.exists = access.may_open = access.group_may_open = true;
        access.group = "dialout";
        return access;
      }
    }
    access.error = "No such file or directory";
    return access;
  }

  // Scripting.
  void Plug(platform::SerialDevice device) {
    devices.push_back(std::move(device));
  }
  void Unplug(std::string_view path) {
    std::erase_if(devices, [&](const platform::SerialDevice& d) {
      return d.path == path;
    });
  }
  // path exists, owned by group, and this user may not open it.
  void DenyAccess(std::string_view path, std::string group,
                  bool group_may_open = true) {
    platform::DeviceAccess& access = access_[std::string(path)];
    access.exists = true;
    access.may_open = false;
    access.error = "Permission denied";
    access.group = std::move(group);
    access.group_may_open = group_may_open;
  }

  std::vector<platform::SerialDevice> devices;
  mutable int lists = 0;

 private:
  std::map<std::string, platform::DeviceAccess> access_;
};

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_FAKE_SERIAL_DEVICES_H_
