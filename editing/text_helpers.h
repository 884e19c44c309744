// SPDX-License-Identifier: GPL-3.0-or-later
// Small text helpers shared by the editing rules.
#ifndef MEMTREL_EDITING_TEXT_HELPERS_H_
#define MEMTREL_EDITING_TEXT_HELPERS_H_

#include <string>
#include <string_view>

#include "document/text.h"

namespace memtrel {

// A channel name as the name table keeps it: its first six characters as
// typed, one Windows-1252 byte each (a character it cannot hold, which the
// faces refuse before, would be a '?').
std::string AlphaTableText(std::string_view typed);

// A box's text read as an unsigned decimal number (spaces around it allowed);
// 0 when it is no number or above 65535.
int ParseUnsigned16(std::string_view text);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_TEXT_HELPERS_H_
