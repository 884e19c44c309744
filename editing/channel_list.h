// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the memory channel list, free of any dialog: the list line of
// a channel and the list's operations on the document (move, clear, insert a
// blank channel, delete, the channel-1 rule of OK).
#ifndef MEMTREL_EDITING_CHANNEL_LIST_H_
#define MEMTREL_EDITING_CHANNEL_LIST_H_

#include <string>
#include <string_view>

#include "document/radio_document.h"

namespace memtrel {

// The offset marker of a channel with a separate transmit frequency.
inline constexpr std::string_view kSeparateTxMarker = "\xC2\xB1";  // ±

inline constexpr std::string_view kChannelOneRequiredText =
    "Memory channel 1 must always be programmed";
inline constexpr std::string_view kCancelListChangesText =
    "Cancel all changes to memory channels?";

// Channel k's line: the label alone for an unprogrammed channel, else label,
// frequency with offset marker, page, tone flags, skip, mask and radio alpha
// text, separated by tabs.
std::string FormatChannelListLine(const RadioDocument& doc, int k);

// Channel k's line in words, as a screen reader says a row of the channel
// list in place of its columns: "Channel 2: 147.300 MHz, plus offset, tone
// 100.0 encode, skipped, name HOME", or "Channel 3: empty". The same facts
// as the list line, in the same order; "" for a channel the document lacks.
std::string FormatChannelSpokenLine(const RadioDocument& doc, int k);

// The last ordinary channel: 146, or 71 in A/N mode.
int LastOrdinaryChannel(const RadioDocument& doc);

// Each operation returns false, changing nothing, when channel k is outside
// its range (the list then beeps).
// Swaps k with k - 1; needs 2 <= k <= count.
bool MoveChannelUp(RadioDocument& doc, int k);
// Swaps k with k + 1; needs 1 <= k <= count - 1.
bool MoveChannelDown(RadioDocument& doc, int k);
// Empties channel k; needs 1 <= k <= count.
bool ClearListChannel(RadioDocument& doc, int k);
// Removes ordinary channel k: the later ordinary channels move up by one and
// the last one becomes empty. Needs 1 <= k <= count - 4.
bool DeleteChannel(RadioDocument& doc, int k);
// Inserts an empty channel at ordinary channel k: k..count-5 move down by one
// and the last ordinary channel is lost. Needs 1 <= k <= count - 4.
bool InsertBlankChannel(RadioDocument& doc, int k);

// The question to ask before inserting a blank channel at k, or "" when none
// is needed (the last ordinary channel is empty, or k is out of range).
std::string InsertBlankQuestion(const RadioDocument& doc, int k);

// OK of the list: channel 1 must be programmed, whatever it was when the
// list opened. The list dialog and every command of memtrel that changes
// memory channels ask this one rule.
bool ChannelListCanClose(const RadioDocument& doc);

// The name of a change to the memory channels, as Undo shows it: "Edit
// Memory Channel 12" when channel 12 is the only channel that differs
// between before and after, else fallback (a move, a delete or an A/N
// switch touch several channels).
std::string ChannelChangeName(const RadioDocument& before,
                              const RadioDocument& after,
                              std::string_view fallback);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CHANNEL_LIST_H_
