// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fakes/fake_serial_driver.h"

#include <algorithm>

namespace memtrel::fakes {

namespace {

// Gives lowercase hex without leading zeros. The do-loop yields "0x0" for zero. For 257 the digits
// come out as 1, 0, 1, giving "0x101".
std::string Hex(unsigned value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + text;
}

}  // namespace

// A call with an unknown or closed id is counted here and then failed, so each driver method
// ignores such calls apart from this count.
bool FakeSerialDriver::Check(int id) {
  auto it = ports.find(id);
  if (it != ports.end() && it->second.open) return true;
  ++calls_on_closed_ports;
  return false;
}

int FakeSerialDriver::Open(std::string_view name, int input_queue,
                           int output_queue) {
  std::string key(name);
  calls.push_back("Open " + key + " " + std::to_string(input_queue) + " " +
                  std::to_string(output_queue));
  auto scripted = open_results_.find(key);
  // A scripted negative result is returned before any other check. A scripted non-negative value
  // falls through to the usual checks and a fresh id.
  if (scripted != open_results_.end() && scripted->second < 0) {
    return scripted->second;
  }
  // A second open of a name that is still open fails, so at most one open port carries each name.
  if (IdOf(name) >= 0) return platform::kOpenAlreadyOpen;
  // Names stay in lost_names_ for good. While the flag is set, every later open of a name that was
  // ever lost fails.
  if (opens_fail_after_loss && std::find(lost_names_.begin(), lost_names_.end(),
                                         key) != lost_names_.end()) {
    return platform::kOpenInUse;
  }
  // Ids count up from 0 and are never reused. Closed ports stay in ports, which OpenedNames and
  // ClosedCount rely on.
  int id = next_id_++;
  ports[id] = Port{key, fresh_state, true};
  return id;
}

bool FakeSerialDriver::GetState(int id, platform::LineState& state) {
  calls.push_back("GetState");
  if (!Check(id)) return false;
  state = ports[id].state;
  return true;
}

bool FakeSerialDriver::SetState(int id, const platform::LineState& state) {
  calls.push_back("SetState");
  if (!Check(id)) return false;
  ports[id].state = state;
  return true;
}

void FakeSerialDriver::Close(int id) {
  calls.push_back("Close");
  if (!Check(id)) return;
  ports[id].open = false;
  // Closing any port stops notifications to the dialog, whichever port turned them on.
  notified_dialog = nullptr;
}

void FakeSerialDriver::Flush(int id, platform::Queue queue) {
  calls.push_back(queue == platform::Queue::kTransmit ? "Flush transmit"
                                                      : "Flush receive");
  if (!Check(id)) return;
  // All ports share one input queue, so a receive flush empties it for every port; a transmit
  // flush only records the call.
  if (queue == platform::Queue::kReceive) input_.clear();
}

int FakeSerialDriver::GetError(int id) {
  calls.push_back("GetError");
  if (!Check(id)) return 0;
  if (ports[id].lost) {
    // Told once, as the real driver does; the port stays dead.
    if (lost_told_.count(id) != 0) return 0;
    lost_told_.insert(id);
    return 0x0100;
  }
  // error_pending is shared by all ports and cleared by the first read on a live port. After a
  // LineError the next GetError gives 0x0008, and the one after gives 0.
  int error = error_pending ? 0x0008 : 0;  // a framing error
  error_pending = false;
  return error;
}

void FakeSerialDriver::SetEventMask(int id, unsigned mask) {
  calls.push_back("SetEventMask " + Hex(mask));
  if (!Check(id)) return;
  event_mask = mask;
}

unsigned FakeSerialDriver::GetEventMask(int id, unsigned mask) {
  calls.push_back("GetEventMask " + Hex(mask));
  if (!Check(id)) return 0;
  // Only the bits asked for are reported and cleared. With event_flags 0x5 and mask 0x1 this
  // returns 0x1 and leaves 0x4.
  unsigned flags = event_flags & mask;
  event_flags &= ~mask;
  return flags;
}

bool FakeSerialDriver::EnableNotification(int id,
                                          platform::SerialListener* dialog,
                                          int receive_threshold,
                                          int transmit_threshold) {
  calls.push_back(std::string(dialog ? "Notify on " : "Notify off ") +
                  std::to_string(receive_threshold) + " " +
                  std::to_string(transmit_threshold));
  if (!Check(id)) return false;
  // Turning notifications off works even on a lost port. Turning them on is refused on a lost port
  // or while refuse_notifications is set, and a refusal keeps the previous dialog.
  if (dialog != nullptr && (refuse_notifications || ports[id].lost)) {
    return false;
  }
  notified_dialog = dialog;
  // Only the receive threshold is kept; Receive compares the queued bytes with it.
  receive_threshold_ = receive_threshold;
  return true;
}

int FakeSerialDriver::Read(int id, std::uint8_t* buffer, int n) {
  ++reads;
  if (!Check(id)) return -1;
  if (ports[id].lost) return 0;
  // An error at the head comes out alone as -1, and bytes queued before it come out first.
  // Receive({1,2}), then LineError(), then Receive({3}), followed by reads of 10, give 2 bytes,
  // then -1, then the byte 3.
  if (!input_.empty() && input_.front().line_error) {
    input_.pop_front();
    return -1;
  }
  int count = 0;
  while (count < n && !input_.empty() && !input_.front().line_error) {
    buffer[count++] = input_.front().byte;
    input_.pop_front();
  }
  return count;
}

int FakeSerialDriver::Write(int id, const std::uint8_t* buffer, int n) {
  if (!Check(id) || ports[id].lost) return -1;
  // Each accepted write is kept with the current tick, so tests can group bytes by timer tick;
  // Sent joins them all in order.
  writes.push_back({std::vector<std::uint8_t>(buffer, buffer + n), tick});
  return n;
}

bool FakeSerialDriver::IsDeviceLost(int id) {
  auto it = ports.find(id);
  // This is false for a closed port even if its device was lost, so loss shows only while the port
  // stays open.
  return it != ports.end() && it->second.open && it->second.lost;
}

void FakeSerialDriver::LoseDevice(std::string_view name) {
  const int id = IdOf(name);
  // The name is recorded even when no port is open under it, so opens_fail_after_loss also blocks
  // a name that is opened only later.
  lost_names_.emplace_back(name);
  if (id < 0) return;
  ports[id].lost = true;
  // Pending input is dropped. The line-error event is raised only when the event mask holds it,
  // and posted only while a dialog is being notified.
  input_.clear();
  if (event_mask & platform::kEventLineError) {
    event_flags |= platform::kEventLineError;
    if (notified_dialog != nullptr) {
      notified_dialog->PostSerialNotification(platform::kSerialEvent);
    }
  }
}

std::string FakeSerialDriver::DeviceFor(std::string_view name) const {
  auto it = devices_.find(std::string(name));
  return it == devices_.end() ? std::string() : it->second;
}

void FakeSerialDriver::SetOpenResult(std::string_view name, int result) {
  open_results_[std::string(name)] = result;
}

void FakeSerialDriver::SetDevice(std::string_view name,
                                 std::string_view device) {
  devices_[std::string(name)] = std::string(device);
}

void FakeSerialDriver::Receive(const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t byte : bytes) input_.push_back({byte, false});
  // A notification is posted on every Receive that leaves the queue at or above the threshold, not
  // only when the threshold is crossed. With a threshold of 0 none is posted.
  if (notified_dialog != nullptr && receive_threshold_ > 0 &&
      Queued() >= receive_threshold_) {
    notified_dialog->PostSerialNotification(platform::kSerialReceive);
  }
}

