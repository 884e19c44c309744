// SPDX-License-Identifier: GPL-3.0-or-later
// The main settings panel "DlgMain": the radio-wide settings and the
// document's comment, shown over the whole main window. A change the user
// makes is committed when it is made (a switch, a list) or when its box is
// left (a typed text): StorePanelSettings brings the document up to date as
// one undo step, ShowPanelSettings refills the controls. Every rule is the
// panel model's (document/panel_model.h) and the session's
// (editing/session.h): the dialog only shows it.
#ifndef MEMTREL_SHELL_PANEL_H_
#define MEMTREL_SHELL_PANEL_H_

#include <cstdint>

#include "document/panel_model.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

// Control ids of "DlgMain".
enum PanelControl : int {
  kPanelPower = 101,
  kPanelRepeaterOffset = 102,
  kPanelTuneStep = 103,
  kPanelBatterySaver = 104,
  kPanelAutoPowerOff = 105,
  kPanelComment = 106,
  kPanelLockPtt = 107,
  kPanelLockKeypad = 108,
  kPanelLockDial = 109,
  kPanelLockVolume = 110,
  kPanelBeeperOn = 112,
  kPanelBeeperMusical = 113,
  kPanelBeeperDtmf = 114,
  kPanelAlertBuiltIn = 116,
  kPanelAlertDtmfMem0 = 117,
  kPanelAutoRepeaterShift = 118,
  kPanelMemoryOnly = 119,
  kPanelGeneralCoverage = 120,
  kPanelDialVolume = 121,
  kPanelTxSave = 122,
  kPanelKeypadAutodial = 123,
  kPanelResumeScan = 124,
  kPanelLampOnAdapter = 125,
  kPanelDtmfFast = 126,
  kPanelDtmfMusical = 127,
  kPanelAlphaNumeric = 128,
};

// The controls of "DlgMain" as the panel addresses them.
inline constexpr platform::ControlSpec kDlgMainControls[] = {
    {kPanelPower, platform::ControlKind::kDropList, "", ""},
    {kPanelRepeaterOffset, platform::ControlKind::kCombo, "", ""},
    {kPanelTuneStep, platform::ControlKind::kDropList, "", ""},
    {kPanelBatterySaver, platform::ControlKind::kDropList, "", ""},
    {kPanelAutoPowerOff, platform::ControlKind::kDropList, "", ""},
    {kPanelComment, platform::ControlKind::kEdit, "", ""},
    {kPanelLockPtt, platform::ControlKind::kCheckBox, "PL - Push to talk",
     "group_lock_switch"},
    {kPanelLockKeypad, platform::ControlKind::kCheckBox, "KL - Keypad",
     "group_lock_switch"},
    {kPanelLockDial, platform::ControlKind::kCheckBox, "DL - Dial",
     "group_lock_switch"},
    {kPanelLockVolume, platform::ControlKind::kCheckBox, "VL - Volume",
     "group_lock_switch"},
    {111, platform::ControlKind::kGroupBox, " Keypad Beeper ", ""},
    {kPanelBeeperOn, platform::ControlKind::kCheckBox, "On", "c111"},
    {kPanelBeeperMusical, platform::ControlKind::kRadioButton, "Musical",
     "c111"},
    {kPanelBeeperDtmf, platform::ControlKind::kRadioButton, "DTMF", "c111"},
    {115, platform::ControlKind::kGroupBox, " Auto Power Off Alert ", ""},
    {kPanelAlertBuiltIn, platform::ControlKind::kRadioButton, "Built In",
     "c115"},
    {kPanelAlertDtmfMem0, platform::ControlKind::kRadioButton, "DTMF Mem 0",
     "c115"},
    {kPanelAutoRepeaterShift, platform::ControlKind::kCheckBox,
     "Auto repeater shift", "group_toggles"},
    {kPanelMemoryOnly, platform::ControlKind::kCheckBox, "Memory only mode",
     "group_toggles"},
    {kPanelGeneralCoverage, platform::ControlKind::kCheckBox,
     "General coverage receive", "group_toggles"},
    {kPanelDialVolume, platform::ControlKind::kCheckBox, "Dial controls volume",
     "group_toggles"},
    {kPanelTxSave, platform::ControlKind::kCheckBox, "TX Save",
     "group_toggles"},
    {kPanelKeypadAutodial, platform::ControlKind::kCheckBox,
     "Keypad autodial mode", "group_toggles"},
    {kPanelResumeScan, platform::ControlKind::kCheckBox,
     "Resume scan in 5 seconds", "group_toggles"},
    {kPanelLampOnAdapter, platform::ControlKind::kCheckBox,
     "Lamp on in power adapter", "group_toggles"},
    {kPanelDtmfFast, platform::ControlKind::kCheckBox, "DTMF fast playback ",
     "group_toggles"},
    {kPanelDtmfMusical, platform::ControlKind::kCheckBox,
     "DTMF musical playback ", "group_toggles"},
    {kPanelAlphaNumeric, platform::ControlKind::kCheckBox, "Memory A/N display",
     "group_toggles"},
};
inline constexpr platform::DialogSpec kDlgMainDialog{"DlgMain",
                                                     kDlgMainControls};

// The panel's dialog procedure.
class DlgProcMain : public platform::DialogProcedure {
 public:
  explicit DlgProcMain(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;
  void OnClose(platform::Dialog& dialog) override;

 private:
  App& app_;
};

// Sets every control from the document. Does nothing without a panel.
void ShowPanelSettings(App& app);

// Writes every control's value into the document (CommitPanel): sets the
// changed flag and records one step "Settings" when a stored byte differs. Without a panel there is nothing to
// read and the document stays as it is.
void StorePanelSettings(App& app);

// Converts the document between 150 channels and the 75 channels of A/N
// mode, following a click of "Memory A/N display".
void ToggleAlphaNumericMode(App& app);

}  // namespace memtrel

#endif  // MEMTREL_SHELL_PANEL_H_
