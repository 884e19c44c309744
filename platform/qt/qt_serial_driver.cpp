// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_serial_driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#ifdef __linux__
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

#include "platform/dialog.h"
#include "platform/qt/qt_serial_devices.h"

namespace memtrel::qt {

namespace {

constexpr qint64 kReadBufferLimit = 64 * 1024;

// Error bits returned by GetError, one per kind of line trouble.
constexpr int kErrorQueueOverflow = 0x0001;
constexpr int kErrorOverrun = 0x0002;
constexpr int kErrorParity = 0x0004;
constexpr int kErrorFrame = 0x0008;
constexpr int kErrorBreak = 0x0010;
constexpr int kErrorDeviceLost = 0x0100;

// How often the line-error counters of a real device are looked at while a
// dialog waits for notifications (bytes arriving wake it up on their own).
constexpr int kPollMilliseconds = 60;

// The line-error counters the kernel keeps for a serial device.
struct LineCounters {
  int frame = 0;
  int overrun = 0;
  int parity = 0;
  int brk = 0;
  int buf_overrun = 0;
};

// Nothing when the device keeps no counters (a pseudo-terminal, or not Linux).
std::optional<LineCounters> ReadCounters(int handle) {
#ifdef __linux__
  if (handle < 0) return std::nullopt;
  serial_icounter_struct counters{};
  if (ioctl(handle, TIOCGICOUNT, &counters) != 0) return std::nullopt;
  return LineCounters{counters.frame, counters.overrun, counters.parity,
                      counters.brk, counters.buf_overrun};
#else
  (void)handle;
  return std::nullopt;
#endif
}

// The error bits for counters that grew from before to now.
int GrownErrors(const LineCounters& before, const LineCounters& now) {
  int bits = 0;
  if (now.frame != before.frame) bits |= kErrorFrame;
  if (now.overrun != before.overrun) bits |= kErrorOverrun;
  if (now.parity != before.parity) bits |= kErrorParity;
  if (now.brk != before.brk) bits |= kErrorBreak;
  if (now.buf_overrun != before.buf_overrun) bits |= kErrorQueueOverflow;
  return bits;
}

// The n of "COMn" (any case), or 0 when name is not such a name.
int PortNumberOf(std::string_view name) {
  if (name.size() < 4) return 0;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) {
      return 0;
    }
  }
  long number = 0;
  for (char c : name.substr(3)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    number = number * 10 + (c - '0');
    if (number > INT_MAX / 10) return 0;
  }
  return static_cast<int>(number);
}

bool IsUsbAdapter(const std::string& device) {
  std::string base = device.substr(device.find_last_of('/') + 1);
  return base.rfind("ttyUSB", 0) == 0 || base.rfind("ttyACM", 0) == 0;
}

// Names compared with their runs of digits as numbers, so that ttyUSB2 comes
// before ttyUSB10.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    bool da = std::isdigit(static_cast<unsigned char>(a[i]));
    bool db = std::isdigit(static_cast<unsigned char>(b[j]));
    if (da && db) {
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
        ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
        ++ej;
      std::string na = a.substr(i, ei - i);
      std::string nb = b.substr(j, ej - j);
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

std::string CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

}  // namespace

struct QtSerialDriver::Port {
  std::unique_ptr<QSerialPort> serial;
  std::unique_ptr<QTimer> poll;
  std::string device;  // canonical path
  platform::LineState state;
  bool lost = false;  // the device went away; the handle is closed
  bool lost_reported = false;
  std::optional<LineCounters> error_base;  // for GetError
  std::optional<LineCounters> event_base;  // for the line-error event
  unsigned event_mask = 0;
  unsigned events = 0;
  platform::SerialListener* dialog = nullptr;
  // The dialog as a QObject, when it is one: a dialog that went away without
  // switching its notifications off (the program quit in the middle of a
  // transfer) is then never woken again.
  QPointer<QObject> dialog_object;
  bool dialog_tracked = false;
  int receive_threshold = 1;
  int transmit_threshold = 0;

