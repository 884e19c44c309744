#include "shell/panel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"

namespace memtrel {
namespace {

// Document offsets of the radio-wide settings the panel edits.
constexpr std::size_t kFlags0 = 1980;        // image 0
constexpr std::size_t kFlags1 = 1981;        // image 1
constexpr std::size_t kLockSwitches = 1986;  // image 6
constexpr std::size_t kPowerByte = 1988;     // image 8: power, auto power off
constexpr std::size_t kStepByte = 1989;  // image 9: tune step, battery saver
constexpr std::size_t kFlags13 = 1993;   // image 13
constexpr std::size_t kFlags14 = 1994;   // image 14

constexpr int kRepeaterDigits = 4;
constexpr std::size_t kOffsetTextLimit = 19;
constexpr int kOffsetBoxLimit = 20;
constexpr int kCommentLimit = 79;

// The list index shown for each transmit power nibble: 2, 4 and 8 are the
// three low levels, everything else counts as high power.
constexpr std::array<int, 16> kPowerIndexForNibble = {3, 3, 0, 3, 1, 3, 3, 3,
                                                      2, 3, 3, 3, 3, 3, 3, 3};
constexpr std::array<std::uint8_t, 3> kLowPowerNibbles = {2, 4, 8};
constexpr std::array<std::uint8_t, 6> kBatterySaverNibbles = {0, 1, 2,
                                                              3, 5, 15};
constexpr int kTuneStepCount = 7;
constexpr int kAutoPowerOffCount = 4;

// A check box (or the checked button of a radio pair) kept in one bit.
struct BitControl {
  int id;
  std::size_t offset;
  std::uint8_t mask;
  bool inverted;  // checked when the bit is 0
};

constexpr BitControl kBitControls[] = {
    {kPanelLockPtt, kLockSwitches, 0x08, false},
    {kPanelLockKeypad, kLockSwitches, 0x04, false},
    {kPanelLockDial, kLockSwitches, 0x02, false},
    {kPanelLockVolume, kLockSwitches, 0x01, false},
    {kPanelBeeperOn, kFlags13, 0x02, true},
    {kPanelBeeperDtmf, kFlags1, 0x10, false},
    {kPanelAlertDtmfMem0, kFlags1, 0x40, false},
    {kPanelAutoRepeaterShift, kFlags0, 0x10, true},
    {kPanelMemoryOnly, kFlags13, 0x08, false},
    {kPanelGeneralCoverage, kFlags14, 0x04, false},
    {kPanelDialVolume, kFlags13, 0x10, false},
    {kPanelTxSave, kFlags14, 0x80, false},
    {kPanelKeypadAutodial, kFlags14, 0x01, false},
    {kPanelResumeScan, kFlags13, 0x40, true},
    {kPanelLampOnAdapter, kFlags0, 0x40, false},
    {kPanelDtmfFast, kFlags1, 0x08, true},
    {kPanelDtmfMusical, kFlags1, 0x20, false},
    // Normally already equal: the A/N click converts the document at once.
    {kPanelAlphaNumeric, kFlags14, kAlphaNumericBit, false},
};

// The radio pairs: the partner button shows the opposite of the bit.
struct RadioPair {
  int set_id;    // checked when the bit is 1 (the one that is stored)
  int clear_id;  // checked when the bit is 0
};
constexpr std::array<RadioPair, 2> kRadioPairs = {{
    {kPanelBeeperDtmf, kPanelBeeperMusical},
    {kPanelAlertDtmfMem0, kPanelAlertBuiltIn},
}};

constexpr std::array<const char*, 4> kPowerItems = {"Low 1", "Low 2", "Low 3",
                                                    "High"};
constexpr std::array<const char*, 2> kOffsetItems = {"600 KHz", "1 MHz"};
constexpr std::array<const char*, 7> kTuneStepItems = {
    "5 KHz", "10 KHz", "12.5 KHz", "15 KHz", "20 KHz", "25 KHz", "50 KHz"};
constexpr std::array<const char*, 6> kBatterySaverItems = {
    "Off", "1:1", "1:2", "1:3", "1:5", "Automatic"};
constexpr std::array<const char*, 4> kAutoPowerOffItems = {
    "Off", "10 minutes", "20 minutes", "30 minutes"};

template <std::size_t N>
void FillList(platform::Dialog& dialog, int id,
              const std::array<const char*, N>& items) {
  dialog.ListClear(id);
  for (const char* item : items) dialog.ListAdd(id, item);
}

// Writes value into the bits of mask at offset; true when the byte changed.
bool StoreBits(RadioDocument& doc, std::size_t offset, std::uint8_t mask,
               std::uint8_t value) {
  std::uint8_t& byte = doc.bytes[offset];
  const std::uint8_t updated =
      static_cast<std::uint8_t>((byte & ~mask) | (value & mask));
  if (updated == byte) return false;
  byte = updated;
  return true;
}

// True when the text names no number at all, or a negative one: such a text
// is no offset the user can mean.
bool IsUnusableNumber(std::string_view text) {
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) return false;
    if (c == '-') return true;
  }
  return true;
}

