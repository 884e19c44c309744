// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/panel_model.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/text.h"

namespace memtrel {
namespace {

// The offset box's text is read up to here.
constexpr std::size_t kOffsetTextRead = 19;

// The off/on pair every Switch gets by default: index 0 is the bit clear and index 1 the bit set,
// as PanelSettingKind::kSwitch requires.
constexpr PanelChoice kOnOff[] = {{"off", "off"}, {"on", "on"}};
constexpr PanelChoice kPowerChoices[] = {
    {"low1", "Low 1"}, {"low2", "Low 2"}, {"low3", "Low 3"}, {"high", "High"}};
// An item's index is the tune step value stored in the document: ShownListIndex and StoreListIndex
// pass it straight through.
constexpr PanelChoice kTuneStepChoices[] = {
    {"5", "5 KHz"},   {"10", "10 KHz"}, {"12.5", "12.5 KHz"}, {"15", "15 KHz"},
    {"20", "20 KHz"}, {"25", "25 KHz"}, {"50", "50 KHz"}};
// The indexes line up with kBatterySaverNibbles, so "1:5" at index 4 stores nibble 5 and "auto" at
// index 5 stores 15.
constexpr PanelChoice kBatterySaverChoices[] = {
    {"off", "Off"}, {"1:1", "1:1"}, {"1:2", "1:2"},
    {"1:3", "1:3"}, {"1:5", "1:5"}, {"auto", "Automatic"}};
constexpr PanelChoice kAutoPowerOffChoices[] = {{"off", "Off"},
                                                {"10", "10 minutes"},
                                                {"20", "20 minutes"},
                                                {"30", "30 minutes"}};
constexpr PanelChoice kBeeperToneChoices[] = {{"musical", "Musical"},
                                              {"dtmf", "DTMF"}};
constexpr PanelChoice kAlertChoices[] = {{"built-in", "Built In"},
                                         {"dtmf-mem-0", "DTMF Mem 0"}};
constexpr std::string_view kOffsetSuggestions[] = {"600 KHz", "1 MHz"};

// The list index shown for each transmit power nibble: 2, 4 and 8 are the
// three low levels, everything else counts as high power.
constexpr std::array<int, 16> kPowerIndexForNibble = {3, 3, 0, 3, 1, 3, 3, 3,
                                                      2, 3, 3, 3, 3, 3, 3, 3};
// The nibbles that "Low 1" to "Low 3" store, by list index 0 to 2; their entries in
// kPowerIndexForNibble map them back.
constexpr std::array<std::uint8_t, 3> kLowPowerNibbles = {2, 4, 8};
// The battery saver nibble stored for each list index.
constexpr std::array<int, 6> kBatterySaverNibbles = {0, 1, 2, 3, 5, 15};
constexpr int kHighestTuneStep = 6;  // 50 kHz

constexpr PanelSetting List(std::string_view name, std::string_view label,
                            PanelList list,
                            std::span<const PanelChoice> choices) {
  return {name, label, PanelSettingKind::kList, choices, list};
}

// Switches do not use the list field, which gets kTransmitPower only so that which can be given;
// choices are off/on unless a setting names its own pair.
constexpr PanelSetting Switch(std::string_view name, std::string_view label,
                              RadioSwitch which,
                              std::span<const PanelChoice> choices = kOnOff) {
  return {name,
          label,
          PanelSettingKind::kSwitch,
          choices,
          PanelList::kTransmitPower,
          which};
}

// The order here is the panel's order of controls, and FindPanelSetting returns the first entry
// whose name matches.
constexpr PanelSetting kPanelSettings[] = {
    List("transmit-power", "Transmit Power", PanelList::kTransmitPower,
         kPowerChoices),
    {"repeater-offset",
     "Repeater Offset",
     PanelSettingKind::kRepeaterOffset,
     {}},
    List("tune-step", "Tune Step", PanelList::kTuneStep, kTuneStepChoices),
    List("battery-saver", "Battery Saver", PanelList::kBatterySaver,
         kBatterySaverChoices),
    List("auto-power-off", "Auto Power Off", PanelList::kAutoPowerOff,
         kAutoPowerOffChoices),
    {"comment", "Comment", PanelSettingKind::kComment, {}},
    Switch("lock-ptt", "PL - Push to talk", RadioSwitch::kLockPushToTalk),
    Switch("lock-keypad", "KL - Keypad", RadioSwitch::kLockKeypad),
    Switch("lock-dial", "DL - Dial", RadioSwitch::kLockDial),
    Switch("lock-volume", "VL - Volume", RadioSwitch::kLockVolume),
    Switch("keypad-beeper", "Keypad Beeper On", RadioSwitch::kKeypadBeeper),
    Switch("beeper-tone", "Keypad Beeper", RadioSwitch::kBeeperToneDtmf,
           kBeeperToneChoices),
    Switch("power-off-alert", "Auto Power Off Alert",
           RadioSwitch::kAlertDtmfMemory0, kAlertChoices),
    Switch("auto-repeater-shift", "Auto repeater shift",
           RadioSwitch::kAutoRepeaterShift),
    Switch("memory-only", "Memory only mode", RadioSwitch::kMemoryOnlyMode),
    Switch("general-coverage", "General coverage receive",
           RadioSwitch::kGeneralCoverage),
    Switch("dial-volume", "Dial controls volume",
           RadioSwitch::kDialControlsVolume),
    Switch("tx-save", "TX Save", RadioSwitch::kTxSave),
    Switch("keypad-autodial", "Keypad autodial mode",
           RadioSwitch::kKeypadAutodial),
    Switch("resume-scan", "Resume scan in 5 seconds",
           RadioSwitch::kResumeScanAfter5s),
    Switch("lamp-on-adapter", "Lamp on in power adapter",
           RadioSwitch::kLampOnPowerAdapter),
    Switch("dtmf-fast-playback", "DTMF fast playback",
           RadioSwitch::kDtmfFastPlayback),
    Switch("dtmf-musical-playback", "DTMF musical playback",
           RadioSwitch::kDtmfMusicalPlayback),
    Switch("alpha-numeric", "Memory A/N display",
           RadioSwitch::kAlphaNumericMode),
};

// True when the text names no number at all, or a negative one: such a text
// is no offset the user can mean.
bool IsUnusableNumber(std::string_view text) {
  // The first digit or minus sign decides: "-5" and "a-5" are unusable, "5-" is usable, and a text
  // with neither, such as "" or "KHz", is unusable.
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) return false;
    if (c == '-') return true;
  }
  return true;
}

