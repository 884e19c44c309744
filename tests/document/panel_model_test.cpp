// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel's rules on plain values: what it shows for stored
// bytes, what it stores for chosen values, and the one-setting store of
// memtrel set.
#include "document/panel_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/channels.h"

namespace memtrel {
namespace {

constexpr std::size_t kPowerByte = 1988;  // auto power off, power nibble
constexpr std::size_t kStepByte = 1989;   // tune step, battery saver

RadioDocument Blank() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  return doc;
}

// A blank document the panel agrees with: storing what it shows changes
// nothing.
RadioDocument Settled() {
  RadioDocument doc = Blank();
  NormalizePanelSettings(doc);
  return doc;
}

void SetOffsetBytes(RadioDocument& doc, std::uint8_t high, std::uint8_t low) {
  doc.bytes[kRepeaterOffsetOffset] = high;
  doc.bytes[kRepeaterOffsetOffset + 1] = low;
}

TEST(PanelModelTest, TransmitPowerShownAndStored) {
  struct Case {
    std::uint8_t nibble;  // stored before
    int shown;            // list index shown for it
    int chosen;           // what the user picks
    std::uint8_t stored;  // nibble after storing
  };
  const Case cases[] = {
      {0, 3, 3, 3},  // high with no low level becomes high over Low 1
      {1, 3, 3, 1},
      {2, 0, 0, 2},
      {3, 3, 3, 3},
      {4, 1, 1, 4},
      {6, 3, 3, 7},  // any odd pattern shows High and gains bit 0
      {8, 2, 2, 8},
      {15, 3, 3, 15},
      {2, 0, 3, 3},  // High keeps the low level
                     // to return to
      {4, 1, 3, 5},
      {8, 2, 3, 9},
      {3, 3, 1, 4},
      {9, 3, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "nibble " << int{c.nibble} << " choose " << c.chosen);
    RadioDocument doc = Settled();
    doc.bytes[kPowerByte] = static_cast<std::uint8_t>(0x20 | c.nibble);
    PanelValues values = ReadPanelValues(doc);
    EXPECT_EQ(values.list(PanelList::kTransmitPower), c.shown);
    values.list(PanelList::kTransmitPower) = c.chosen;
    const PanelOutcome outcome = StorePanelValues(doc, values);
    EXPECT_EQ(doc.bytes[kPowerByte], 0x20 | c.stored);
    EXPECT_EQ(outcome.changed, c.stored != c.nibble);
  }
}

TEST(PanelModelTest, RepeaterOffsetTextsStoreAsFiftyKilohertzSteps) {
  struct Case {
    const char* typed;
    std::uint8_t high, low;  // the stored BCD digits
    const char* shown;       // the box after storing
  };
  const Case cases[] = {
      {"600", 0x06, 0x00, "600 KHz"},
      {"600 KHz", 0x06, 0x00, "600 KHz"},
      {"0.6", 0x06, 0x00, "600 KHz"},
      {".6", 0x06, 0x00, "600 KHz"},
      {"5", 0x50, 0x00, "5.000 MHz"},
      {"1 MHz", 0x10, 0x00, "1.000 MHz"},
      {"1000", 0x10, 0x00, "1.000 MHz"},
      {"1.5", 0x15, 0x00, "1.500 MHz"},
      {"50", 0x00, 0x50, "50 KHz"},
      {"620", 0x06, 0x00, "600 KHz"},
      {"624", 0x06, 0x00, "600 KHz"},
      {"625", 0x06, 0x50, "650 KHz"},
      {"0", 0x00, 0x00, "0 KHz"},
      // Out of range or no number at all: the usual 600 kHz.
      {"10", 0x06, 0x00, "600 KHz"},
      {"abc", 0x06, 0x00, "600 KHz"},
      {"", 0x06, 0x00, "600 KHz"},
      {"-5", 0x06, 0x00, "600 KHz"},
      // Only the first 19 characters are read.
      {"                   5", 0x06, 0x00, "600 KHz"},
      // Up to 9999 passes, but what rounds to 10000 cannot be stored in four
      // digits: the largest step that fits is kept.
      {"9974", 0x99, 0x50, "9.950 MHz"},
      {"9975", 0x99, 0x50, "9.950 MHz"},
      {"9999", 0x99, 0x50, "9.950 MHz"},
      {"9.990 MHz", 0x99, 0x50, "9.950 MHz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RadioDocument doc = Settled();
    SetOffsetBytes(doc, 0x12, 0x34);  // 1234 kHz: differs from every case
    PanelValues values = ReadPanelValues(doc);
    values.repeater_offset = c.typed;
    const PanelOutcome outcome = StorePanelValues(doc, values);
    EXPECT_EQ(doc.bytes[kRepeaterOffsetOffset], c.high);
    EXPECT_EQ(doc.bytes[kRepeaterOffsetOffset + 1], c.low);
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(outcome.repeater_offset_shown, c.shown);
  }
}

TEST(PanelModelTest, AnOffsetThatStoresNoChangeKeepsTheTypedText) {
  RadioDocument doc = Settled();
  SetOffsetBytes(doc, 0x06, 0x00);
  PanelValues values = ReadPanelValues(doc);
  EXPECT_EQ(values.repeater_offset, "600 KHz");
  values.repeater_offset = "0.6";
  const RadioDocument before = doc;
  const PanelOutcome outcome = StorePanelValues(doc, values);
  EXPECT_EQ(doc, before);
  EXPECT_FALSE(outcome.changed);
  EXPECT_EQ(outcome.repeater_offset_shown, std::nullopt);
}

TEST(PanelModelTest, OddTuneStepAndBatterySaverValuesShowAsTheNearestItem) {
  struct Case {
    std::uint8_t before;  // tune step high nibble, battery saver low
    int step_shown;
    int saver_shown;
    std::uint8_t after;
  };
  const Case cases[] = {
      {0x04, 0, 4, 0x05},  // 4 shows as "1:5" and is stored as 5
      {0x05, 0, 4, 0x05},
      {0x07, 0, 5, 0x0F},  // anything above 5 is "Automatic", 15
      {0x0F, 0, 5, 0x0F},
      {0x32, 3, 2, 0x32},
      {0x70, 6, 0, 0x60},  // tune steps 7..15 show and store as 50 kHz
      {0xF3, 6, 3, 0x63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{c.before});
    RadioDocument doc = Settled();
    doc.bytes[kStepByte] = c.before;
    const PanelValues values = ReadPanelValues(doc);
    EXPECT_EQ(values.list(PanelList::kTuneStep), c.step_shown);
    EXPECT_EQ(values.list(PanelList::kBatterySaver), c.saver_shown);
    EXPECT_EQ(StorePanelValues(doc, values).changed, c.after != c.before);
    EXPECT_EQ(doc.bytes[kStepByte], c.after);
  }
}

TEST(PanelModelTest, ListsStoreEveryItemAndNothingForNoSelection) {
  struct Case {
    PanelList list;
    int index;
    std::size_t offset;
    std::uint8_t before;
    std::uint8_t after;
  };
  const Case cases[] = {
      // Auto power off keeps bits 6-7 of its byte and the power nibble.
      {PanelList::kAutoPowerOff, 3, kPowerByte, 0xC4, 0xF4},
      {PanelList::kAutoPowerOff, 0, kPowerByte, 0xF4, 0xC4},
      {PanelList::kTuneStep, 2, kStepByte, 0x05, 0x25},
      {PanelList::kBatterySaver, 5, kStepByte, 0x20, 0x2F},
      {PanelList::kBatterySaver, 4, kStepByte, 0x20, 0x25},
      // No selection, or an index the list does not have: nothing, even
      // where storing what is shown would rewrite the byte.
      {PanelList::kTransmitPower, -1, kPowerByte, 0x00, 0x00},
      {PanelList::kTransmitPower, 4, kPowerByte, 0x00, 0x00},
      {PanelList::kTuneStep, -1, kStepByte, 0x74, 0x74},
      {PanelList::kTuneStep, 7, kStepByte, 0x04, 0x04},
      {PanelList::kBatterySaver, -1, kStepByte, 0x74, 0x74},
      {PanelList::kAutoPowerOff, 4, kPowerByte, 0x02, 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.list) << " index " << c.index);
    RadioDocument doc = Settled();
    doc.bytes[c.offset] = c.before;
    PanelValues values = ReadPanelValues(doc);
    for (int& index : values.lists) index = -1;
    values.list(c.list) = c.index;
    const RadioDocument before = doc;
    EXPECT_EQ(StorePanelValues(doc, values).changed, c.after != c.before);
    EXPECT_EQ(doc.bytes[c.offset], c.after);
    doc.bytes[c.offset] = c.before;
    EXPECT_EQ(doc, before);  // no other byte moved
  }
}

TEST(PanelModelTest, CommentKeepsSeventyNineCharacters) {
  std::string accents;  // 79 characters of two UTF-8 bytes each, as typed
  for (int i = 0; i < 79; ++i) accents += "\xC3\xA9";
  const struct {
    const char* name;
    std::string typed;
    std::string stored;
    bool cut;
  } cases[] = {
      {"short", "Home repeaters", "Home repeaters", false},
      {"exactly 79", std::string(79, 'x'), std::string(79, 'x'), false},
      {"plain", std::string(85, 'x'), std::string(79, 'x'), true},
      // One Windows-1252 byte each in the file: 79 fit whatever the letters.
      {"accented", accents, accents, false},
      {"80 accented", accents + "\xC3\xA9", accents, true},
      {"accent after 78 plain", std::string(78, 'x') + "\xC3\xA9",
       std::string(78, 'x') + "\xC3\xA9", false},
      // The box refuses what the file cannot hold; were it given, the
      // stored '?' shows at once.
      {"Greek", "Club \xCE\xB1", "Club ?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RadioDocument doc = Settled();
    PanelValues values = ReadPanelValues(doc);
    values.comment = c.typed;
    const PanelOutcome outcome = StorePanelValues(doc, values);
    EXPECT_EQ(GetDocumentComment(doc), c.stored);
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(outcome.comment_shown,
              c.cut ? std::optional<std::string>(c.stored) : std::nullopt);
    // What was kept reads back and stores as it is.
    EXPECT_FALSE(StorePanelValues(doc, ReadPanelValues(doc)).changed);
  }
}

TEST(PanelModelTest, CommentDifferingInOneLetterCaseIsStored) {
  RadioDocument doc = Settled();
  SetDocumentComment(doc, "home repeaters");
  PanelValues values = ReadPanelValues(doc);
  EXPECT_EQ(values.comment, "home repeaters");
  values.comment = "Home repeaters";
  EXPECT_TRUE(StorePanelValues(doc, values).changed);
  EXPECT_EQ(GetDocumentComment(doc), "Home repeaters");
}

TEST(PanelModelTest, SwitchesShowAndStoreTheirBit) {
  RadioDocument doc = Settled();
  doc.bytes[1981] = 0x10;  // beeper tone DTMF, alert built in, DTMF fast
  PanelValues values = ReadPanelValues(doc);
  const auto on = [&](RadioSwitch which) {
    return values.switches[static_cast<std::size_t>(which)];
  };
  EXPECT_TRUE(on(RadioSwitch::kBeeperToneDtmf));
  EXPECT_FALSE(on(RadioSwitch::kAlertDtmfMemory0));
  EXPECT_TRUE(on(RadioSwitch::kDtmfFastPlayback));  // stored inverted
  values.switches[static_cast<std::size_t>(RadioSwitch::kDtmfFastPlayback)] =
      false;
  EXPECT_TRUE(StorePanelValues(doc, values).changed);
  EXPECT_EQ(doc.bytes[1981], 0x18);
}

// memtrel receive writes what Get data and Save As write: settings the
// panel cannot show become the values it shows, worked out by hand here.
TEST(PanelModelTest, NormalizingPutsTheShownValuesInPlace) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
  };
  const Case cases[] = {
      {"already as the panel shows it", kPowerByte, {0x23}, {0x23}},
      {"power nibble 0", kPowerByte, {0x30}, {0x33}},
      {"power nibble 6", kPowerByte, {0x16}, {0x17}},
      {"tune step 9, battery saver 4", kStepByte, {0x94}, {0x65}},
      {"battery saver 7", kStepByte, {0x27}, {0x2F}},
      {"offset 625 kHz", kRepeaterOffsetOffset, {0x06, 0x25}, {0x06, 0x50}},
      {"offset 9990 kHz", kRepeaterOffsetOffset, {0x99, 0x90}, {0x99, 0x50}},
      {"offset of no decimal digits",
       kRepeaterOffsetOffset,
       {0xFA, 0xBC},
       {0x06, 0x00}},
      {"comment of 80 characters", kDocumentCommentOffset,
       std::vector<std::uint8_t>(80, 'c'), std::vector<std::uint8_t>(79, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioDocument doc = Settled();
    std::copy(c.before.begin(), c.before.end(), doc.bytes.begin() + c.offset);
    RadioDocument expected = doc;
    if (c.after.size() < c.before.size()) {
      expected.bytes[c.offset + c.after.size()] = 0;  // the comment's end
    }
    std::copy(c.after.begin(), c.after.end(),
              expected.bytes.begin() + c.offset);
    EXPECT_EQ(NormalizePanelSettings(doc), c.before != c.after);
    EXPECT_EQ(doc, expected);
    // Once normalized, a document stays as it is.
    EXPECT_FALSE(NormalizePanelSettings(doc));
  }
}

TEST(PanelModelTest, EveryNameAndChoiceOfTheTableIsDistinct) {
  std::vector<std::string_view> names;
  for (const PanelSetting& setting : PanelSettings()) {
    SCOPED_TRACE(setting.name);
    EXPECT_EQ(FindPanelSetting(setting.name), &setting);
    names.push_back(setting.name);
    const bool chooses = setting.kind == PanelSettingKind::kList ||
                         setting.kind == PanelSettingKind::kSwitch;
    EXPECT_EQ(setting.choices.empty(), !chooses);
    if (setting.kind == PanelSettingKind::kSwitch) {
      EXPECT_EQ(setting.choices.size(), 2u);
    }
    if (setting.kind == PanelSettingKind::kList) {
      EXPECT_EQ(setting.choices.data(), PanelListChoices(setting.list).data());
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_EQ(FindPanelSetting("Transmit-Power"), nullptr);  // callers fold
  EXPECT_EQ(FindPanelSetting("volume"), nullptr);
}

TEST(PanelModelTest, OneSettingIsStoredFromATextAndTheRestLeftAlone) {
  struct Case {
    const char* name;
    const char* value;
    PanelSetResult result;
    const char* shown;  // the setting afterwards, in the panel's words
  };
  const Case cases[] = {
      {"transmit-power", "low2", PanelSetResult::kStored, "Low 2"},
      {"transmit-power", "Low 3", PanelSetResult::kStored, "Low 3"},
      {"transmit-power", " HIGH ", PanelSetResult::kStored, "High"},
      {"transmit-power", "medium", PanelSetResult::kUnknownValue, "High"},
      {"tune-step", "12.5 khz", PanelSetResult::kStored, "12.5 KHz"},
      {"tune-step", "12", PanelSetResult::kUnknownValue, "5 KHz"},
      {"battery-saver", "auto", PanelSetResult::kStored, "Automatic"},
      {"battery-saver", "1:5", PanelSetResult::kStored, "1:5"},
      {"auto-power-off", "20 minutes", PanelSetResult::kStored, "20 minutes"},
      {"repeater-offset", "1.5", PanelSetResult::kStored, "1.500 MHz"},
      {"repeater-offset", "nonsense", PanelSetResult::kStored, "600 KHz"},
      {"comment", "Club", PanelSetResult::kStored, "Club"},
      {"lock-dial", "on", PanelSetResult::kStored, "on"},
      {"lock-dial", "yes", PanelSetResult::kUnknownValue, "off"},
      {"beeper-tone", "DTMF", PanelSetResult::kStored, "DTMF"},
      {"power-off-alert", "dtmf mem 0", PanelSetResult::kStored, "DTMF Mem 0"},
      {"resume-scan", "off", PanelSetResult::kStored, "off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << ' ' << c.value);
    RadioDocument doc = Settled();
    // A power nibble the panel cannot show: storing another setting must
    // not rewrite it, as storing the whole panel would.
    doc.bytes[kPowerByte] &= 0xF0;
    doc.bytes[kStepByte] = 0x00;
    const PanelSetting* setting = FindPanelSetting(c.name);
    ASSERT_NE(setting, nullptr);
    const RadioDocument before = doc;
    EXPECT_EQ(StorePanelSetting(doc, *setting, c.value), c.result);
    EXPECT_EQ(PanelSettingText(doc, *setting), c.shown);
    if (std::string_view(c.name) != "transmit-power") {
      EXPECT_EQ(doc.bytes[kPowerByte] & 0x0F, 0);
    }
    if (c.result != PanelSetResult::kStored) {
      EXPECT_EQ(doc, before);
    }
  }
}

TEST(PanelModelTest, AlphaNumericDisplayConvertsOrIsRefused) {
  const PanelSetting& setting = *FindPanelSetting("alpha-numeric");
  RadioDocument doc = Settled();
  SetChannelProgrammed(doc, 100, true);
  const RadioDocument before = doc;
  EXPECT_EQ(StorePanelSetting(doc, setting, "on"),
            PanelSetResult::kAlphaNumericRefused);
  EXPECT_EQ(doc, before);
  // Already off: nothing to convert, nothing refused.
  EXPECT_EQ(StorePanelSetting(doc, setting, "off"), PanelSetResult::kStored);
  EXPECT_EQ(doc, before);

  SetChannelProgrammed(doc, 100, false);
  EXPECT_EQ(StorePanelSetting(doc, setting, "on"), PanelSetResult::kStored);
  EXPECT_TRUE(IsAlphaNumericMode(doc));
  EXPECT_EQ(GetChannelCount(doc), 75);
  EXPECT_EQ(PanelSettingText(doc, setting), "on");
}

}  // namespace
}  // namespace memtrel
