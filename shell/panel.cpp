#include "shell/panel.h"

#include <array>
#include <iterator>
#include <string>

#include "document/radio_document.h"
#include "document/settings.h"
#include "shell/menu.h"
#include "state/undo.h"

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
  RadioDocument& doc = app.document;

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

  const DocumentSnapshot before = TakeSnapshot(app);
  const PanelOutcome outcome = StorePanelValues(doc, values);
  if (outcome.repeater_offset_shown) {
    panel->SetText(kPanelRepeaterOffset, *outcome.repeater_offset_shown);
  }
  if (outcome.comment_shown) {
    panel->SetText(kPanelComment, *outcome.comment_shown);
  }
  if (outcome.changed) app.changed = true;
  RecordChange(app, "Settings", before);
}

void ToggleAlphaNumericMode(App& app) {
  const DocumentSnapshot before = TakeSnapshot(app);
  if (SwitchAlphaNumericMode(app.document) == AlphaNumericSwitch::kRefused) {
    app.messages.ShowMessage(app.main_window, kAlphaNumericRefusalText,
                             kAlphaNumericRefusalCaption, platform::Icon::kStop,
                             platform::Buttons::kOk);
    if (app.panel != nullptr) app.panel->SetChecked(kPanelAlphaNumeric, false);
    return;
  }
  app.changed = true;
  RecordChange(app, "A/N display", before);
  ShowChangeState(app);
}

}  // namespace memtrel
