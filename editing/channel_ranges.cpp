// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/channel_ranges.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "document/channels.h"
#include "document/text.h"
#include "editing/channel_list.h"

namespace memtrel {

namespace {

// The band-edge channels are the last four of the channel count. ParseChannelNumber tries their
// labels from count - 3 up to count.
constexpr int kBandEdgeChannels = 4;

// Band-edge means above LastOrdinaryChannel and at most GetChannelCount. A number past the count
// is therefore not band-edge: CheckChannelRange reports it as outside first.
bool IsBandEdge(const RadioDocument& doc, int k) {
  return k > LastOrdinaryChannel(doc) && k <= GetChannelCount(doc);
}

// Leaves placed and step empty, so Done() is false and only the refusal and its sentence tell the
// caller what happened.
RangeOutcome Refused(RangeRefusal refusal, std::string message) {
  RangeOutcome outcome;
  outcome.refusal = refusal;
  outcome.message = std::move(message);
  return outcome;
}

// With 146 ordinary channels this gives "the ordinary channels are 1-146".
std::string OrdinaryChannelsText(const RadioDocument& doc) {
  return "the ordinary channels are 1-" +
         std::to_string(LastOrdinaryChannel(doc));
}

// The check of a range as an outcome with its message.
RangeOutcome Checked(const RadioDocument& doc, ChannelRange range) {
  // Turns CheckChannelRange's verdict into a sentence. On success placed is the range itself,
  // which sort, clear and delete report unchanged.
  const RangeRefusal refusal = CheckChannelRange(doc, range);
  switch (refusal) {
    case RangeRefusal::kNone:
      break;
    case RangeRefusal::kOutside: {
      // Names the end that failed: first when it is not a valid channel, else last. So 0-5 names
      // 0, and 5-999 names 999.
      const int k = IsValidChannel(doc, range.first) ? range.last : range.first;
      return Refused(refusal, "There is no channel " + std::to_string(k) +
                                  " in this channel mode: " +
                                  OrdinaryChannelsText(doc) + ".");
    }
    case RangeRefusal::kBandEdge: {
      // Names first when it is band-edge, else last.
      const int k = IsBandEdge(doc, range.first) ? range.first : range.last;
      return Refused(refusal, "The band-edge channel " +
                                  GetChannelLabel(doc, k) +
                                  " cannot be part of a range: " +
                                  OrdinaryChannelsText(doc) + ".");
    }
    case RangeRefusal::kReversed:
      return Refused(refusal, "The range " + std::to_string(range.first) +
                                  "-" + std::to_string(range.last) +
                                  " is reversed: give its lower channel "
                                  "first.");
    // CheckChannelRange never returns kMoveOutside. Only MoveChannels makes that refusal, after
    // this check has passed.
    case RangeRefusal::kMoveOutside:
      break;
  }
  RangeOutcome outcome;
  outcome.placed = range;
  return outcome;
}

// Writes the channels of source named by order into first, first + 1, ...
void PlaceInOrder(RadioDocument& doc, const RadioDocument& source, int first,
                  const std::vector<int>& order) {
  // order[i] is the source channel for first + i. An entry equal to its target is already in place
  // and is not copied. Source must be a separate snapshot, because each write overwrites a channel
  // that a later entry may still have to read.
  int k = first;
  for (const int from : order) {
    if (from != k) CopyChannelFrom(doc, k, source, from);
    ++k;
  }
}

// ---- Sorting ----

// A channel's place in the sort: its group (0 keyed, 1 programmed without
// a key, 2 empty), then its key.
struct SortEntry {
  int group = 0;
  std::int32_t number = 0;   // receive kHz, or the tone index
  std::int32_t number2 = 0;  // transmit kHz
  std::string text;          // the name or comment, lower-cased
  int channel = 0;
};

SortEntry EntryOf(const RadioDocument& doc, int k, SortKey key) {
  SortEntry entry;
  entry.channel = k;
  // Unprogrammed channels go to group 2 with no key, so they keep their old order at the end in
  // either direction.
  if (!IsChannelProgrammed(doc, k)) {
    entry.group = 2;
    return entry;
  }
  const std::uint8_t* record = GetChannelRecord(doc, k);
  switch (key) {
    case SortKey::kFrequency:
      // Only the frequency key fills number2, so receive decides first and transmit breaks ties.
      entry.number = GetReceiveKhz(record);
      entry.number2 = GetTransmitKhz(doc, record);
      break;
    case SortKey::kName:
    case SortKey::kComment:
      entry.text = ToLowerAscii(key == SortKey::kName
                                    ? GetChannelAlphaText(doc, k)
                                    : GetChannelComment(doc, k));
      // A programmed channel with an empty name or comment drops to group 1, after the keyed ones.
      if (entry.text.empty()) entry.group = 1;
      break;
    case SortKey::kTone:
      // Tone encode is bit 0x40 of byte 0; the tone table runs upwards, so
      // the index orders by tone.
      if ((record[0] & 0x40) == 0) entry.group = 1;
      entry.number = GetToneIndex(record);
      break;
  }
  return entry;
}

// Whether a's key comes before b's (both keyed).
bool KeyBefore(const SortEntry& a, const SortEntry& b) {
  // Name and comment leave both numbers at 0, so only the text decides. Tone leaves number2 and
  // text empty, so only the index decides.
  if (a.number != b.number) return a.number < b.number;
  if (a.number2 != b.number2) return a.number2 < b.number2;
  return a.text < b.text;
}

// Gives e.g. "Delete 12-20", or "Clear 7" for one channel.
std::string RangeStep(std::string_view verb, ChannelRange range) {
  return std::string(verb) + " " + FormatChannelRange(range);
}

}  // namespace

ChannelRange AllOrdinaryChannels(const RadioDocument& doc) {
  // The band-edge channels above LastOrdinaryChannel are never included.
  return {1, LastOrdinaryChannel(doc)};
}

std::string FormatChannelRange(ChannelRange range) {
  // {12, 12} gives "12"; {12, 20} gives "12-20".
  if (range.first == range.last) return std::to_string(range.first);
  return std::to_string(range.first) + "-" + std::to_string(range.last);
}

std::optional<int> ParseChannelNumber(const RadioDocument& doc,
                                      std::string_view text) {
  // Lower-casing both sides lets "l1" find the channel labelled L1.
  const std::string lower = ToLowerAscii(text);
  // from_chars would take a sign, which no channel has.
  if (lower.empty() || lower[0] == '-') return std::nullopt;
  const int count = GetChannelCount(doc);
  // Labels are tried before numbers.
  for (int k = count - kBandEdgeChannels + 1; k <= count; ++k) {
    if (lower == ToLowerAscii(GetChannelLabel(doc, k))) return k;
  }
  int number = 0;
  const auto [end, error] =
      std::from_chars(lower.data(), lower.data() + lower.size(), number);
  // The whole text must be digits. "12a" and "1 2" give nothing, while "999" gives 999 even when
  // no such channel exists.
  if (error != std::errc() || end != lower.data() + lower.size()) {
    return std::nullopt;
  }
  return number;
}

std::optional<ChannelRange> ParseChannelRange(const RadioDocument& doc,
                                              std::string_view text) {
  // A leading '-' would be a sign, which no channel has.
  const std::size_t dash = text.find('-', 1);
  // The search starts at index 1, so a dash in the first place stays in first_text, where
  // ParseChannelNumber rejects it. "140-L1" splits into "140" and "L1". "12" has no dash and gives
  // 12-12. "12-" fails on its empty last part.
  const std::string_view first_text = text.substr(0, dash);
  const std::optional<int> first = ParseChannelNumber(doc, first_text);
  if (!first) return std::nullopt;
  if (dash == std::string_view::npos) return ChannelRange{*first, *first};
  const std::optional<int> last =
      ParseChannelNumber(doc, text.substr(dash + 1));
  if (!last) return std::nullopt;
  return ChannelRange{*first, *last};
}

RangeRefusal CheckChannelRange(const RadioDocument& doc, ChannelRange range) {
  // Both ends are checked for validity before either is checked for band-edge, and order comes
  // last. So 0-L1 is kOutside, and 20-L1 is kBandEdge rather than kReversed.
  for (const int k : {range.first, range.last}) {
    if (!IsValidChannel(doc, k)) return RangeRefusal::kOutside;
  }
  for (const int k : {range.first, range.last}) {
    if (IsBandEdge(doc, k)) return RangeRefusal::kBandEdge;
  }
  if (range.first > range.last) return RangeRefusal::kReversed;
  return RangeRefusal::kNone;
}

std::string ChannelRangeProblem(const RadioDocument& doc, ChannelRange range) {
  return Checked(doc, range).message;
}

RangeOutcome SortChannels(RadioDocument& doc, ChannelRange range, SortKey key,
                          bool descending) {
  // Nothing is written before the check passes, so a refused sort leaves doc as it was.
  RangeOutcome outcome = Checked(doc, range);
  if (!outcome.Done()) return outcome;
  // Example step: "Sort 1-40 by name, descending".
  outcome.step = RangeStep("Sort", range) + " by " +
                 std::string(kSortKeyNames[static_cast<int>(key)]) +
                 (descending ? ", descending" : "");

  std::vector<SortEntry> entries;
  entries.reserve(static_cast<std::size_t>(range.Size()));
  // Every entry is read from doc before any channel is written.
  for (int k = range.first; k <= range.last; ++k) {
    entries.push_back(EntryOf(doc, k, key));
  }
  // Groups compare first in both directions, so descending reverses only the keyed channels.
  // Within groups 1 and 2 the comparator is false both ways, and stable_sort keeps their order. By
  // name, 1 (no name), 2 "b", 3 (empty), 4 "a" becomes 4, 2, 1, 3.
  std::stable_sort(entries.begin(), entries.end(),
                   [descending](const SortEntry& a, const SortEntry& b) {
                     if (a.group != b.group) return a.group < b.group;
                     if (a.group != 0) return false;
                     return descending ? KeyBefore(b, a) : KeyBefore(a, b);
                   });
  std::vector<int> order;
  order.reserve(entries.size());
  for (const SortEntry& entry : entries) order.push_back(entry.channel);
  // PlaceInOrder reads this unchanged copy while it overwrites doc.
  const RadioDocument source = doc;
  PlaceInOrder(doc, source, range.first, order);
  return outcome;
}

RangeOutcome ClearChannels(RadioDocument& doc, ChannelRange range) {
  RangeOutcome outcome = Checked(doc, range);
  if (!outcome.Done()) return outcome;
  outcome.step = RangeStep("Clear", range);
  // The check has already excluded band-edge channels, so only ordinary channels are cleared.
  for (int k = range.first; k <= range.last; ++k) ClearListChannel(doc, k);
  return outcome;
}

RangeOutcome DeleteChannels(RadioDocument& doc, ChannelRange range) {
  RangeOutcome outcome = Checked(doc, range);
  if (!outcome.Done()) return outcome;
  outcome.step = RangeStep("Delete", range);
  // Channels shift only up to the last ordinary channel, so band-edge channels above it stay where
  // they are.
  const int last = LastOrdinaryChannel(doc);
  const int size = range.Size();
  // Upwards, so that each channel is read before it is overwritten.
  for (int k = range.first; k + size <= last; ++k) {
    CopyChannel(doc, k, k + size);
  }
  // With last 146, deleting 12-20 (size 9) copies 21..146 to 12..137, then clears 138..146. The
  // max starts the clearing at the range itself when it ends near the last channel: deleting
  // 140-146 copies nothing and clears 140..146.
  for (int k = std::max(range.first, last - size + 1); k <= last; ++k) {
    ClearChannel(doc, k);
  }
  return outcome;
}

RangeOutcome MoveChannels(RadioDocument& doc, ChannelRange range, int to) {
  RangeOutcome outcome = Checked(doc, range);
  if (!outcome.Done()) return outcome;
  const int last = LastOrdinaryChannel(doc);
  // The block keeps its size at its new place.
  const ChannelRange moved{to, to + range.Size() - 1};
  // With last 146, moving 140-146 to 141 gives moved.last 147 and is refused. Moving to 0 is
  // refused as well.
  if (to < 1 || moved.last > last) {
    return Refused(RangeRefusal::kMoveOutside,
                   "Channels " + FormatChannelRange(range) +
                       " cannot move to start at " + std::to_string(to) +
                       ": they would leave the ordinary channels (1-" +
                       std::to_string(last) + ").");
  }
  outcome.placed = moved;
  outcome.step = RangeStep("Move", range) + " to " + std::to_string(to);
  // A move onto its own place changes nothing but still counts as done, with its step.
  if (to == range.first) return outcome;

  // The span from the lower of the two starts to the higher of the two ends
  // is rotated: the block, then the channels it passed (moving up), or the
  // channels it passed, then the block (moving down).
  std::vector<int> order;
  // Moving 12-20 to 30 gives moved 30-38, a span of 12..38 and the order 21..38, 12..20: channels
  // 12..29 take the old 21..38 and 30..38 take the old 12..20. Moving 12-20 to 5 gives a span of
  // 5..20 and the order 12..20, 5..11.
  const int span_first = std::min(range.first, to);
  const int span_last = std::max(range.last, moved.last);
  order.reserve(static_cast<std::size_t>(span_last - span_first + 1));
  const auto append = [&order](int from, int through) {
    for (int k = from; k <= through; ++k) order.push_back(k);
  };
  if (to < range.first) {
    append(range.first, range.last);
    append(to, range.first - 1);
  } else {
    append(range.last + 1, moved.last);
    append(range.first, range.last);
  }
  const RadioDocument source = doc;
  PlaceInOrder(doc, source, span_first, order);
  return outcome;
}

RangeOutcome MoveChannelsBy(RadioDocument& doc, ChannelRange range, bool up) {
  // Moving up from channel 1 asks for 0, and moving down at the last ordinary channel passes the
  // end. Both are refused with kMoveOutside.
  return MoveChannels(doc, range, up ? range.first - 1 : range.first + 1);
}

std::string CopyChannelRange(const RadioDocument& doc, ChannelRange range) {
  // CopyChannelsCsv gets bare numbers, so the range is checked here.
  if (CheckChannelRange(doc, range) != RangeRefusal::kNone) return {};
  return CopyChannelsCsv(doc, range.first, range.last);
}

RangeOutcome CutChannels(RadioDocument& doc, ChannelRange range,
                         std::string& text) {
  // The text is taken before the clear. On a refused range it is "", and ClearChannels refuses by
  // the same check, so nothing changes.
  text = CopyChannelRange(doc, range);
  RangeOutcome outcome = ClearChannels(doc, range);
  // Only a done clear is renamed from Clear to Cut.
  if (outcome.Done()) outcome.step = RangeStep("Cut", range);
  return outcome;
}

RangeOutcome PasteChannelRange(RadioDocument& doc, int at,
                               std::string_view text,
                               const FrequencyRules& rules,
                               ChannelPaste& paste) {
  // Reset first, so a refused start leaves paste empty with placed 0.
  paste = {};
  // Only the start channel is checked. How many rows fit after it is left to PasteChannelsCsv.
  RangeOutcome outcome = Checked(doc, {at, at});
  if (!outcome.Done()) return outcome;
  paste = PasteChannelsCsv(doc, at, text, rules);
  // When placed is 0, placed.last is one below first and step stays empty. The caller can tell
  // nothing was written even though Done() is true.
  outcome.placed = {paste.first, paste.first + paste.placed - 1};
  if (paste.placed > 0) {
    outcome.step = RangeStep("Paste", outcome.placed);
  }
  return outcome;
}

}  // namespace memtrel
