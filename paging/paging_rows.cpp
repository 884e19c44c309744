// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/paging_rows.h"

namespace memtrel {
// Keypad 0 means 10, and 0 is returned for any number outside 1..count; for example, (0, 12) gives
// 10, (11, 10) gives 0 and (-1, 12) gives 0.
int PagingEntry(int k, int count) {
  if (k == 0) k = 10;
  return k >= 1 && k <= count ? k : 0;
}

// Entries are packed most significant bit first, eight to a byte, so k = 1 is bit 0x80 of the
// first byte and k = 10 is bit 0x40 of the next; k must be at least 1.
bool MapBit(const RadioDocument& doc, std::size_t offset, int k) {
  const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> ((k - 1) % 8));
  return (doc.bytes[offset + static_cast<std::size_t>((k - 1) / 8)] & mask) !=
         0;
}

void SetMapBit(RadioDocument& doc, std::size_t offset, int k, bool on) {
  const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> ((k - 1) % 8));
  std::uint8_t& byte =
      doc.bytes[offset + static_cast<std::size_t>((k - 1) / 8)];
  // The bit is cleared first and then set again only when on is true, so the other seven bits are
  // never changed.
  byte = static_cast<std::uint8_t>(byte & ~mask);
  if (on) byte = static_cast<std::uint8_t>(byte | mask);
}

std::string KeypadRowLabel(int k) {
  return k == 10 ? std::string("0") : std::to_string(k);
}

std::string_view PagingMessageText(PagingMessage message) {
  switch (message) {
    case PagingMessage::kNone:
      return "";
    case PagingMessage::kCodeNotThreeDigits:
      return "Code Memory must be three digits";
    case PagingMessage::kPersonalIdBlank:
      return "Personal ID cannot be blank\nPlease enter three digits";
    case PagingMessage::kTooManyDigits:
      return "Too many digits in phone number\nPlease limit to 15 digits";
    case PagingMessage::kInvalidDigit:
      return "Invalid digit in number\nPlease use 0-9, A-F, # or *";
    case PagingMessage::kNoSuchEntry:
      return "No such memory";
  }
  return "";
}

// kNone shows nothing, which lets callers pass any result through without checking it first.
void ShowPagingMessage(platform::MessageBoxes& boxes, platform::Window* owner,
                       PagingMessage message) {
  if (message == PagingMessage::kNone) return;
  boxes.ShowMessage(owner, PagingMessageText(message), kInputErrorCaption,
                    platform::Icon::kStop, platform::Buttons::kOk);
}

}  // namespace memtrel
