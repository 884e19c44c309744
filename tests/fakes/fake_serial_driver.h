// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted serial driver for behaviour tests: open results per port name,
// an input queue the test fills with bytes and line errors, and a record of
// every call the program made (flushes, event mask, notifications, writes).
#ifndef MEMTREL_TESTS_FAKES_FAKE_SERIAL_DRIVER_H_
#define MEMTREL_TESTS_FAKES_FAKE_SERIAL_DRIVER_H_

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/serial_driver.h"

namespace memtrel::fakes {

class FakeSerialDriver : public platform::SerialDriver {
 public:
  struct Port {
    std::string name;
    platform::LineState state;
    bool open = true;
    bool lost = false;  // the device went away under the open port
  };
  struct WriteCall {
    std::vector<std::uint8_t> bytes;
    int tick;  // the value of `tick` when the write came
  };

  // platform::SerialDriver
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

  // Scripting.
  // The device of the open port name goes away, as a pulled cable does:
  // the port reads nothing, its writes fail, it refuses notifications and
  // reports a line error, until it is closed. While opens_fail_after_loss
  // is set, opening name again fails with kOpenInUse (the cable is still
  // out); otherwise the next open works (the cable is back).
  void LoseDevice(std::string_view name);
  bool opens_fail_after_loss = false;
  // The result the next opens of name give (an id is still handed out for a
  // non-negative value). Without one, an open gives a fresh id, or
  // kOpenAlreadyOpen while the name is open.
  void SetOpenResult(std::string_view name, int result);
  void SetDevice(std::string_view name, std::string_view device);
  // Bytes arriving on the line. With notifications on, a receive notification
  // is posted once at least the receive threshold of bytes waits.
  void Receive(const std::vector<std::uint8_t>& bytes);
  // A line error arriving after the bytes queued so far: the error state is
  // set, the line-error event raised (and notified when the event mask holds
  // it). Reads stop short of this place; the read that starts at it
  // returns -1 and takes only the error out of the queue.
  void LineError();
  // The state a freshly opened port has before the program sets it up.
  platform::LineState fresh_state{
      .baud = 0, .data_bits = 0, .stop_bits = 0, .binary = false};
  bool refuse_notifications = false;
  // Advanced by tests to tell the writes of one timer tick from the next.
  int tick = 0;

  // What a test reads.
  std::vector<std::string> calls;  // every call but Read, Write, DeviceFor
                                   // and IsDeviceLost
  std::vector<WriteCall> writes;
  int reads = 0;
  int calls_on_closed_ports = 0;  // any call with an id that is not open
  std::map<int, Port> ports;
  platform::SerialListener* notified_dialog = nullptr;
  unsigned event_mask = 0;
  unsigned event_flags = 0;
  bool error_pending = false;

  // The bytes of all writes, in order.
  std::vector<std::uint8_t> Sent() const;
  // Bytes (not line errors) waiting in the input queue.
  int Queued() const;
  // The open port with this name, or nullptr.
  Port* OpenPort(std::string_view name);
  // The id of the open port with this name, or -1.
  int IdOf(std::string_view name) const;
  // The names of the ports opened so far, in the order they were opened.
  std::vector<std::string> OpenedNames() const;
  // How many opened ports were closed again.
  int ClosedCount() const;
  void ClearCalls() { calls.clear(); }

 private:
  struct Item {
    std::uint8_t byte;
    bool line_error;
  };
  bool Check(int id);

  std::deque<Item> input_;
  std::map<std::string, int> open_results_;
  std::map<std::string, std::string> devices_;
  std::vector<std::string> lost_names_;
  std::set<int> lost_told_;
  int receive_threshold_ = 0;
  int next_id_ = 0;
};

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_FAKE_SERIAL_DRIVER_H_
