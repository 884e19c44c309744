// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the main settings panel, free of any dialog: one table of
// every setting it shows (its name on the command line, its label, its
// choices and where it lives in the document), the values the panel shows
// for a document, and the store, which writes those values back and says
// what changed and what the panel shows afterwards. The panel dialog,
// memtrel info, memtrel set and the steps after a receive all use them, so
// that the window and the command line cannot drift apart.
#ifndef MEMTREL_DOCUMENT_PANEL_MODEL_H_
#define MEMTREL_DOCUMENT_PANEL_MODEL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/radio_document.h"
#include "document/settings.h"

namespace memtrel {

// The refusal when A/N mode cannot be switched on.
inline constexpr std::string_view kAlphaNumericRefusalText =
    "Alpha/Numeric mode limited to 71 memories.\nMove or clear Memory "
    "Channels 72 to 146 first.";
inline constexpr std::string_view kAlphaNumericRefusalCaption =
    "Toggle A/N Mode";

// The offset stored when the typed text is no usable offset.
inline constexpr std::int32_t kDefaultRepeaterOffsetKhz = 600;
// The offset box takes 20 characters; the first 19 are read.
inline constexpr int kRepeaterOffsetBoxLimit = 20;
// The comment box and the document take 79 characters (the document holds
// them in Windows-1252, one byte each).
inline constexpr int kPanelCommentLimit = 79;

// The panel's drop-down lists.
enum class PanelList {
  kTransmitPower,
  kTuneStep,
  kBatterySaver,
  kAutoPowerOff
};
inline constexpr std::size_t kPanelListCount = 4;

enum class PanelSettingKind {
  kList,            // a drop-down list: a choice by its index
  kSwitch,          // one bit: choices[0] is the setting off, choices[1] on
  kRepeaterOffset,  // the offset box: a text read as kHz
  kComment,         // the document comment
};

struct PanelChoice {
  std::string_view name;     // what memtrel set takes: "low1"
  std::string_view caption;  // what the panel shows: "Low 1"
};

struct PanelSetting {
  std::string_view name;   // on the command line: "transmit-power"
  std::string_view label;  // in memtrel info: "Transmit Power"
  PanelSettingKind kind;
  std::span<const PanelChoice> choices;              // kList, kSwitch
  PanelList list = PanelList::kTransmitPower;        // kList
  RadioSwitch which = RadioSwitch::kLockPushToTalk;  // kSwitch
};

// Every setting, in the panel's order of controls.
std::span<const PanelSetting> PanelSettings();

// The setting of that command-line name (lower case), or nullptr.
const PanelSetting* FindPanelSetting(std::string_view name);

// The items of a list, in order.
std::span<const PanelChoice> PanelListChoices(PanelList list);

// The items of the offset box's drop-down: "600 KHz", "1 MHz".
std::span<const std::string_view> RepeaterOffsetSuggestions();

// The repeater offset in kHz stored for a typed text: a bare whole number
// from 50 up is kHz ("600"), smaller ones MHz ("0.6", "5"), rounded to
// 50 kHz steps; a text that is no usable offset gives 600 kHz.
std::int32_t RepeaterOffsetFromText(std::string_view text);

// The repeater offset as the panel shows it: "600 KHz", "5.000 MHz".
std::string RepeaterOffsetText(std::int32_t khz);

// The panel's controls as plain values.
struct PanelValues {
  // The index chosen in each list, by PanelList. -1 (no selection) or an
  // index the list does not have stores nothing.
  std::array<int, kPanelListCount> lists{};
  std::string repeater_offset{};  // the offset box's text
  std::string comment{};
  // Each switch on or off, by RadioSwitch.
  std::array<bool, kRadioSwitchCount> switches{};

  int& list(PanelList which) { return lists[static_cast<std::size_t>(which)]; }
  int list(PanelList which) const {
    return lists[static_cast<std::size_t>(which)];
  }
};

// What the panel shows for doc: a stored value it has no item for shows as
// the nearest it has (a power nibble of 0 as "High", a tune step above
// 50 kHz as "50 KHz", a battery saver of 4 as "1:5"); the comment as stored.
PanelValues ReadPanelValues(const RadioDocument& doc);

// What storing the panel did.
struct PanelOutcome {
  bool changed = false;  // a byte of the document differs
  // The offset box's new text when the stored offset changed; the box
  // keeps what was typed otherwise.
  std::optional<std::string> repeater_offset_shown{};
  // The comment kept when it differs from the text typed (longer than 79
  // characters, which the box does not let through).
  std::optional<std::string> comment_shown{};
};

// Writes every value into doc: "High" keeps the low level the radio returns
// to, the offset text is read as RepeaterOffsetFromText reads it, the
// comment is cut to 79 characters, and the A/N
// bit is stored as a bit (SwitchAlphaNumericMode converts the channels).
PanelOutcome StorePanelValues(RadioDocument& doc, const PanelValues& values);

// What showing doc in the panel and storing it straight back makes of it:
// settings the panel cannot show become the values it shows. Returns true
// when a byte changed.
bool NormalizePanelSettings(RadioDocument& doc);

// One setting in the panel's words: a choice's caption, the offset text, or
// the comment as stored.
std::string PanelSettingText(const RadioDocument& doc,
                             const PanelSetting& setting);

enum class PanelSetResult {
  kStored,               // stored, or already so
  kUnknownValue,         // no choice of the setting is named so
  kAlphaNumericRefused,  // A/N mode refused: kAlphaNumericRefusalText
};

// Stores one setting from a text, touching no other setting: a choice by
// its name or its caption (any case, spaces ignored), the offset as the
// panel reads it, the comment cut as the panel cuts it. The A/N display
// converts the channels, as its check box does.
PanelSetResult StorePanelSetting(RadioDocument& doc,
                                 const PanelSetting& setting,
                                 std::string_view value);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_PANEL_MODEL_H_
