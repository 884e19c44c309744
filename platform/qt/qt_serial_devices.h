// SPDX-License-Identifier: GPL-3.0-or-later
// The serial devices the system lists, from QSerialPortInfo (the maker and
// product of a USB adapter as udev or sysfs tell them) and /dev/serial/by-id
// (names that stay the same whichever USB socket is used), and what the
// system says of a device path (stat and access).
#ifndef MEMTREL_PLATFORM_QT_QT_SERIAL_DEVICES_H_
#define MEMTREL_PLATFORM_QT_QT_SERIAL_DEVICES_H_

#include <string_view>
#include <vector>

#include "platform/serial_devices.h"

namespace memtrel::qt {

class QtSerialDevices : public platform::SerialDeviceLister {
 public:
  std::vector<platform::SerialDevice> List() const override;
  platform::DeviceAccess Check(std::string_view path) const override;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_SERIAL_DEVICES_H_
