// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the transfer dialogs, as their procedures address them:
// the port setup, the cable finder, the receive and the two send dialogs.
#ifndef MEMTREL_TRANSFER_DIALOG_CONTROLS_H_
#define MEMTREL_TRANSFER_DIALOG_CONTROLS_H_

#include "platform/controls.h"
#include "platform/dialog.h"
#include "transfer/cable_finder.h"
#include "transfer/receive.h"
#include "transfer/send.h"
#include "transfer/serial_port.h"
#include "transfer/transfer.h"

namespace memtrel {

// Each entry gives a control id, its kind and its caption; the port setup dialog has one drop list
// of ports and the standard OK and Cancel buttons.
inline constexpr platform::ControlSpec kDlgProcSetupPortControls[] = {
    {kPortList, platform::ControlKind::kDropList, "", ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
};
// Pairs the dialog's template name with its control table, so the dialog and its procedure address
// the same ids.
inline constexpr platform::DialogSpec kDlgProcSetupPortDialog{
    kSetupPortTemplate, kDlgProcSetupPortControls};

// The cable finder keeps the standard OK and Cancel ids under the captions "Use this port" and
// "Close", so code handling those ids reaches these buttons.
inline constexpr platform::ControlSpec kDlgFindCableControls[] = {
    {kFindCableText, platform::ControlKind::kLabel, "", ""},
    {kFindCableDevices, platform::ControlKind::kListBox, "", ""},
    {kFindCableSkip, platform::ControlKind::kButton, "It is unplugged", ""},
    {kFindCableAgain, platform::ControlKind::kButton, "Try again", ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "Use this port",
     ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Close", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kDlgFindCableDialog{
    kFindCableTemplate, kDlgFindCableControls};

// The receive dialog has no OK: its procedure starts the reception from OnInit and moves focus to
// Cancel, the default button, while the owner-drawn control shows the progress bar.
inline constexpr platform::ControlSpec kDlgReadFT11Controls[] = {
    {kProgressControl, platform::ControlKind::kOwnerDrawn, "", ""},
    {platform::kIdCancel, platform::ControlKind::kDefaultButton, "Cancel", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kDlgReadFT11Dialog{kReceiveTemplate,
                                                         kDlgReadFT11Controls};

// The label starts as "None" until OnInit puts the template's name in it; OK starts the send,
// after which the check box, Browse and OK are disabled.
inline constexpr platform::ControlSpec kDlgWriteFT11Controls[] = {
    {kProgressControl, platform::ControlKind::kOwnerDrawn, "", ""},
    {kUseTemplateBox, platform::ControlKind::kCheckBox, "Use template file",
     ""},
    {kBrowseTemplateButton, platform::ControlKind::kButton, "Browse Template",
     ""},
    {kTemplateNameText, platform::ControlKind::kLabel, "None", ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kDlgWriteFT11Dialog{
    kSendTemplate, kDlgWriteFT11Controls};

// Shown only after the send dialog ended with OK; its OK button ends it with kDialogOk.
inline constexpr platform::ControlSpec kDlgWriteFT11DoneControls[] = {
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kDlgWriteFT11DoneDialog{
    kSendDoneTemplate, kDlgWriteFT11DoneControls};

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_DIALOG_CONTROLS_H_
