// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_driver.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace memtrel::platform {

namespace {

// Commas split and spaces are dropped everywhere, so "9600, N" gives "9600" and "N". Tabs are
// kept. Empty text gives one empty field, and a trailing comma gives an empty last field.
std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  std::string current;
  for (char c : text) {
    if (c == ',') {
      fields.push_back(current);
      current.clear();
    } else if (c != ' ') {
      current.push_back(c);
    }
  }
  fields.push_back(current);
  return fields;
}

bool ToInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be read, so "96x" fails. A number too large for int fails through ec.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

bool ParseLineSettings(std::string_view settings, LineState& state) {
  // "baud,parity,data,stop", optionally behind a "COMn:" prefix.
  if (auto colon = settings.find(':'); colon != std::string_view::npos) {
    // Everything up to and including the first colon is dropped: "COM1:9600,N,8,2" becomes
    // "9600,N,8,2".
    settings.remove_prefix(colon + 1);
  }
  std::vector<std::string> fields = SplitFields(settings);
  if (fields.size() != 4) return false;
  // The checks work on a copy, so any failure leaves state untouched. The members that are not
  // parsed (binary, RTS, DTR, flow control) keep the caller's values.
  LineState parsed = state;
  if (!ToInt(fields[0], parsed.baud) || parsed.baud <= 0) return false;
  if (fields[1].size() != 1) return false;
  // The parity letter is read case-insensitively: "n", "o" and "e" are accepted.
  switch (std::toupper(static_cast<unsigned char>(fields[1][0]))) {
    case 'N':
      parsed.parity = Parity::kNone;
      break;
    case 'O':
      parsed.parity = Parity::kOdd;
      break;
    case 'E':
      parsed.parity = Parity::kEven;
      break;
    default:
      return false;
  }
  // Data bits must be 5..8 and stop bits 1 or 2; "1.5" fails to parse as an int.
  if (!ToInt(fields[2], parsed.data_bits) || parsed.data_bits < 5 ||
      parsed.data_bits > 8) {
    return false;
  }
  if (!ToInt(fields[3], parsed.stop_bits) ||
      (parsed.stop_bits != 1 && parsed.stop_bits != 2)) {
    return false;
  }
  state = parsed;
  return true;
}

}  // namespace memtrel::platform
