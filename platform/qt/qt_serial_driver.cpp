#include "platform/qt/qt_serial_driver.h"

#include <algorithm>

namespace memtrel::qt {

struct QtSerialDriver::Port {};

QtSerialDriver::QtSerialDriver(platform::Profile& profile, std::string section)
    : profile_(profile), section_(std::move(section)) {}

QtSerialDriver::~QtSerialDriver() = default;

int QtSerialDriver::Open(std::string_view, int, int) {
  return platform::kOpenInUse;
}
bool QtSerialDriver::GetState(int, platform::LineState&) { return false; }
bool QtSerialDriver::SetState(int, const platform::LineState&) { return false; }
void QtSerialDriver::Close(int) {}
void QtSerialDriver::Flush(int, platform::Queue) {}
int QtSerialDriver::GetError(int) { return 0; }
void QtSerialDriver::SetEventMask(int, unsigned) {}
unsigned QtSerialDriver::GetEventMask(int, unsigned) { return 0; }
bool QtSerialDriver::EnableNotification(int, platform::Dialog*, int, int) {
  return false;
}
int QtSerialDriver::Read(int, std::uint8_t*, int) { return 0; }
int QtSerialDriver::Write(int, const std::uint8_t*, int) { return 0; }
std::string QtSerialDriver::DeviceFor(std::string_view) const { return {}; }
std::vector<std::string> QtSerialDriver::OrderPorts(
    std::vector<std::string> devices) {
  return devices;
}
QtSerialDriver::Port* QtSerialDriver::Find(int) { return nullptr; }

}  // namespace memtrel::qt