// The first limit bytes of a control's UTF-8 text, shortened further so that
// no character is split: half a character would read back as something else,
// and the document would differ from the panel at every later store.
std::string CutAtCharacter(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  text.resize(end);
  return text;
}

}  // namespace

std::int32_t RepeaterOffsetFromText(std::string_view text) {
  text = text.substr(0, std::min(text.size(), kOffsetTextLimit));
  if (IsUnusableNumber(text)) return kDefaultRepeaterOffsetKhz;
  std::int32_t v = ParseFrequency(text);
  // A bare whole number from 50 up is meant in kHz: the frequency reader
  // takes "600" as 600 MHz.
  if (v >= 50000 && v % 1000 == 0) v /= 1000;
  if (v < 0 || v > 9999) v = kDefaultRepeaterOffsetKhz;
  v = ((v + 25) / 50) * 50;
  // 9975..9999 round up to 10000, which the four stored digits cannot hold:
  // keep the largest 50 kHz step that fits instead.
  if (v > 9999) v = 9950;
  return v;
}

std::string RepeaterOffsetText(std::int32_t khz) {
  char text[32];
  if (khz >= 1000) {
    std::snprintf(text, sizeof text, "%d.%03d MHz", khz / 1000, khz % 1000);
  } else {
    std::snprintf(text, sizeof text, "%d KHz", khz);
  }
  return text;
}

void DlgProcMain::OnInit(platform::Dialog& dialog) {
  FillList(dialog, kPanelPower, kPowerItems);
  dialog.SetTextLimit(kPanelRepeaterOffset, kOffsetBoxLimit);
  FillList(dialog, kPanelRepeaterOffset, kOffsetItems);
  FillList(dialog, kPanelTuneStep, kTuneStepItems);
  FillList(dialog, kPanelBatterySaver, kBatterySaverItems);
  FillList(dialog, kPanelAutoPowerOff, kAutoPowerOffItems);
  dialog.SetTextLimit(kPanelComment, kCommentLimit);
}

bool DlgProcMain::OnCommand(platform::Dialog& /*dialog*/, int id,
                            platform::Notification what) {
  if (id == kPanelAlphaNumeric && what == platform::Notification::kClicked) {
    ToggleAlphaNumericMode(app_);
    return true;
  }
  return false;
}

void DlgProcMain::OnClose(platform::Dialog& dialog) {
  // Closing the panel closes the program, through the main window's own
  // close so that the save question is asked.
  platform::MainWindow* main_window = app_.main_window;
  app_.ui.DestroyModelessDialog(&dialog);
  app_.panel = nullptr;
  if (main_window != nullptr) main_window->PostClose();
}

void ShowPanelSettings(App& app) {
  platform::Dialog* panel = app.panel;
  if (panel == nullptr) return;
  const RadioDocument& doc = app.document;

  panel->ListSelect(kPanelPower,
                    kPowerIndexForNibble[doc.bytes[kPowerByte] & 0x0F]);
  panel->SetText(kPanelRepeaterOffset,
                 RepeaterOffsetText(GetRepeaterOffsetKhz(doc)));

  const int step = doc.bytes[kStepByte] >> 4;
  panel->ListSelect(kPanelTuneStep, step > 6 ? 6 : step);

  const int saver = doc.bytes[kStepByte] & 0x0F;
  panel->ListSelect(kPanelBatterySaver,
                    saver == 5 ? 4 : (saver > 5 ? 5 : saver));
  panel->ListSelect(kPanelAutoPowerOff, (doc.bytes[kPowerByte] >> 4) & 0x03);
  panel->SetText(kPanelComment, GetDocumentComment(doc));

  for (const BitControl& bit : kBitControls) {
    const bool set = (doc.bytes[bit.offset] & bit.mask) != 0;
    panel->SetChecked(bit.id, set != bit.inverted);
  }
  for (const RadioPair& pair : kRadioPairs) {
    panel->SetChecked(pair.clear_id, !panel->IsChecked(pair.set_id));
  }
}

