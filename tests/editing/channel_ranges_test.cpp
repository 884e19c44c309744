// SPDX-License-Identifier: GPL-3.0-or-later
// Ranges of channels: sort, clear, delete, move, copy, cut and paste on the
// document, at both ends of the list, in both channel modes, with names,
// comments and the band-edge channels next to the range.
#include "editing/channel_ranges.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/settings.h"
#include "editing/channel_list.h"
#include "editing/csv_channels.h"
#include "tests/editing/editing_fixture.h"

namespace memtrel::editing_tests {
namespace {

// Everything a channel has, to tell where each channel went.
struct Fingerprint {
  // In A/N mode two record sizes are taken, so the radio alpha field that follows the record is
  // compared too.
  std::vector<std::uint8_t> record;  // with the radio alpha field in A/N mode
  bool programmed, scanned, visible, radio_alpha;
  std::string name, comment;
  // The defaulted operator compares every member, so any single difference fails the comparison.
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint FingerprintOf(const RadioDocument& doc, int k) {
  const std::uint8_t* record = GetChannelRecord(doc, k);
  const std::size_t size =
      IsAlphaNumericMode(doc) ? 2 * kChannelRecordSize : kChannelRecordSize;
  return {{record, record + size},
          IsChannelProgrammed(doc, k),
          IsChannelScanned(doc, k),
          IsChannelVisible(doc, k),
          HasRadioAlpha(doc, k),
          GetChannelAlphaText(doc, k),
          GetChannelComment(doc, k)};
}

// IsEmpty is stricter than an unprogrammed check: every flag must be off and the name and comment
// must both be empty.
bool IsEmpty(const RadioDocument& doc, int k) {
  return !IsChannelProgrammed(doc, k) && !IsChannelScanned(doc, k) &&
         !IsChannelVisible(doc, k) && !HasRadioAlpha(doc, k) &&
         GetChannelAlphaText(doc, k).empty() &&
         GetChannelComment(doc, k).empty();
}

// Every channel programmed, band edges included, each different in every
// part: frequency, offset, tone, scan and shown bits, name, comment and (in
// A/N mode) the radio alpha bit and field.
RadioDocument Filled(bool alpha_numeric) {
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  if (alpha_numeric) {
    // EXPECT is used here rather than ASSERT because a fatal assertion cannot return from a
    // function that returns a value.
    EXPECT_EQ(SwitchAlphaNumericMode(doc), AlphaNumericSwitch::kSwitchedOn);
  }
  editing_tests::SetRepeaterOffset(doc, 600);
  for (int k = 1; k <= GetChannelCount(doc); ++k) {
    Program(doc, k, 144000 + 10 * k, static_cast<std::uint8_t>(0x40 | k % 39),
            k % 2 == 0 ? kOffsetMinusBit : 0);
    SetChannelScanned(doc, k, k % 3 != 0);
    SetChannelVisible(doc, k, k % 4 != 0);
    SetChannelAlphaText(doc, k, "N" + std::to_string(k));
    SetChannelComment(doc, k, "comment " + std::to_string(k));
    if (alpha_numeric) {
      SetRadioAlpha(doc, k, k % 2 == 1);
      std::uint8_t* field = GetChannelRecord(doc, k) + kChannelRecordSize;
      // Field bytes k + i differ from channel to channel, so a field that stayed behind when its
      // channel moved is caught.
      for (std::size_t i = 0; i < kChannelRecordSize; ++i) {
        field[i] = static_cast<std::uint8_t>(k + i);
      }
    }
  }
  return doc;
}

// Seq counts up from first to last inclusive and is empty when first > last. Downwards counts
// down, Join concatenates, and Empties gives n zeros, which mark empty channels in a case's
// expected list.
std::vector<int> Seq(int first, int last) {
  std::vector<int> v;
  for (int k = first; k <= last; ++k) v.push_back(k);
  return v;
}
std::vector<int> Downwards(int first, int last) {
  std::vector<int> v;
  for (int k = first; k >= last; --k) v.push_back(k);
  return v;
}
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> v;
  for (const auto& part : parts) v.insert(v.end(), part.begin(), part.end());
  return v;
}
std::vector<int> Empties(int n) { return std::vector<int>(n, 0); }

// Sort keys for a few channels: receive and transmit, name, comment, tone.
void SetFrequency(RadioDocument& doc, int k, std::int32_t rx, bool minus) {
  // The receive frequency is packed as six BCD digits from record byte 2. Byte 8, the byte
  // Program's byte8 argument sets, is overwritten, so any other bit there is cleared.
  PackBcd(GetChannelRecord(doc, k) + 2, rx, 6);
  GetChannelRecord(doc, k)[8] = minus ? kOffsetMinusBit : 0;
}
// Byte 0 is overwritten with the index, plus 0x40 for encode, plus 0x80 always.
void SetTone(RadioDocument& doc, int k, int index, bool encode) {
  GetChannelRecord(doc, k)[0] =
      static_cast<std::uint8_t>(index | (encode ? 0x40 : 0) | 0x80);
}

// A case runs one operation on a filled document and states where every channel went, the undo
// step's name, and the range reported as placed.
struct Case {
  const char* name;
  bool alpha_numeric;
  std::function<void(RadioDocument&)> setup;
  std::function<RangeOutcome(RadioDocument&)> run;
  // The channel first given in expected; every other channel, the band-edge
  // channels above all, must be as it was.
  int at;
  // Which of the channels before the operation each channel from at on now
  // holds; 0 for an empty channel.
  std::vector<int> expected;
  std::string step;
  ChannelRange placed;
};

// kNoSetup leaves the filled document as it is, so a cut's text can be checked against a fresh
// Filled().
const auto kNoSetup = [](RadioDocument&) {};

TEST(ChannelRangesTest, EachOperationMovesWholeChannels) {
  const Case cases[] = {
      // Sort. Channel 2 is empty; 3 and 6 tie; 4 transmits below 1.
      {"sort by frequency at the start", false,
       [](RadioDocument& doc) {
         SetFrequency(doc, 1, 146500, false);
         ClearChannel(doc, 2);
         SetFrequency(doc, 3, 145000, false);
         SetFrequency(doc, 4, 146500, true);
         SetFrequency(doc, 5, 144000, false);
         SetFrequency(doc, 6, 145000, false);
       },
       [](RadioDocument& doc) {
         return SortChannels(doc, {1, 6}, SortKey::kFrequency, false);
       },
       1, {5, 3, 6, 4, 1, 2}, "Sort 1-6 by frequency", {1, 6}},
      {"sort by frequency descending keeps ties and empties in order", false,
       [](RadioDocument& doc) {
         // Descending reverses 1 and 4, but the tie 3, 6 keeps its order and the empty channel
         // still goes last.
         SetFrequency(doc, 1, 146500, false);
         ClearChannel(doc, 2);
         SetFrequency(doc, 3, 145000, false);
         SetFrequency(doc, 4, 146500, true);
         SetFrequency(doc, 5, 144000, false);
         SetFrequency(doc, 6, 145000, false);
       },
       [](RadioDocument& doc) {
         return SortChannels(doc, {1, 6}, SortKey::kFrequency, true);
       },
       1, {1, 4, 3, 6, 5, 2}, "Sort 1-6 by frequency, descending", {1, 6}},
      {"sort the whole list by frequency keeps band edges", false,
       [](RadioDocument& doc) {
         // Channel 146 lowest, 1 highest: reversed whole.
         for (int k = 1; k <= 146; ++k) {
           SetFrequency(doc, k, 146000 - 10 * k, false);
         }
       },
       [](RadioDocument& doc) {
         return SortChannels(doc, AllOrdinaryChannels(doc),
                             SortKey::kFrequency, false);
       },
       1, Downwards(146, 1),
       "Sort 1-146 by frequency", {1, 146}},
      {"sort by name at the end of A/N mode, case ignored", true,
       [](RadioDocument& doc) {
         SetChannelAlphaText(doc, 66, "bravo");
         SetChannelAlphaText(doc, 67, "Alpha");
         SetChannelAlphaText(doc, 68, "");
         SetChannelAlphaText(doc, 69, "charly");
         SetChannelAlphaText(doc, 70, "ALPHA");
         ClearChannel(doc, 71);
       },
       [](RadioDocument& doc) {
         return SortChannels(doc, {66, 71}, SortKey::kName, false);
       },
       66, {67, 70, 66, 69, 68, 71}, "Sort 66-71 by name", {66, 71}},
      {"sort by name descending: unnamed and empty stay last", true,
       [](RadioDocument& doc) {
         SetChannelAlphaText(doc, 66, "bravo");
         SetChannelAlphaText(doc, 67, "Alpha");
         SetChannelAlphaText(doc, 68, "");
         SetChannelAlphaText(doc, 69, "charly");
         SetChannelAlphaText(doc, 70, "ALPHA");
         ClearChannel(doc, 71);
       },
       [](RadioDocument& doc) {
         return SortChannels(doc, {66, 71}, SortKey::kName, true);
       },
       66, {69, 66, 67, 70, 68, 71}, "Sort 66-71 by name, descending",
       {66, 71}},
      {"sort by comment next to L1", false,
       [](RadioDocument& doc) {
         SetChannelComment(doc, 143, "Repeater b");
         SetChannelComment(doc, 144, "");
         SetChannelComment(doc, 145, "repeater A");
         SetChannelComment(doc, 146, "Club");
       },
       [](RadioDocument& doc) {
         return SortChannels(doc, {143, 146}, SortKey::kComment, false);
       },
       143, {146, 145, 143, 144}, "Sort 143-146 by comment", {143, 146}},
      {"sort by tone: encode channels first", false,
       [](RadioDocument& doc) {
         SetTone(doc, 1, 10, true);
         SetTone(doc, 2, 0, false);
         SetTone(doc, 3, 3, true);
         SetTone(doc, 4, 2, false);
         SetTone(doc, 5, 10, true);
       },
       [](RadioDocument& doc) {
         return SortChannels(doc, {1, 5}, SortKey::kTone, false);
       },
       1, {3, 1, 5, 2, 4}, "Sort 1-5 by tone", {1, 5}},
      {"sort by tone descending", false,
       [](RadioDocument& doc) {
         SetTone(doc, 1, 10, true);
         SetTone(doc, 2, 0, false);
         SetTone(doc, 3, 3, true);
         SetTone(doc, 4, 2, false);
         SetTone(doc, 5, 10, true);
       },
       [](RadioDocument& doc) {
         return SortChannels(doc, {1, 5}, SortKey::kTone, true);
       },
       1, {1, 5, 3, 2, 4}, "Sort 1-5 by tone, descending", {1, 5}},

      // Clear.
      {"clear at the start", false, kNoSetup,
       [](RadioDocument& doc) { return ClearChannels(doc, {1, 3}); }, 1,
       Empties(3), "Clear 1-3", {1, 3}},
      {"clear next to L1 in A/N mode", true, kNoSetup,
       [](RadioDocument& doc) { return ClearChannels(doc, {70, 71}); }, 70,
       Empties(2), "Clear 70-71", {70, 71}},

      // Delete.
      {"delete at the start", false, kNoSetup,
       [](RadioDocument& doc) { return DeleteChannels(doc, {1, 3}); }, 1,
       Join({Seq(4, 146), Empties(3)}), "Delete 1-3", {1, 3}},
      {"delete one", false, kNoSetup,
       [](RadioDocument& doc) { return DeleteChannels(doc, {12, 12}); }, 12,
       Join({Seq(13, 146), Empties(1)}), "Delete 12", {12, 12}},
      {"delete next to L1", false, kNoSetup,
       [](RadioDocument& doc) { return DeleteChannels(doc, {140, 146}); },
       140, Empties(7), "Delete 140-146", {140, 146}},
      {"delete in A/N mode", true, kNoSetup,
       [](RadioDocument& doc) { return DeleteChannels(doc, {2, 70}); }, 1,
       Join({{1, 71}, Empties(69)}), "Delete 2-70", {2, 70}},

      // Move.
      {"move down by one at the start", false, kNoSetup,
       [](RadioDocument& doc) { return MoveChannelsBy(doc, {1, 3}, false); },
       1, {4, 1, 2, 3}, "Move 1-3 to 2", {2, 4}},
      {"move up by one next to L1", false, kNoSetup,
       [](RadioDocument& doc) { return MoveChannelsBy(doc, {144, 146}, true); },
       143, {144, 145, 146, 143}, "Move 144-146 to 143", {143, 145}},
      {"move a block to the end", false, kNoSetup,
       [](RadioDocument& doc) { return MoveChannels(doc, {1, 10}, 137); }, 1,
       Join({Seq(11, 146), Seq(1, 10)}), "Move 1-10 to 137", {137, 146}},
      {"move a block from the end to the start", false, kNoSetup,
       [](RadioDocument& doc) { return MoveChannels(doc, {140, 146}, 1); }, 1,
       Join({Seq(140, 146), Seq(1, 139)}), "Move 140-146 to 1", {1, 7}},
      {"move in A/N mode up to L1", true, kNoSetup,
       [](RadioDocument& doc) { return MoveChannels(doc, {60, 65}, 66); },
       60, Join({Seq(66, 71), Seq(60, 65)}), "Move 60-65 to 66", {66, 71}},
      {"move all but one in A/N mode", true, kNoSetup,
       [](RadioDocument& doc) { return MoveChannels(doc, {2, 71}, 1); }, 1,
       Join({Seq(2, 71), {1}}), "Move 2-71 to 1", {1, 70}},
      {"move to where it is", false, kNoSetup,
       [](RadioDocument& doc) { return MoveChannels(doc, {5, 6}, 5); }, 5,
       {5, 6}, "Move 5-6 to 5", {5, 6}},

      // Cut: copy, then clear.
      {"cut next to L1", true, kNoSetup,
       [](RadioDocument& doc) {
         // The cut text must equal the CSV of a fresh filled document, which holds because this
         // case has no setup.
         std::string text;
         RangeOutcome outcome = CutChannels(doc, {71, 71}, text);
         EXPECT_EQ(text, WriteChannelsCsv(Filled(true), 71, 71));
         return outcome;
       },
       71, Empties(1), "Cut 71", {71, 71}},
  };
  // Each case builds its own document, runs the operation on a copy, and checks the outcome, every
  // channel, and every byte outside the channels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioDocument before = Filled(c.alpha_numeric);
    c.setup(before);
    RadioDocument after = before;
    const RangeOutcome outcome = c.run(after);
    EXPECT_TRUE(outcome.Done()) << outcome.message;
    EXPECT_EQ(outcome.step, c.step);
    EXPECT_EQ(outcome.placed, c.placed);
    for (int k = 1; k <= GetChannelCount(after); ++k) {
      // For example, in "delete one" at is 12: channel 12 (i = 0) must hold 13. At channel 147, i
      // = 135 equals expected's size (134 + 1), so the channel must hold itself.
      const int i = k - c.at;
      int from = k;
      if (i >= 0 && i < static_cast<int>(c.expected.size())) {
        from = c.expected[i];
      }
      if (from == 0) {
        EXPECT_TRUE(IsEmpty(after, k)) << k;
      } else {
        EXPECT_EQ(FingerprintOf(after, k), FingerprintOf(before, from))
            << "channel " << k << " should hold " << from;
      }
    }
    // Nothing but the channels changes: the same bytes outside them.
    RadioDocument outside = after;
    for (int k = 1; k <= GetChannelCount(after); ++k) {
      CopyChannelFrom(outside, k, before, k);
    }
    EXPECT_TRUE(outside == before);
  }
}

// Every refusal must report its kind and message, give no step, and leave the document byte for
// byte as it was.
TEST(ChannelRangesTest, RefusalsChangeNothing) {
  const struct {
    const char* name;
    bool alpha_numeric;
    std::function<RangeOutcome(RadioDocument&)> run;
    RangeRefusal refusal;
    std::string message;
  } cases[] = {
      {"band edge at the end", false,
       [](RadioDocument& doc) { return ClearChannels(doc, {140, 147}); },
       RangeRefusal::kBandEdge,
       "The band-edge channel L1 cannot be part of a range: the ordinary "
       "channels are 1-146."},
      {"band edge in A/N mode", true,
       [](RadioDocument& doc) {
         return SortChannels(doc, {70, 72}, SortKey::kName, false);
       },
       RangeRefusal::kBandEdge,
       "The band-edge channel L1 cannot be part of a range: the ordinary "
       "channels are 1-71."},
      {"outside A/N mode", true,
       [](RadioDocument& doc) { return DeleteChannels(doc, {70, 80}); },
       RangeRefusal::kOutside,
       "There is no channel 80 in this channel mode: the ordinary channels "
       "are 1-71."},
      {"channel 0", false,
       [](RadioDocument& doc) { return MoveChannels(doc, {0, 3}, 5); },
       RangeRefusal::kOutside,
       "There is no channel 0 in this channel mode: the ordinary channels "
       "are 1-146."},
      {"reversed", false,
       [](RadioDocument& doc) { return DeleteChannels(doc, {20, 12}); },
       RangeRefusal::kReversed,
       "The range 20-12 is reversed: give its lower channel first."},
      {"move up at the start", false,
       [](RadioDocument& doc) { return MoveChannelsBy(doc, {1, 3}, true); },
       RangeRefusal::kMoveOutside,
       "Channels 1-3 cannot move to start at 0: they would leave the "
       "ordinary channels (1-146)."},
      {"move down onto L1", false,
       [](RadioDocument& doc) {
         // Moving 144-146 down by one would start at 145 and end at 147, which is L1.
         return MoveChannelsBy(doc, {144, 146}, false);
       },
       RangeRefusal::kMoveOutside,
       "Channels 144-146 cannot move to start at 145: they would leave the "
       "ordinary channels (1-146)."},
      {"move past L1 in A/N mode", true,
       [](RadioDocument& doc) { return MoveChannels(doc, {60, 65}, 67); },
       RangeRefusal::kMoveOutside,
       "Channels 60-65 cannot move to start at 67: they would leave the "
       "ordinary channels (1-71)."},
      {"paste at a band edge", false,
       [](RadioDocument& doc) {
         // The target channel 148 is L2, so the paste is refused as a band-edge range.
         ChannelPaste paste;
         return PasteChannelRange(doc, 148, "Frequency\n146.52\n", {}, paste);
       },
       RangeRefusal::kBandEdge,
       "The band-edge channel L2 cannot be part of a range: the ordinary "
       "channels are 1-146."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RadioDocument before = Filled(c.alpha_numeric);
    RadioDocument doc = before;
    const RangeOutcome outcome = c.run(doc);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_TRUE(outcome.step.empty());
    EXPECT_TRUE(doc == before);
  }
}

// A copy pasted elsewhere brings the channels' frequencies, names and
// comments; a paste stops at the last ordinary channel and reports the rest.
TEST(ChannelRangesTest, CopyThenPasteElsewhere) {
  // The copy and paste are run in both channel modes.
  for (const bool alpha_numeric : {false, true}) {
    SCOPED_TRACE(alpha_numeric);
    RadioDocument doc = Filled(alpha_numeric);
    // The fixture's radio alpha fields hold no name; the names are read
    // from the name table.
    for (int k = 1; k <= 3; ++k) SetRadioAlpha(doc, k, false);
    const std::string text = CopyChannelRange(doc, {1, 3});
    EXPECT_EQ(text, WriteChannelsCsv(doc, 1, 3));
    const int last = LastOrdinaryChannel(doc);
    const RadioDocument before = doc;
    ChannelPaste paste;
    // Three rows are pasted at last - 1, where only two fit. Two are placed and one report says
    // not imported, and the band-edge channels after last are untouched.
    const RangeOutcome outcome =
        PasteChannelRange(doc, last - 1, text, {RadioModel::kFt11}, paste);
    ASSERT_TRUE(outcome.Done());
    EXPECT_EQ(outcome.placed, (ChannelRange{last - 1, last}));
    EXPECT_EQ(outcome.step, "Paste " + std::to_string(last - 1) + "-" +
                                std::to_string(last));
    EXPECT_EQ(paste.placed, 2);
    ASSERT_EQ(paste.import.reports.size(), 1u);
    EXPECT_FALSE(paste.import.reports[0].imported);
    for (int i = 0; i < 2; ++i) {
      // With 146 ordinary channels, channel 145 gets channel 1's frequency, name and comment, and
      // channel 146 gets channel 2's.
      const int k = last - 1 + i;
      EXPECT_EQ(GetReceiveKhz(GetChannelRecord(doc, k)),
                GetReceiveKhz(GetChannelRecord(before, 1 + i)));
      EXPECT_EQ(GetChannelAlphaText(doc, k), GetChannelAlphaText(before, 1 + i));
      EXPECT_EQ(GetChannelComment(doc, k), GetChannelComment(before, 1 + i));
    }
    for (int k = last + 1; k <= GetChannelCount(doc); ++k) {
      EXPECT_EQ(FingerprintOf(doc, k), FingerprintOf(before, k)) << k;
    }
  }
  // Nothing programmed (a blank document programs channel 1 alone): nothing
  // to copy.
  EXPECT_EQ(CopyChannelRange(BlankOf(RadioModel::kFt11), {2, 146}), "");
  // A reversed range also copies nothing.
  EXPECT_EQ(CopyChannelRange(Filled(false), {3, 1}), "");
}

// ParseChannelRange reads labels without regard to case, so "l1" is 147 in full mode and "L1" is
// 72 in A/N mode. A reversed range is returned as typed, for the operations to refuse. Empty, half
// and three-part inputs give no range.
TEST(ChannelRangesTest, ParsesRangesAsTyped) {
  const RadioDocument normal = BlankOf(RadioModel::kFt11);
  RadioDocument alpha_numeric = normal;
  ASSERT_EQ(SwitchAlphaNumericMode(alpha_numeric),
            AlphaNumericSwitch::kSwitchedOn);
  const struct {
    const RadioDocument* doc;
    const char* text;
    std::optional<ChannelRange> range;
  } cases[] = {
      {&normal, "12-20", ChannelRange{12, 20}},
      {&normal, "12", ChannelRange{12, 12}},
      {&normal, "140-l1", ChannelRange{140, 147}},
      {&alpha_numeric, "70-L1", ChannelRange{70, 72}},
      {&alpha_numeric, "U2", ChannelRange{75, 75}},
      {&normal, "20-12", ChannelRange{20, 12}},
      {&normal, "", std::nullopt},
      {&normal, "12-", std::nullopt},
      {&normal, "-3", std::nullopt},
      {&normal, "1-2-3", std::nullopt},
      {&normal, "a-b", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseChannelRange(*c.doc, c.text), c.range) << c.text;
  }
}

}  // namespace
}  // namespace memtrel::editing_tests