void FakeSerialDriver::LineError() {
  input_.push_back({0, true});
  error_pending = true;
  if (event_mask & platform::kEventLineError) {
    event_flags |= platform::kEventLineError;
    if (notified_dialog != nullptr) {
      notified_dialog->PostSerialNotification(platform::kSerialEvent);
    }
  }
}

std::vector<std::uint8_t> FakeSerialDriver::Sent() const {
  std::vector<std::uint8_t> sent;
  for (const WriteCall& write : writes) {
    sent.insert(sent.end(), write.bytes.begin(), write.bytes.end());
  }
  return sent;
}

int FakeSerialDriver::Queued() const {
  // Line-error markers are not counted: two bytes followed by an error give 2.
  return static_cast<int>(
      std::count_if(input_.begin(), input_.end(),
                    [](const Item& i) { return !i.line_error; }));
}

FakeSerialDriver::Port* FakeSerialDriver::OpenPort(std::string_view name) {
  int id = IdOf(name);
  // This points into ports; later insertions into the std::map do not invalidate it.
  return id < 0 ? nullptr : &ports[id];
}

int FakeSerialDriver::IdOf(std::string_view name) const {
  for (const auto& [id, port] : ports) {
    if (port.open && port.name == name) return id;
  }
  return -1;
}

std::vector<std::string> FakeSerialDriver::OpenedNames() const {
  std::vector<std::string> names;
  // Closed ports are listed too. Ids only grow, so the map's id order is the order of opening.
  for (const auto& [id, port] : ports) names.push_back(port.name);
  return names;
}

int FakeSerialDriver::ClosedCount() const {
  int closed = 0;
  for (const auto& [id, port] : ports) closed += port.open ? 0 : 1;
  return closed;
}

}  // namespace memtrel::fakes