  // Raises the line-error event when the counters grew since the last look.
  void CheckLineEvents() {
    if (lost || !event_base) return;
    std::optional<LineCounters> now = ReadCounters(serial->handle());
    if (!now) return;
    bool grew = GrownErrors(*event_base, *now) != 0;
    event_base = now;
    if (grew) RaiseLineEvent();
  }

  void RaiseLineEvent() {
    if ((event_mask & platform::kEventLineError) == 0) return;
    events |= platform::kEventLineError;
    Notify(platform::kSerialEvent);
  }

  void SetDialog(platform::SerialListener* target) {
    dialog = target;
    dialog_object = dynamic_cast<QObject*>(target);
    dialog_tracked = !dialog_object.isNull();
  }

  void Notify(int bits) {
    if (dialog == nullptr) return;
    if (dialog_tracked && dialog_object.isNull()) {
      SetDialog(nullptr);
      return;
    }
    dialog->PostSerialNotification(bits);
  }

  void OnReadyRead() {
    CheckLineEvents();
    if (!lost && serial->bytesAvailable() >= receive_threshold) {
      Notify(platform::kSerialReceive);
    }
  }

  void OnBytesWritten() {
    if (!lost && transmit_threshold > 0 &&
        serial->bytesToWrite() < transmit_threshold) {
      Notify(platform::kSerialTransmit);
    }
  }

  // A read or resource error on an open port means the device is gone (a
  // pulled USB cable, a closed pseudo-terminal). QSerialPort would keep
  // reporting it from its read notifier, so the handle is closed, later, once
  // QSerialPort has left its own handler.
  void OnError(QSerialPort::SerialPortError error) {
    if (lost) return;
    if (error != QSerialPort::ResourceError &&
        error != QSerialPort::ReadError) {
      return;
    }
    lost = true;
    QMetaObject::invokeMethod(
        serial.get(),
        [this] {
          if (poll) poll->stop();
          if (serial->isOpen()) serial->close();
        },
        Qt::QueuedConnection);
    RaiseLineEvent();
  }
};

QtSerialDriver::QtSerialDriver(platform::Profile& profile, std::string section)
    : profile_(profile), section_(std::move(section)) {}

QtSerialDriver::~QtSerialDriver() {
  std::vector<int> ids;
  for (const auto& entry : ports_) ids.push_back(entry.first);
  for (int id : ids) Close(id);
}

std::vector<std::string> QtSerialDriver::OrderPorts(
    std::vector<std::string> devices) {
  std::stable_sort(devices.begin(), devices.end(),
                   [](const std::string& a, const std::string& b) {
                     bool usb_a = IsUsbAdapter(a);
                     bool usb_b = IsUsbAdapter(b);
                     if (usb_a != usb_b) return usb_a;
                     return NaturalLess(a, b);
                   });
  devices.erase(std::unique(devices.begin(), devices.end()), devices.end());
  return devices;
}

std::string QtSerialDriver::DeviceFor(std::string_view name) const {
  int number = PortNumberOf(name);
  if (number < 1) return {};
  std::string key = "COM" + std::to_string(number);
  if (std::optional<std::string> pinned = profile_.Get(section_, key);
      pinned && !pinned->empty()) {
    return *pinned;
  }
  const std::vector<platform::SerialDevice> devices = QtSerialDevices().List();
  if (static_cast<std::size_t>(number) > devices.size()) return {};
  return devices[number - 1].path;
}

QtSerialDriver::Port* QtSerialDriver::Find(int id) {
  auto it = ports_.find(id);
  return it == ports_.end() ? nullptr : it->second.get();
}