void StorePanelSettings(App& app) {
  platform::Dialog* panel = app.panel;
  if (panel == nullptr) return;
  RadioDocument& doc = app.document;
  bool changed = false;

  // Transmit power: "High" keeps the low level the radio returns to.
  const int power = panel->ListSelection(kPanelPower);
  if (power >= 0 && power <= 3) {
    std::uint8_t nibble = doc.bytes[kPowerByte] & 0x0F;
    if (power < 3) {
      nibble = kLowPowerNibbles[power];
    } else {
      nibble = nibble == 0 ? 3 : static_cast<std::uint8_t>(nibble | 1);
    }
    changed |= StoreBits(doc, kPowerByte, 0x0F, nibble);
  }

  const std::int32_t offset =
      RepeaterOffsetFromText(panel->GetText(kPanelRepeaterOffset));
  if (offset != GetRepeaterOffsetKhz(doc)) {
    PackBcd(doc.data() + kRepeaterOffsetOffset, offset, kRepeaterDigits);
    changed = true;
    panel->SetText(kPanelRepeaterOffset,
                   RepeaterOffsetText(GetRepeaterOffsetKhz(doc)));
  }

  const int step = panel->ListSelection(kPanelTuneStep);
  if (step >= 0 && step < kTuneStepCount) {
    changed |=
        StoreBits(doc, kStepByte, 0xF0, static_cast<std::uint8_t>(step << 4));
  }
  const int saver = panel->ListSelection(kPanelBatterySaver);
  if (saver >= 0 && saver < static_cast<int>(kBatterySaverNibbles.size())) {
    changed |= StoreBits(doc, kStepByte, 0x0F, kBatterySaverNibbles[saver]);
  }
  const int power_off = panel->ListSelection(kPanelAutoPowerOff);
  if (power_off >= 0 && power_off < kAutoPowerOffCount) {
    changed |= StoreBits(doc, kPowerByte, 0x30,
                         static_cast<std::uint8_t>(power_off << 4));
  }

  const std::string comment =
      CutAtCharacter(panel->GetText(kPanelComment), kCommentLimit);
  if (comment != GetDocumentComment(doc)) {
    SetDocumentComment(doc, comment);
    changed = true;
  }

  for (const BitControl& bit : kBitControls) {
    const bool checked = panel->IsChecked(bit.id);
    const bool set = checked != bit.inverted;
    const bool was_set = (doc.bytes[bit.offset] & bit.mask) != 0;
    if (set == was_set) continue;
    StoreBits(doc, bit.offset, bit.mask, set ? bit.mask : 0);
    changed = true;
    // Memory only mode switched on while the radio works on a VFO or the
    // call channel: move it to memory mode, so that it starts on a
    // programmed channel.
    if (bit.id == kPanelMemoryOnly && set &&
        (doc.bytes[kOperatingModeOffset] & kMemoryModeBit) == 0) {
      doc.bytes[kOperatingModeOffset] |= kMemoryModeBit;
      doc.bytes[kOperatingModeOffset] &=
          static_cast<std::uint8_t>(~kCallModeBit);
      RefreshOperatingRecord(doc);
    }
  }

  if (changed) app.changed = true;
}

void ToggleAlphaNumericMode(App& app) {
  RadioDocument& doc = app.document;
  constexpr int kAlphaChannels = 75;
  constexpr int kFirstBandEdge = 72;
  constexpr int kLastBandEdge = 75;
  constexpr int kBandEdgeShift = 75;  // 147..150 in 150-channel mode

  if (!IsAlphaNumericMode(doc)) {
    for (int k = kFirstBandEdge; k <= 146; ++k) {
      if (!IsChannelProgrammed(doc, k)) continue;
      app.ui.ShowMessage(app.main_window,
                         "Alpha/Numeric mode limited to 71 memories.\nMove "
                         "or clear Memory Channels 72 to 146 first.",
                         "Toggle A/N Mode", platform::Icon::kStop,
                         platform::Buttons::kOk);
      if (app.panel != nullptr)
        app.panel->SetChecked(kPanelAlphaNumeric, false);
      return;
    }
    app.changed = true;
    for (int k = kFirstBandEdge; k <= kLastBandEdge; ++k) {
      CopyChannel(doc, k, k + kBandEdgeShift);
    }
    for (int k = kAlphaChannels + 1; k <= kMaxChannels; ++k)
      ClearChannel(doc, k);
    doc.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
    for (int k = 1; k <= kAlphaChannels; ++k) {
      const std::string text = GetChannelAlphaText(doc, k);
      SetRadioAlpha(doc, k, !text.empty());
      EncodeAlpha(GetChannelRecord(doc, k) + kChannelRecordSize, text, 14);
    }
    RefreshOperatingRecord(doc);
  } else {
    app.changed = true;
    for (int k = 1; k <= kAlphaChannels; ++k) SetRadioAlpha(doc, k, false);
    doc.bytes[kModeFlagsOffset] &= static_cast<std::uint8_t>(~kAlphaNumericBit);
    for (int k = kFirstBandEdge; k <= kLastBandEdge; ++k) {
      CopyChannel(doc, k + kBandEdgeShift, k);
    }
    for (int k = kFirstBandEdge; k <= 146; ++k) ClearChannel(doc, k);
    RefreshOperatingRecord(doc);
  }
}

}  // namespace memtrel
