// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_platform.h"

#include <algorithm>
#include <cctype>

namespace memtrel::web {

using platform::ControlKind;

// Each table entry goes through At, so order() follows the table. A repeated id keeps its first
// place in the order and takes the later entry's kind, group and text.
WebDialog::WebDialog(std::span<const platform::ControlSpec> controls) {
  for (const platform::ControlSpec& declared : controls) {
    WebControl& control = At(declared.id);
    control.kind = declared.kind;
    control.group = std::string(declared.group);
    control.text = std::string(declared.text);
  }
}

// try_emplace default-constructs a WebControl only for a new id, and only then is the id appended,
// so order_ holds each id once.
WebControl& WebDialog::At(int id) {
  auto [it, made] = controls_.try_emplace(id);
  if (made) order_.push_back(id);
  return it->second;
}

// An unknown id reads as empty text and is not created, since this method is const.
std::string WebDialog::GetText(int id) const {
  auto it = controls_.find(id);
  if (it == controls_.end()) return {};
  const WebControl& control = it->second;
  // A drop-down list without typing reads as its selected item.
  if (control.kind == ControlKind::kDropList) {
    // A selection of -1 (after ListClear or ListDelete) or past the end reads as empty instead of
    // indexing out of range.
    if (control.selection < 0 ||
        control.selection >= static_cast<int>(control.items.size())) {
      return {};
    }
    return control.items[control.selection];
  }
  return control.text;
}

// For a combo, typing selects the item that matches exactly or clears the selection. With items
// {"A","B"}, "B" selects 1 and "C" selects -1. Other kinds keep their selection.
void WebDialog::SetText(int id, std::string_view text) {
  WebControl& control = At(id);
  control.text = std::string(text);
  if (control.kind == ControlKind::kCombo) {
    auto it = std::find(control.items.begin(), control.items.end(), text);
    control.selection = it == control.items.end()
                            ? -1
                            : static_cast<int>(it - control.items.begin());
  }
}

bool WebDialog::IsChecked(int id) const {
  auto it = controls_.find(id);
  return it != controls_.end() && it->second.checked;
}

// An id never made counts as enabled, as a new WebControl is, while IsChecked above counts it
// unchecked.
bool WebDialog::IsEnabled(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() || it->second.enabled;
}

// Clearing also drops the selection, so a drop list then reads as empty.
void WebDialog::ListClear(int id) {
  WebControl& control = At(id);
  control.items.clear();
  control.selection = -1;
}

// The new item is last, so its index is the old count.
int WebDialog::ListAdd(int id, std::string_view text) {
  WebControl& control = At(id);
  control.items.emplace_back(text);
  return static_cast<int>(control.items.size()) - 1;
}

int WebDialog::ListInsert(int id, int index, std::string_view text) {
  WebControl& control = At(id);
  // An index outside 0..count appends instead. With three items, index 7 inserts at 3 and returns
  // 3.
  if (index < 0 || index > static_cast<int>(control.items.size())) {
    index = static_cast<int>(control.items.size());
  }
  control.items.insert(control.items.begin() + index, std::string(text));
  // Inserting never selects; a selection at or below moves down with its row.
  if (control.selection >= index) ++control.selection;
  // Returns the index actually used, which may differ from the one asked for.
  return index;
}

void WebDialog::ListDelete(int id, int index) {
  WebControl& control = At(id);
  // Out-of-range indexes change nothing.
  if (index < 0 || index >= static_cast<int>(control.items.size())) return;
  control.items.erase(control.items.begin() + index);
  // Deleting the selected row leaves no selection.
  if (control.selection == index) {
    control.selection = -1;
  } else if (control.selection > index) {
    // Rows below the deleted one shift up: with selection 4, deleting row 2 leaves selection 3.
    --control.selection;
  }
}

int WebDialog::ListCount(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? 0 : static_cast<int>(it->second.items.size());
}

std::string WebDialog::ListItemText(int id, int index) const {
  auto it = controls_.find(id);
  if (it == controls_.end() || index < 0 ||
      index >= static_cast<int>(it->second.items.size())) {
    return {};
  }
  return it->second.items[index];
}

int WebDialog::ListSelection(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? -1 : it->second.selection;
}

// Any out-of-range index, -1 included, clears the selection. Only a combo copies the chosen item
// into its text, because GetText of a drop list reads the item directly.
void WebDialog::ListSelect(int id, int index) {
  WebControl& control = At(id);
  if (index < 0 || index >= static_cast<int>(control.items.size())) {
    control.selection = -1;
    return;
  }
  control.selection = index;
  if (control.kind == ControlKind::kCombo) control.text = control.items[index];
}

platform::Answer WebUi::ShowMessage(platform::Window* /*owner*/,
                                    std::string_view text,
                                    std::string_view caption,
                                    platform::Icon icon,
                                    platform::Buttons buttons) {
  // An installed handler's answer is returned as is.
  if (handler_) return handler_(text, caption, icon, buttons);
  // Nobody to ask: the answer that changes nothing.
  switch (buttons) {
    // With no handler: OK for an OK box, No for Yes/No, Cancel for every other set of buttons.
    case platform::Buttons::kOk:
      return platform::Answer::kOk;
    case platform::Buttons::kYesNo:
      return platform::Answer::kNo;
    default:
      return platform::Answer::kCancel;
  }
}

// Section and key are joined by a newline, then lowercased byte by byte with std::tolower.
// "Port"/"Baud" and "PORT"/"baud" therefore share one value.
std::string WebProfile::Key(std::string_view section, std::string_view key) {
  std::string text = std::string(section) + '\n' + std::string(key);
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return text;
}

std::optional<std::string> WebProfile::Get(std::string_view section,
                                           std::string_view key) const {
  auto it = values_.find(Key(section, key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool WebProfile::Write(std::string_view section, std::string_view key,
                       std::string_view value) {
  // Overwrites any earlier value and always reports success.
  values_[Key(section, key)] = std::string(value);
  return true;
}

void WebSerialDriver::Receive(std::span<const std::uint8_t> bytes) {
  // Bytes arriving while closed or lost are dropped.
  if (!open_ || lost_) return;
  input_.insert(input_.end(), bytes.begin(), bytes.end());
  // Each Receive posts again while the queue holds at least the threshold, so several wake-ups can
  // arrive before one Read drains it.
  if (listener_ != nullptr &&
      static_cast<int>(input_.size()) >= receive_threshold_) {
    listener_->PostSerialNotification(platform::kSerialReceive);
  }
}

// The flag feeds GetError and the event bit feeds GetEventMask. A wake-up is posted only if
// SetEventMask asked for line errors.
void WebSerialDriver::LineError() {
  if (!open_ || lost_) return;
  error_ = true;
  events_ |= platform::kEventLineError;
  if (listener_ != nullptr && (event_mask_ & platform::kEventLineError) != 0) {
    listener_->PostSerialNotification(platform::kSerialEvent);
  }
}

std::vector<std::uint8_t> WebSerialDriver::TakeWritten() {
  std::vector<std::uint8_t> bytes;
  // Swapping hands over all pending output and leaves output_ empty, so each byte is taken once.
  bytes.swap(output_);
  return bytes;
}

int WebSerialDriver::Open(std::string_view name, int /*input_queue*/,
                          int /*output_queue*/) {
  // Only this one name opens; the queue sizes are ignored. Opening clears lost_ and both queues.
  if (name != "COM1") return platform::kOpenInUse;
  if (open_) return platform::kOpenAlreadyOpen;
  open_ = true;
  lost_ = false;
  input_.clear();
  output_.clear();
  return 0;
}

bool WebSerialDriver::GetState(int /*id*/, platform::LineState& state) {
  // The state is stored or copied even while closed; the result says only whether the port is
  // open.
  state = state_;
  return open_;
}

bool WebSerialDriver::SetState(int /*id*/, const platform::LineState& state) {
  state_ = state;
  return open_;
}

// Drops the listener and unread input, but leaves output_ for TakeWritten.
void WebSerialDriver::Close(int /*id*/) {
  open_ = false;
  listener_ = nullptr;
  input_.clear();
}

void WebSerialDriver::Flush(int /*id*/, platform::Queue queue) {
  if (queue == platform::Queue::kReceive) {
    input_.clear();
  } else {
    output_.clear();
  }
}

int WebSerialDriver::GetError(int /*id*/) {
  // Reading clears the flag: a second call returns 0 until the next LineError.
  const bool error = error_;
  error_ = false;
  return error ? 1 : 0;
}

// Returns and clears only the bits asked for. Events 0b101 with mask 0b001 return 0b001 and leave
// 0b100.
unsigned WebSerialDriver::GetEventMask(int /*id*/, unsigned mask) {
  const unsigned events = events_ & mask;
  events_ &= ~mask;
  return events;
}

bool WebSerialDriver::EnableNotification(int /*id*/,
                                         platform::SerialListener* listener,
                                         int receive_threshold,
                                         int /*transmit_threshold*/) {
  // While closed or lost, only removing the listener succeeds, and nothing is stored.
  if (!open_ || lost_) return listener == nullptr;
  listener_ = listener;
  // A threshold below 1 becomes 1, so any byte can wake the listener.
  receive_threshold_ = std::max(1, receive_threshold);
  return true;
}

int WebSerialDriver::Read(int /*id*/, std::uint8_t* buffer, int n) {
  if (!open_ || lost_) return 0;
  // Reads the oldest bytes first, at most n, and removes them from the queue.
  const int count = std::min(n, static_cast<int>(input_.size()));
  std::copy_n(input_.begin(), count, buffer);
  input_.erase(input_.begin(), input_.begin() + count);
  return count;
}

int WebSerialDriver::Write(int /*id*/, const std::uint8_t* buffer, int n) {
  // Accepts all n bytes at once, or -1 while closed or lost.
  if (!open_ || lost_) return -1;
  output_.insert(output_.end(), buffer, buffer + n);
  return n;
}

}  // namespace memtrel::web
