// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port operations the clone transfer relies on: open by name with
// queue sizes, line settings, non-blocking reads, ordered writes, queue
// flushing, line-error reporting and wake-ups to a dialog.
#ifndef MEMTREL_PLATFORM_SERIAL_DRIVER_H_
#define MEMTREL_PLATFORM_SERIAL_DRIVER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace memtrel::platform {

// What the port wakes when bytes wait, the output queue drains or an event
// of the mask happens: a dialog, or a transfer run without one.
class SerialListener {
 public:
  virtual ~SerialListener() = default;
  // Called with kSerialReceive, kSerialTransmit and kSerialEvent bits; the
  // listener handles them later, from its event loop.
  virtual void PostSerialNotification(int bits) = 0;
};

// Open failures (negative results of Open).
inline constexpr int kOpenInUse = -10;  // device absent or locked elsewhere
inline constexpr int kOpenAlreadyOpen = -2;  // already open in this program
inline constexpr int kOpenUnsupported = -1;  // not a serial device
inline constexpr int kOpenFailed = -3;  // anything else, permission included

enum class Parity { kNone, kOdd, kEven };

// The device state of an open port.
struct LineState {
  int baud = 9600;
  int data_bits = 8;
  Parity parity = Parity::kNone;
  int stop_bits = 2;
  bool binary = true;
  bool rts_disabled = false;  // true drops RTS
  bool dtr_disabled = false;  // true drops DTR
  bool flow_control = false;  // no RTS/CTS, DSR/DTR or XON/XOFF handshaking
  bool operator==(const LineState&) const = default;
};

// Builds a line state from a settings text such as "9600,N,8,2"; false when
// the text cannot be understood.
bool ParseLineSettings(std::string_view settings, LineState& state);

enum class Queue { kTransmit = 0, kReceive = 1 };

// Event bit: a line error (framing, parity, overrun, break).
inline constexpr unsigned kEventLineError = 0x0080;

class SerialDriver {
 public:
  virtual ~SerialDriver() = default;
  // Opens "COM1".."COM9" (or a longer number); an id >= 0, or one of the
  // negative open failures above.
  virtual int Open(std::string_view name, int input_queue,
                   int output_queue) = 0;
  virtual bool GetState(int id, LineState& state) = 0;
  virtual bool SetState(int id, const LineState& state) = 0;
  virtual void Close(int id) = 0;
  virtual void Flush(int id, Queue queue) = 0;
  // Non-zero when a line error happened since the last call; clears it.
  virtual int GetError(int id) = 0;
  virtual void SetEventMask(int id, unsigned mask) = 0;
  // Returns the event flags within mask and clears them.
  virtual unsigned GetEventMask(int id, unsigned mask) = 0;
  // Wakes listener with PostSerialNotification when at least
  // receive_threshold bytes wait (kSerialReceive), when the output queue holds
  // fewer than transmit_threshold bytes (kSerialTransmit), and on events of the
  // event mask (kSerialEvent). A null listener switches notifications off.
  // False when the port refuses.
  virtual bool EnableNotification(int id, SerialListener* listener,
                                  int receive_threshold,
                                  int transmit_threshold) = 0;
  // Moves up to n queued bytes without waiting; negative on a line error.
  virtual int Read(int id, std::uint8_t* buffer, int n) = 0;
  // Queues n bytes for sending in order.
  virtual int Write(int id, const std::uint8_t* buffer, int n) = 0;
  // True once the device behind the open port id has gone away (a USB
  // cable pulled out, the far end of a pseudo-terminal closed). Such a port
  // reads nothing, writes nothing and refuses notifications for good: only
  // closing it and opening the device again brings it back.
  virtual bool IsDeviceLost(int id) = 0;
  // The system device that a port name stands for ("/dev/ttyUSB0"), or empty
  // when none; shown by the port setup dialog.
  virtual std::string DeviceFor(std::string_view name) const = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_SERIAL_DRIVER_H_
