// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/panel.h"

#include <array>
#include <iterator>
#include <string>

#include "document/radio_document.h"
#include "document/settings.h"
#include "editing/session.h"
#include "shell/menu.h"

namespace memtrel {
namespace {

// The drop-down lists and the setting each shows.
struct ListControl {
  int id;
  PanelList list;
};
constexpr ListControl kListControls[] = {
    {kPanelPower, PanelList::kTransmitPower},
    {kPanelTuneStep, PanelList::kTuneStep},
    {kPanelBatterySaver, PanelList::kBatterySaver},
    {kPanelAutoPowerOff, PanelList::kAutoPowerOff},
};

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
static_assert(std::size(kSwitchControls) == kRadioSwitchCount,
              "every switch has its control");

// The radio pairs: the partner button shows the opposite of the bit.
struct RadioPair {
  int set_id;    // checked when the bit is 1 (the one that is stored)
  int clear_id;  // checked when the bit is 0
};
constexpr std::array<RadioPair, 2> kRadioPairs = {{
    {kPanelBeeperDtmf, kPanelBeeperMusical},
    {kPanelAlertDtmfMem0, kPanelAlertBuiltIn},
}};

std::size_t SwitchIndex(RadioSwitch which) {
  return static_cast<std::size_t>(which);
}

}  // namespace

void DlgProcMain::OnInit(platform::Dialog& dialog) {
  for (const ListControl& control : kListControls) {
    dialog.ListClear(control.id);
    for (const PanelChoice& choice : PanelListChoices(control.list)) {
      dialog.ListAdd(control.id, choice.caption);
    }
  }
  dialog.SetTextLimit(kPanelRepeaterOffset, kRepeaterOffsetBoxLimit);
  dialog.ListClear(kPanelRepeaterOffset);
  for (std::string_view item : RepeaterOffsetSuggestions()) {
    dialog.ListAdd(kPanelRepeaterOffset, item);
  }
  dialog.SetTextLimit(kPanelComment, kPanelCommentLimit);
  dialog.SetWindows1252Only(kPanelComment);
}

bool DlgProcMain::OnCommand(platform::Dialog& /*dialog*/, int id,
                            platform::Notification what) {
  using platform::Notification;
  if (id == kPanelAlphaNumeric && what == Notification::kClicked) {
    ToggleAlphaNumericMode(app_);
    return true;
  }
  // A change the user made is committed as soon as it is made: a switch or
  // a list choice at once, a typed text when its box is left. Each is one
  // undo step, and the title's mark and the Edit menu follow.
  const bool typed = id == kPanelComment || id == kPanelRepeaterOffset;
  if (what == Notification::kClicked ||
      what == Notification::kSelectionChanged ||
      (typed && what == Notification::kLostFocus)) {
    StorePanelSettings(app_);
    ShowChangeState(app_);
    return true;
  }
  return false;
}

void DlgProcMain::OnClose(platform::Dialog& dialog) {
  // Closing the panel closes the program, through the main window's own
  // close so that the save question is asked.
  platform::MainWindow* main_window = app_.main_window;
  app_.dialogs.DestroyModelessDialog(&dialog);
  app_.panel = nullptr;
  if (main_window != nullptr) main_window->PostClose();
}

void ShowPanelSettings(App& app) {
  platform::Dialog* panel = app.panel;
  if (panel == nullptr) return;
  const PanelValues values = ReadPanelValues(app.document);

  for (const ListControl& control : kListControls) {
    panel->ListSelect(control.id, values.list(control.list));
  }
  panel->SetText(kPanelRepeaterOffset, values.repeater_offset);
  panel->SetText(kPanelComment, values.comment);

  for (const SwitchControl& control : kSwitchControls) {
    panel->SetChecked(control.id,
                      values.switches[SwitchIndex(control.setting)]);
  }
  for (const RadioPair& pair : kRadioPairs) {
    panel->SetChecked(pair.clear_id, !panel->IsChecked(pair.set_id));
  }
}

void StorePanelSettings(App& app) {
  platform::Dialog* panel = app.panel;
  if (panel == nullptr) return;
  PanelValues values;
  for (const ListControl& control : kListControls) {
    values.list(control.list) = panel->ListSelection(control.id);
  }
  values.repeater_offset = panel->GetText(kPanelRepeaterOffset);
  values.comment = panel->GetText(kPanelComment);
  for (const SwitchControl& control : kSwitchControls) {
    values.switches[SwitchIndex(control.setting)] =
        panel->IsChecked(control.id);
  }

  // The boxes keep what was typed unless the commit shows it otherwise.
  const PanelValues typed = values;
  CommitPanel(app, values);
  if (values.repeater_offset != typed.repeater_offset) {
    panel->SetText(kPanelRepeaterOffset, values.repeater_offset);
  }
  if (values.comment != typed.comment) {
    panel->SetText(kPanelComment, values.comment);
  }
}

void ToggleAlphaNumericMode(App& app) {
  if (!SwitchAlphaNumeric(app, app.main_window)) {
    if (app.panel != nullptr) app.panel->SetChecked(kPanelAlphaNumeric, false);
    return;
  }
  ShowChangeState(app);
}

}  // namespace memtrel