int QtSerialDriver::Open(std::string_view name, int input_queue,
                         int /*output_queue*/) {
  if (PortNumberOf(name) < 1) return platform::kOpenUnsupported;
  std::string device = DeviceFor(name);
  if (device.empty()) return platform::kOpenInUse;  // no such device here

  std::string canonical = CanonicalPath(device);
  for (const auto& entry : ports_) {
    if (entry.second->device == canonical) return platform::kOpenAlreadyOpen;
  }

  struct stat info {};
  if (stat(device.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? platform::kOpenInUse
                                               : platform::kOpenFailed;
  }
  if (!S_ISCHR(info.st_mode)) return platform::kOpenUnsupported;

  auto port = std::make_unique<Port>();
  port->device = canonical;
  port->serial = std::make_unique<QSerialPort>();
  port->serial->setPortName(QString::fromStdString(device));
  // QSerialPort keeps what the device delivers until it is read, however late
  // the dialog comes to it. The requested input queue is a minimum; the bound
  // is far above a whole clone image yet keeps a device that sends without
  // end (the wrong port chosen) from eating memory while no transfer runs.
  port->serial->setReadBufferSize(
      std::max<qint64>(input_queue, kReadBufferLimit));
  if (!port->serial->open(QIODevice::ReadWrite)) {
    switch (port->serial->error()) {
      case QSerialPort::DeviceNotFoundError:
        return platform::kOpenInUse;
      case QSerialPort::PermissionError:
        // Either the file's permissions (the user is not in the dialout
        // group) or a lock held by another program.
        return access(device.c_str(), R_OK | W_OK) == 0 ? platform::kOpenInUse
                                                        : platform::kOpenFailed;
      case QSerialPort::UnsupportedOperationError:
        return platform::kOpenUnsupported;
      default:
        return platform::kOpenFailed;
    }
  }

  Port* raw = port.get();
  QObject::connect(raw->serial.get(), &QSerialPort::readyRead,
                   raw->serial.get(), [raw] { raw->OnReadyRead(); });
  QObject::connect(raw->serial.get(), &QSerialPort::bytesWritten,
                   raw->serial.get(), [raw] { raw->OnBytesWritten(); });
  QObject::connect(raw->serial.get(), &QSerialPort::errorOccurred,
                   raw->serial.get(),
                   [raw](QSerialPort::SerialPortError e) { raw->OnError(e); });
  raw->error_base = ReadCounters(raw->serial->handle());
  raw->event_base = raw->error_base;

  int id = next_id_++;
  ports_[id] = std::move(port);
  SetState(id, platform::LineState{});
  return id;
}

bool QtSerialDriver::GetState(int id, platform::LineState& state) {
  Port* port = Find(id);
  if (port == nullptr) return false;
  state = port->state;
  return true;
}

bool QtSerialDriver::SetState(int id, const platform::LineState& state) {
  Port* port = Find(id);
  if (port == nullptr || port->lost) return false;
  QSerialPort& serial = *port->serial;

  QSerialPort::DataBits data_bits;
  switch (state.data_bits) {
    case 5:
      data_bits = QSerialPort::Data5;
      break;
    case 6:
      data_bits = QSerialPort::Data6;
      break;
    case 7:
      data_bits = QSerialPort::Data7;
      break;
    case 8:
      data_bits = QSerialPort::Data8;
      break;
    default:
      return false;
  }
  QSerialPort::Parity parity = QSerialPort::NoParity;
  if (state.parity == platform::Parity::kOdd) parity = QSerialPort::OddParity;
  if (state.parity == platform::Parity::kEven) parity = QSerialPort::EvenParity;
  QSerialPort::StopBits stop_bits;
  switch (state.stop_bits) {
    case 1:
      stop_bits = QSerialPort::OneStop;
      break;
    case 2:
      stop_bits = QSerialPort::TwoStop;
      break;
    default:
      return false;
  }

  bool ok =
      serial.setBaudRate(state.baud) && serial.setDataBits(data_bits) &&
      serial.setParity(parity) && serial.setStopBits(stop_bits) &&
      serial.setFlowControl(state.flow_control ? QSerialPort::HardwareControl
                                               : QSerialPort::NoFlowControl);
  serial.clearError();
  if (!ok) return false;

  // A pseudo-terminal has no modem lines: setting them fails there with
  // "Inappropriate ioctl for device", which is no reason to refuse the state.
  auto set_line = [&serial](bool set) {
    if (set) return true;
    bool unsupported = serial.error() == QSerialPort::UnsupportedOperationError;
    serial.clearError();
    return unsupported;
  };
  if (!state.flow_control &&
      !set_line(serial.setRequestToSend(!state.rts_disabled))) {
    ok = false;
  }
  if (!set_line(serial.setDataTerminalReady(!state.dtr_disabled))) ok = false;
  port->state = state;
  return ok;
}

void QtSerialDriver::Close(int id) {
  auto it = ports_.find(id);
  if (it == ports_.end()) return;
  Port& port = *it->second;
  port.SetDialog(nullptr);
  if (port.poll) port.poll->stop();
  if (port.serial->isOpen()) {
    // The last bytes of a send (the checksum) must leave before the handle
    // goes; a device that takes them never blocks for long.
    if (port.serial->bytesToWrite() > 0) port.serial->waitForBytesWritten(1000);
    port.serial->setRequestToSend(false);
    port.serial->setDataTerminalReady(false);
    port.serial->clearError();
    port.serial->close();
  }
  ports_.erase(it);
}

void QtSerialDriver::Flush(int id, platform::Queue queue) {
  Port* port = Find(id);
  if (port == nullptr || port->lost) return;
  port->serial->clear(queue == platform::Queue::kTransmit ? QSerialPort::Output
                                                          : QSerialPort::Input);
}

int QtSerialDriver::GetError(int id) {
  Port* port = Find(id);
  if (port == nullptr) return 0;
  if (port->lost) {
    if (port->lost_reported) return 0;
    port->lost_reported = true;
    return kErrorDeviceLost;
  }
  if (!port->error_base) return 0;
  std::optional<LineCounters> now = ReadCounters(port->serial->handle());
  if (!now) return 0;
  int bits = GrownErrors(*port->error_base, *now);
  port->error_base = now;
  return bits;
}

void QtSerialDriver::SetEventMask(int id, unsigned mask) {
  Port* port = Find(id);
  if (port == nullptr) return;
  port->event_mask = mask;
  port->events &= mask;
}

unsigned QtSerialDriver::GetEventMask(int id, unsigned mask) {
  Port* port = Find(id);
  if (port == nullptr) return 0;
  port->CheckLineEvents();
  unsigned flags = port->events & mask;
  port->events &= ~mask;
  return flags;
}

bool QtSerialDriver::EnableNotification(int id,
                                        platform::SerialListener* dialog,
                                        int receive_threshold,
                                        int transmit_threshold) {
  Port* port = Find(id);
  if (port == nullptr) return false;
  if (dialog == nullptr) {
    port->SetDialog(nullptr);
    if (port->poll) port->poll->stop();
    return true;
  }
  if (port->lost) return false;
  port->SetDialog(dialog);
  port->receive_threshold = std::max(receive_threshold, 1);
  port->transmit_threshold = transmit_threshold;
  if (port->event_base) {
    // Only a device with line-error counters needs looking at between bytes.
    if (!port->poll) {
      port->poll = std::make_unique<QTimer>();
      port->poll->setTimerType(Qt::PreciseTimer);
      port->poll->setInterval(kPollMilliseconds);
      QObject::connect(port->poll.get(), &QTimer::timeout, port->serial.get(),
                       [port] { port->CheckLineEvents(); });
    }
    port->poll->start();
  }
  if (port->serial->bytesAvailable() >= port->receive_threshold) {
    port->Notify(platform::kSerialReceive);
  }
  return true;
}

int QtSerialDriver::Read(int id, std::uint8_t* buffer, int n) {
  Port* port = Find(id);
  if (port == nullptr || port->lost || n <= 0) return 0;
  qint64 got = port->serial->read(reinterpret_cast<char*>(buffer), n);
  return got < 0 ? 0 : static_cast<int>(got);
}

int QtSerialDriver::Write(int id, const std::uint8_t* buffer, int n) {
  Port* port = Find(id);
  if (port == nullptr || port->lost) return -1;
  if (n <= 0) return 0;
  qint64 queued = port->serial->write(reinterpret_cast<const char*>(buffer), n);
  // Hand the bytes to the device now rather than at the next event loop turn.
  port->serial->flush();
  return queued < 0 ? -1 : static_cast<int>(queued);
}

bool QtSerialDriver::IsDeviceLost(int id) {
  Port* port = Find(id);
  return port != nullptr && port->lost;
}

}  // namespace memtrel::qt
