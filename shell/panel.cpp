#include "shell/panel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "document/settings.h"
#include "shell/utf8_text.h"

namespace memtrel {
namespace {

constexpr char kAlphaNumericRefusal[] =
    "Alpha/Numeric mode limited to 71 memories.\nMove or clear Memory "
    "Channels 72 to 146 first.";
constexpr char kAlphaNumericRefusalCaption[] = "Toggle A/N Mode";

constexpr std::size_t kOffsetTextLimit = 19;
constexpr int kOffsetBoxLimit = 20;
constexpr int kCommentLimit = 79;

// The list index shown for each transmit power nibble: 2, 4 and 8 are the
// three low levels, everything else counts as high power.
constexpr std::array<int, 16> kPowerIndexForNibble = {3, 3, 0, 3, 1, 3, 3, 3,
                                                      2, 3, 3, 3, 3, 3, 3, 3};
constexpr std::array<std::uint8_t, 3> kLowPowerNibbles = {2, 4, 8};
constexpr std::array<int, 6> kBatterySaverNibbles = {0, 1, 2, 3, 5, 15};
constexpr int kTuneStepCount = 7;
constexpr int kAutoPowerOffCount = 4;

// A check box (or the checked button of a radio pair) and the setting it
// shows.
struct SwitchControl {
  int id;
  RadioSwitch setting;
};

constexpr SwitchControl kSwitchControls[] = {
    {kPanelLockPtt, RadioSwitch::kLockPushToTalk},
    {kPanelLockKeypad, RadioSwitch::kLockKeypad},
    {kPanelLockDial, RadioSwitch::kLockDial},
    {kPanelLockVolume, RadioSwitch::kLockVolume},
    {kPanelBeeperOn, RadioSwitch::kKeypadBeeper},
    {kPanelBeeperDtmf, RadioSwitch::kBeeperToneDtmf},
    {kPanelAlertDtmfMem0, RadioSwitch::kAlertDtmfMemory0},
    {kPanelAutoRepeaterShift, RadioSwitch::kAutoRepeaterShift},
    {kPanelMemoryOnly, RadioSwitch::kMemoryOnlyMode},
    {kPanelGeneralCoverage, RadioSwitch::kGeneralCoverage},
    {kPanelDialVolume, RadioSwitch::kDialControlsVolume},
    {kPanelTxSave, RadioSwitch::kTxSave},
    {kPanelKeypadAutodial, RadioSwitch::kKeypadAutodial},
    {kPanelResumeScan, RadioSwitch::kResumeScanAfter5s},
    {kPanelLampOnAdapter, RadioSwitch::kLampOnPowerAdapter},
    {kPanelDtmfFast, RadioSwitch::kDtmfFastPlayback},
    {kPanelDtmfMusical, RadioSwitch::kDtmfMusicalPlayback},
    // Normally already equal: the A/N click converts the document at once.
    {kPanelAlphaNumeric, RadioSwitch::kAlphaNumericMode},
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

// The list index shown for a stored tune step: 7..15 show as 50 kHz.
int ShownTuneStep(int step) { return step > 6 ? 6 : step; }

// The list index shown for a stored battery saver nibble: 4 shows as 1:5
// and everything above 5 as Automatic.
int ShownBatterySaver(int saver) {
  return saver == 5 ? 4 : (saver > 5 ? 5 : saver);
}

// The power nibble stored for list index 0..3 over the stored nibble:
// "High" keeps the low level the radio returns to.
std::uint8_t StoredPowerNibble(int index, std::uint8_t stored) {
  if (index < 3) return kLowPowerNibbles[index];
  return stored == 0 ? 3 : static_cast<std::uint8_t>(stored | 1);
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

  panel->ListSelect(kPanelPower, kPowerIndexForNibble[GetTransmitPower(doc)]);
  panel->SetText(kPanelRepeaterOffset,
                 RepeaterOffsetText(GetRepeaterOffsetKhz(doc)));

  panel->ListSelect(kPanelTuneStep, ShownTuneStep(GetTuneStep(doc)));
  panel->ListSelect(kPanelBatterySaver,
                    ShownBatterySaver(GetBatterySaver(doc)));
  panel->ListSelect(kPanelAutoPowerOff, GetAutoPowerOff(doc));
  panel->SetText(kPanelComment, GetDocumentComment(doc));
  app.panel_comment_shown = panel->GetText(kPanelComment);

  for (const SwitchControl& control : kSwitchControls) {
    panel->SetChecked(control.id, GetRadioSwitch(doc, control.setting));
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
    changed |=
        SetTransmitPower(doc, StoredPowerNibble(power, GetTransmitPower(doc)));
  }

  const std::int32_t offset =
      RepeaterOffsetFromText(panel->GetText(kPanelRepeaterOffset));
  if (SetRepeaterOffset(doc, offset)) {
    changed = true;
    panel->SetText(kPanelRepeaterOffset,
                   RepeaterOffsetText(GetRepeaterOffsetKhz(doc)));
  }

  const int step = panel->ListSelection(kPanelTuneStep);
  if (step >= 0 && step < kTuneStepCount) changed |= SetTuneStep(doc, step);
  const int saver = panel->ListSelection(kPanelBatterySaver);
  if (saver >= 0 && saver < static_cast<int>(kBatterySaverNibbles.size())) {
    changed |= SetBatterySaver(doc, kBatterySaverNibbles[saver]);
  }
  const int power_off = panel->ListSelection(kPanelAutoPowerOff);
  if (power_off >= 0 && power_off < kAutoPowerOffCount) {
    changed |= SetAutoPowerOff(doc, power_off);
  }

  // A comment written by another program in an 8-bit character set shows in
  // the box with replacement characters: while the box is untouched it
  // stands for the stored bytes, which an unedited document keeps.
  const std::string stored_comment = GetDocumentComment(doc);
  std::string typed = panel->GetText(kPanelComment);
  if (typed == app.panel_comment_shown && !IsUtf8Text(stored_comment)) {
    typed = stored_comment;
  }
  const std::string comment = CutAtCharacter(typed, kCommentLimit);
  if (comment != stored_comment) {
    SetDocumentComment(doc, comment);
    changed = true;
  }
  if (comment.size() < typed.size()) {
    // The box counts characters, the document keeps 79 bytes: letters
    // beyond ASCII take more than one. The box shows what was kept.
    panel->SetText(kPanelComment, comment);
    app.panel_comment_shown = panel->GetText(kPanelComment);
  }

  for (const SwitchControl& control : kSwitchControls) {
    changed |=
        SetRadioSwitch(doc, control.setting, panel->IsChecked(control.id));
  }

  if (changed) app.changed = true;
}

bool NormalizePanelSettings(RadioDocument& doc) {
  // Each setting the way ShowPanelSettings shows it and StorePanelSettings
  // reads it back; the auto power off and the single-bit switches show
  // every stored value as it is.
  bool changed = false;
  const std::uint8_t power = GetTransmitPower(doc);
  changed |= SetTransmitPower(
      doc, StoredPowerNibble(kPowerIndexForNibble[power], power));
  changed |= SetRepeaterOffset(
      doc,
      RepeaterOffsetFromText(RepeaterOffsetText(GetRepeaterOffsetKhz(doc))));
  changed |= SetTuneStep(doc, ShownTuneStep(GetTuneStep(doc)));
  changed |= SetBatterySaver(
      doc, kBatterySaverNibbles[ShownBatterySaver(GetBatterySaver(doc))]);
  const std::string comment = GetDocumentComment(doc);
  const std::string shown = CutAtCharacter(comment, kCommentLimit);
  if (shown != comment) {
    SetDocumentComment(doc, shown);
    changed = true;
  }
  return changed;
}

void ToggleAlphaNumericMode(App& app) {
  if (SwitchAlphaNumericMode(app.document) == AlphaNumericSwitch::kRefused) {
    app.ui.ShowMessage(app.main_window, kAlphaNumericRefusal,
                       kAlphaNumericRefusalCaption, platform::Icon::kStop,
                       platform::Buttons::kOk);
    if (app.panel != nullptr) app.panel->SetChecked(kPanelAlphaNumeric, false);
    return;
  }
  app.changed = true;
}

}  // namespace memtrel
