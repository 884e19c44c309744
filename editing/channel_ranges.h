// SPDX-License-Identifier: GPL-3.0-or-later
// Many channels at once, free of any dialog: a range of ordinary channels
// first..last, and what the list does with it (sort, clear, delete, move,
// copy, cut, paste). The band-edge channels L1, L2, U1 and U2 are never part
// of a range and never move or change here. Everything a channel has travels
// with it: its record, its programmed, scan and shown bits, its radio alpha
// bit and field in A/N mode, its name and its comment.
//
// Each operation checks its range first and changes nothing when it refuses;
// its outcome names the refusal, where the channels are now and the undo
// step the change makes ("Sort 1-40 by frequency", "Delete 12-20"). The
// window, memtrel and the page call these.
#ifndef MEMTREL_EDITING_CHANNEL_RANGES_H_
#define MEMTREL_EDITING_CHANNEL_RANGES_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "document/radio_document.h"
#include "editing/channel_clipboard.h"
#include "editing/channel_editor.h"

namespace memtrel {

// Channels first..last; one channel when first == last.
struct ChannelRange {
  int first = 0;
  int last = 0;
  int Size() const { return last - first + 1; }
  bool operator==(const ChannelRange&) const = default;
};

// Why a range operation changed nothing.
enum class RangeRefusal {
  kNone,
  kOutside,      // a channel the document's channel mode does not have
  kBandEdge,     // L1, L2, U1 or U2
  kReversed,     // first above last
  kMoveOutside,  // the moved block would leave the ordinary channels
};

// Every ordinary channel: 1..146, or 1..71 in A/N mode.
ChannelRange AllOrdinaryChannels(const RadioDocument& doc);

// "12-20", or "12" for a single channel.
std::string FormatChannelRange(ChannelRange range);

// Reads a range as typed: "12-20", "12" (a single channel), with channel
// labels ("140-L1") resolved against doc's channel mode. The range is
// returned as read, unchecked (CheckChannelRange says whether it is one);
// nothing when the text names no channels.
std::optional<ChannelRange> ParseChannelRange(const RadioDocument& doc,
                                              std::string_view text);
// One channel as typed: a number or a label ("L1"); nothing when the text
// names no channel. Numbers are taken as they stand, even out of range.
std::optional<int> ParseChannelNumber(const RadioDocument& doc,
                                      std::string_view text);

// kNone when first..last are ordinary channels of doc with first <= last.
RangeRefusal CheckChannelRange(const RadioDocument& doc, ChannelRange range);
// Why the range is refused, in the words an operation's outcome uses; ""
// when it is a range of doc.
std::string ChannelRangeProblem(const RadioDocument& doc, ChannelRange range);

// What an operation did.
struct RangeOutcome {
  RangeRefusal refusal = RangeRefusal::kNone;
  // Why nothing changed, in a sentence; empty when done.
  std::string message;
  // Where the operation's channels are now: the range itself, the moved
  // block at its new place, the channels a paste wrote.
  ChannelRange placed;
  // The undo step's name ("Move 12-20 to 30").
  std::string step;
  bool Done() const { return refusal == RangeRefusal::kNone; }
};

enum class SortKey { kFrequency, kName, kComment, kTone };
// The keys as the faces name them, in the order of SortKey.
inline constexpr std::array<std::string_view, 4> kSortKeyNames = {
    "frequency", "name", "comment", "tone"};

// Sorts the range by key: frequency (receive, then transmit), name or
// comment (without regard to case), or tone (channels with tone encode by
// tone). Programmed channels with a key come first, in the order asked;
// programmed channels without one (an empty name or comment, no tone
// encode) follow, then the empty channels, both in the order they had. The
// sort is stable.
RangeOutcome SortChannels(RadioDocument& doc, ChannelRange range, SortKey key,
                          bool descending);

// Empties every channel of the range.
RangeOutcome ClearChannels(RadioDocument& doc, ChannelRange range);

// Removes the range: the later ordinary channels move up by its size and as
// many empty channels are left at the end of the ordinary channels.
RangeOutcome DeleteChannels(RadioDocument& doc, ChannelRange range);

// Moves the range's channels to start at channel to; the channels between
// the old and the new place shift to make room, so nothing is lost. Refused
// when the block would not fit among the ordinary channels.
RangeOutcome MoveChannels(RadioDocument& doc, ChannelRange range, int to);
// By one place up (to first - 1) or down (to first + 1).
RangeOutcome MoveChannelsBy(RadioDocument& doc, ChannelRange range, bool up);

// Copy: the CSV rows the single-channel Copy writes, header first, of the
// programmed channels of the range; "" when none of them is programmed or
// the range is refused.
std::string CopyChannelRange(const RadioDocument& doc, ChannelRange range);

// Cut: the copy's text, then the range cleared (step "Cut 12-20").
RangeOutcome CutChannels(RadioDocument& doc, ChannelRange range,
                         std::string& text);

// Paste at ordinary channel at: the text's rows that pass the import's rules
// overwrite at, at + 1, ... up to the last ordinary channel; rows beyond it
// are refused and reported in paste.import. A read error or a text with no
// row to take changes nothing (paste.placed is 0, outcome still kNone: the
// import's report says why).
RangeOutcome PasteChannelRange(RadioDocument& doc, int at,
                               std::string_view text,
                               const FrequencyRules& rules,
                               ChannelPaste& paste);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CHANNEL_RANGES_H_
