// SPDX-License-Identifier: GPL-3.0-or-later
// What the page code, transmit message, paging option and autodial editors
// share: the entry numbering of the keypad (0 is the tenth entry), the bit
// maps that say which entries are in use, the result of storing one row and
// the input messages the rows can give.
#ifndef MEMTREL_PAGING_PAGING_ROWS_H_
#define MEMTREL_PAGING_PAGING_ROWS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "document/radio_document.h"
#include "document/text.h"
#include "platform/message_box.h"

namespace memtrel {

// The entry number an accessor works on: 0 stands for 10 (the keypad's 0
// key); anything still outside 1..count gives 0, which reads nothing and
// writes nothing.
int PagingEntry(int k, int count);

// The flag of entry k (1-based, already checked) in the bit map at offset:
// the first entry is the most significant bit of the first byte.
bool MapBit(const RadioDocument& doc, std::size_t offset, int k);
void SetMapBit(RadioDocument& doc, std::size_t offset, int k, bool on);

// How a row of the dialogs shows entry k when 0 stands for 10: "1".."9", "0".
std::string KeypadRowLabel(int k);

// Why a row was refused (kNone: it was accepted).
enum class PagingMessage {
  kNone,
  kCodeNotThreeDigits,  // a page code or personal ID that is not 3 digits
  kPersonalIdBlank,     // an empty personal ID
  kTooManyDigits,       // an autodial number of more than 15 digits
  kInvalidDigit,        // an autodial number with a character not 0-9, A-F
  kNoSuchEntry,         // an entry number the table does not have
};

inline constexpr std::string_view kInputErrorCaption = "Input Error";

// The text of the message ("" for kNone). kNoSuchEntry is never given by a
// dialog, whose rows are all valid entries; it is for callers that take the
// number from the user.
std::string_view PagingMessageText(PagingMessage message);

// Shows the message as the dialogs do: caption "Input Error", stop icon, OK.
// Does nothing for kNone.
void ShowPagingMessage(platform::MessageBoxes& boxes, platform::Window* owner,
                       PagingMessage message);

// The outcome of storing one row: refused with a message, or accepted, in
// which case changed says whether any document byte differs afterwards.
struct RowResult {
  PagingMessage message = PagingMessage::kNone;
  bool changed = false;

  bool accepted() const { return message == PagingMessage::kNone; }
};

// The outcome of storing every row of a dialog, as its OK does: the rows are
// stored in order and the first one refused stops it, with its message and
// its row (what the dialog's own row numbering says: see each dialog).
struct RowsResult {
  PagingMessage message = PagingMessage::kNone;
  int row = 0;
  bool accepted() const { return message == PagingMessage::kNone; }
};

}  // namespace memtrel

#endif  // MEMTREL_PAGING_PAGING_ROWS_H_