// A choice as typed, for matching: lower case, without spaces.
std::string Folded(std::string_view text) {
  std::string folded;
  for (char c : text) {
    if (c == ' ') continue;
    folded += ToLowerAscii(c);
  }
  return folded;
}

// The index of the choice a value names, or -1.
int FindChoice(std::span<const PanelChoice> choices, std::string_view value) {
  // Both the command-line name and the caption are matched, so "LOW 1", "low1" and "Low1" all give
  // index 0 of the power list.
  const std::string folded = Folded(value);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (folded == Folded(choices[i].name) ||
        folded == Folded(choices[i].caption)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The list index shown for the stored value of a list.
int ShownListIndex(const RadioDocument& doc, PanelList list) {
  switch (list) {
    case PanelList::kTransmitPower:
      // Only the low nibble counts: nibble 4 shows as index 1 ("Low 2"), and nibble 5 as index 3
      // ("High").
      return kPowerIndexForNibble[GetTransmitPower(doc) & 0x0F];
    case PanelList::kTuneStep:
      // A stored step beyond the list, say 9, shows as index 6, "50 KHz".
      return std::min(GetTuneStep(doc), kHighestTuneStep);
    case PanelList::kBatterySaver: {
      // 4 shows as 1:5 and everything above 5 as Automatic.
      const int saver = GetBatterySaver(doc);
      // Trace: a saver of 5 gives 4 ("1:5"), 7 gives 5 ("Automatic"), and 3 stays 3 ("1:3").
      return saver == 5 ? 4 : (saver > 5 ? 5 : saver);
    }
    case PanelList::kAutoPowerOff:
      return GetAutoPowerOff(doc);
  }
  return 0;
}

// Stores list index 0..size-1 of a list; true when a byte changed.
bool StoreListIndex(RadioDocument& doc, PanelList list, int index) {
  // The range comes from the list's own choices, so -1 (no selection) or a too-large index returns
  // false and leaves doc untouched.
  if (index < 0 || index >= static_cast<int>(PanelListChoices(list).size())) {
    return false;
  }
  const auto at = static_cast<std::size_t>(index);
  switch (list) {
    case PanelList::kTransmitPower: {
      // "High" keeps the low level the radio returns to; a nibble of 0 has
      // none and becomes high over Low 1.
      const std::uint8_t stored = GetTransmitPower(doc);
      std::uint8_t nibble;
      if (at < kLowPowerNibbles.size()) {
        nibble = kLowPowerNibbles[at];
      } else {
        // Setting bit 0 marks high while keeping the low level: a stored 4 ("Low 2") becomes 5,
        // which ShownListIndex shows as "High"; a stored 5 stays 5.
        nibble = stored == 0 ? 3 : static_cast<std::uint8_t>(stored | 1);
      }
      return SetTransmitPower(doc, nibble);
    }
    case PanelList::kTuneStep:
      return SetTuneStep(doc, index);
    case PanelList::kBatterySaver:
      return SetBatterySaver(doc, kBatterySaverNibbles[at]);
    case PanelList::kAutoPowerOff:
      return SetAutoPowerOff(doc, index);
  }
  return false;
}

// Stores a comment as the panel keeps it (its first 79 characters, held in
// Windows-1252 by the file); true when a byte changed.
bool StoreComment(RadioDocument& doc, std::string_view typed,
                  std::string& kept) {
  // kept is filled even when nothing changes, so callers can compare it with the text that was
  // typed.
  kept = AsWindows1252Field(typed, kPanelCommentLimit);
  // Comparing with the stored comment first means storing the same text reports no change.
  if (kept == GetDocumentComment(doc)) return false;
  SetDocumentComment(doc, kept);
  return true;
}

}  // namespace

std::span<const PanelSetting> PanelSettings() { return kPanelSettings; }

const PanelSetting* FindPanelSetting(std::string_view name) {
  for (const PanelSetting& setting : kPanelSettings) {
    if (setting.name == name) return &setting;
  }
  return nullptr;
}

std::span<const PanelChoice> PanelListChoices(PanelList list) {
  switch (list) {
    case PanelList::kTransmitPower:
      return kPowerChoices;
    case PanelList::kTuneStep:
      return kTuneStepChoices;
    case PanelList::kBatterySaver:
      return kBatterySaverChoices;
    case PanelList::kAutoPowerOff:
      return kAutoPowerOffChoices;
  }
  return {};
}

std::span<const std::string_view> RepeaterOffsetSuggestions() {
  return kOffsetSuggestions;
}

std::int32_t RepeaterOffsetFromText(std::string_view text) {
  // Only the first 19 characters count, as the box reads them, and the rest is dropped before any
  // parsing.
  text = text.substr(0, std::min(text.size(), kOffsetTextRead));
  // Such text never reaches ParseFrequency: "-5" or "" gives 600 kHz at once.
  if (IsUnusableNumber(text)) return kDefaultRepeaterOffsetKhz;
  std::int32_t v = ParseFrequency(text);
  // A bare whole number from 50 up is meant in kHz: the frequency reader
  // takes "600" as 600 MHz.
  if (v >= 50000 && v % 1000 == 0) v /= 1000;
  // Anything still outside 0..9999 kHz at this point, such as "12" read as 12000, falls back to
  // 600.
  if (v < 0 || v > 9999) v = kDefaultRepeaterOffsetKhz;
  // Rounds to the nearest 50 kHz, halves up: 620 gives 600, 625 gives 650, and "0.63" gives 630
  // and then 650.
  v = ((v + 25) / 50) * 50;
  // 9975..9999 round up to 10000, which the four stored digits cannot hold:
  // keep the largest 50 kHz step that fits instead.
  if (v > 9999) v = 9950;
  return v;
}

std::string RepeaterOffsetText(std::int32_t khz) {
  char text[32];
  // From 1000 kHz up the text is FormatFrequency's MHz form, so 5000 shows as "5.000 MHz"; below
  // that it is whole kHz, such as "600 KHz".
  if (khz >= 1000) {
    return FormatFrequency(khz) + " MHz";
  } else {
    std::snprintf(text, sizeof text, "%d KHz", khz);
  }
  return text;
}

PanelValues ReadPanelValues(const RadioDocument& doc) {
  PanelValues values;
  for (std::size_t i = 0; i < kPanelListCount; ++i) {
    values.lists[i] = ShownListIndex(doc, static_cast<PanelList>(i));
  }
  values.repeater_offset = RepeaterOffsetText(GetRepeaterOffsetKhz(doc));
  values.comment = GetDocumentComment(doc);
  for (std::size_t i = 0; i < kRadioSwitchCount; ++i) {
    values.switches[i] = GetRadioSwitch(doc, static_cast<RadioSwitch>(i));
  }
  return values;
}

PanelOutcome StorePanelValues(RadioDocument& doc, const PanelValues& values) {
  PanelOutcome outcome;
  bool& changed = outcome.changed;
  // changed only ever goes from false to true, because each store ORs in whether it altered a
  // byte.
  changed |= StoreListIndex(doc, PanelList::kTransmitPower,
                            values.list(PanelList::kTransmitPower));
  // The box's text is replaced only when the stored offset moved: typing "620" stores 600 and the
  // box shows "600 KHz", but if 600 was already stored the box keeps "620".
  if (SetRepeaterOffset(doc, RepeaterOffsetFromText(values.repeater_offset))) {
    changed = true;
    outcome.repeater_offset_shown =
        RepeaterOffsetText(GetRepeaterOffsetKhz(doc));
  }
  // A list whose index is -1 or out of range is skipped by StoreListIndex and keeps its stored
  // value.
  for (PanelList list : {PanelList::kTuneStep, PanelList::kBatterySaver,
                         PanelList::kAutoPowerOff}) {
    changed |= StoreListIndex(doc, list, values.list(list));
  }
  std::string comment;
  changed |= StoreComment(doc, values.comment, comment);
  // comment_shown stays empty unless AsWindows1252Field altered the text, so the box is rewritten
  // only when needed.
  if (comment != values.comment) outcome.comment_shown = comment;
  // Like the lists, this relies on RadioSwitch's enumerators being numbered 0 to kRadioSwitchCount
  // - 1.
  for (std::size_t i = 0; i < kRadioSwitchCount; ++i) {
    changed |=
        SetRadioSwitch(doc, static_cast<RadioSwitch>(i), values.switches[i]);
  }
  return outcome;
}

bool NormalizePanelSettings(RadioDocument& doc) {
  // Storing what ReadPanelValues shows rewrites values the panel cannot show: a battery saver of 4
  // shows as "1:5" and is stored back as 5, and a tune step of 9 is stored back as 6.
  return StorePanelValues(doc, ReadPanelValues(doc)).changed;
}

std::string PanelSettingText(const RadioDocument& doc,
                             const PanelSetting& setting) {
  switch (setting.kind) {
    case PanelSettingKind::kList:
      // For every list setting, setting.choices is the same list that
      // PanelListChoices(setting.list) gives, so the shown index picks that list's caption.
      return std::string(setting
                             .choices[static_cast<std::size_t>(
                                 ShownListIndex(doc, setting.list))]
                             .caption);
    case PanelSettingKind::kSwitch:
      // The bit picks the caption: beeper-tone shows "DTMF" when its bit is set and "Musical" when
      // it is clear.
      return std::string(
          setting.choices[GetRadioSwitch(doc, setting.which) ? 1 : 0].caption);
    case PanelSettingKind::kRepeaterOffset:
      return RepeaterOffsetText(GetRepeaterOffsetKhz(doc));
    case PanelSettingKind::kComment:
      return GetDocumentComment(doc);
  }
  return "";
}

PanelSetResult StorePanelSetting(RadioDocument& doc,
                                 const PanelSetting& setting,
                                 std::string_view value) {
  switch (setting.kind) {
    case PanelSettingKind::kList: {
      const int choice = FindChoice(setting.choices, value);
      if (choice < 0) return PanelSetResult::kUnknownValue;
      // The result of StoreListIndex is dropped, so a valid choice reports kStored whether or not
      // a byte changed.
      StoreListIndex(doc, setting.list, choice);
      return PanelSetResult::kStored;
    }
    case PanelSettingKind::kSwitch: {
      const int choice = FindChoice(setting.choices, value);
      if (choice < 0) return PanelSetResult::kUnknownValue;
      const bool on = choice == 1;
      // Every switch but A/N is a plain bit write; A/N goes through SwitchAlphaNumericMode only
      // when the wanted state differs from the stored one, so asking for the current state never
      // converts the channels and is never refused.
      if (setting.which != RadioSwitch::kAlphaNumericMode) {
        SetRadioSwitch(doc, setting.which, on);
      } else if (GetRadioSwitch(doc, setting.which) != on &&
                 SwitchAlphaNumericMode(doc) == AlphaNumericSwitch::kRefused) {
        return PanelSetResult::kAlphaNumericRefused;
      }
      return PanelSetResult::kStored;
    }
    case PanelSettingKind::kRepeaterOffset:
      // The text is read as the panel's box reads it: "5" stores 5000 kHz and unusable text stores
      // 600.
      SetRepeaterOffset(doc, RepeaterOffsetFromText(value));
      return PanelSetResult::kStored;
    case PanelSettingKind::kComment: {
      std::string kept;
      StoreComment(doc, value, kept);
      return PanelSetResult::kStored;
    }
  }
  return PanelSetResult::kStored;
}

}  // namespace memtrel
