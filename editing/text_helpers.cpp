// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/text_helpers.h"

#include "document/radio_document.h"
#include "document/text.h"

namespace memtrel {

std::string AlphaTableText(std::string_view typed) {
  // The text is cut to one byte fewer than a name record holds.
  return AsWindows1252Field(typed, kAlphaRecordSize - 1);
}

int ParseUnsigned16(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  // Only spaces are trimmed, not tabs. Blank text gives 0, just as "0" does, and a sign such as
  // "+5" also gives 0.
  if (begin == end) return 0;
  long value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // The check runs after each digit, so value never passes 655359. "65535" gives 65535 and
    // "65536" gives 0.
    if (value > 65535) return 0;
  }
  return static_cast<int>(value);
}

}  // namespace memtrel
