// SPDX-License-Identifier: GPL-3.0-or-later
// The serial driver on QSerialPort. Port names "COM1".."COM9" stand for
// system devices: a key of the profile section given to the constructor pins
// one ("COM3" = "/dev/ttyUSB1"), otherwise the serial ports the system lists
// are numbered in order, USB adapters first.
#ifndef MEMTREL_PLATFORM_QT_QT_SERIAL_DRIVER_H_
#define MEMTREL_PLATFORM_QT_QT_SERIAL_DRIVER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"
#include "platform/serial_driver.h"

namespace memtrel::qt {

class QtSerialDriver : public platform::SerialDriver {
 public:
  // section: the profile section holding pinned ports ("Ports").
  QtSerialDriver(platform::Profile& profile, std::string section);
  ~QtSerialDriver() override;
  QtSerialDriver(const QtSerialDriver&) = delete;
  QtSerialDriver& operator=(const QtSerialDriver&) = delete;

  int Open(std::string_view name, int input_queue, int output_queue) override;
  bool GetState(int id, platform::LineState& state) override;
  bool SetState(int id, const platform::LineState& state) override;
  void Close(int id) override;
  void Flush(int id, platform::Queue queue) override;
  int GetError(int id) override;
  void SetEventMask(int id, unsigned mask) override;
  unsigned GetEventMask(int id, unsigned mask) override;
  bool EnableNotification(int id, platform::SerialListener* dialog,
                          int receive_threshold,
                          int transmit_threshold) override;
  int Read(int id, std::uint8_t* buffer, int n) override;
  int Write(int id, const std::uint8_t* buffer, int n) override;
  bool IsDeviceLost(int id) override;
  std::string DeviceFor(std::string_view name) const override;

  // The automatic numbering of system ports: USB adapters (ttyUSB*, ttyACM*)
  // first, then the rest, each group sorted by name. Exposed for tests.
  static std::vector<std::string> OrderPorts(std::vector<std::string> devices);

 private:
  struct Port;
  Port* Find(int id);

  platform::Profile& profile_;
  std::string section_;
  std::map<int, std::unique_ptr<Port>> ports_;
  int next_id_ = 0;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_SERIAL_DRIVER_H_
