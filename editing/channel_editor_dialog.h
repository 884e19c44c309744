// SPDX-License-Identifier: GPL-3.0-or-later
// The channel editor dialog: one procedure for the memory channel template
// "DlgEditMemory" and the VFO and call channel template "DlgEditVfo". It shows
// a record through the rules of channel_editor.h and works on the scratch
// document.
#ifndef MEMTREL_EDITING_CHANNEL_EDITOR_DIALOG_H_
#define MEMTREL_EDITING_CHANNEL_EDITOR_DIALOG_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "editing/channel_editor.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

inline constexpr std::string_view kEditMemoryTemplate = "DlgEditMemory";
inline constexpr std::string_view kEditVfoTemplate = "DlgEditVfo";

// Control ids of both templates.
inline constexpr int kEditReceive = 105;
inline constexpr int kEditTransmit = 104;
inline constexpr int kEditTone = 111;
inline constexpr int kEditEncode = 113;
inline constexpr int kEditDecode = 112;
inline constexpr int kEditOffsetGroup = 106;
inline constexpr int kEditSimplex = 107;
inline constexpr int kEditMinus = 108;
inline constexpr int kEditPlus = 109;
inline constexpr int kEditTxFrequency = 110;
inline constexpr int kEditPageGroup = 114;
inline constexpr int kEditPageNone = 115;
inline constexpr int kEditPage = 116;
inline constexpr int kEditTriggerPage = 117;
inline constexpr int kEditCode = 118;
// DlgEditMemory only.
inline constexpr int kEditSkip = 119;
inline constexpr int kEditMask = 120;
inline constexpr int kEditAlphaGroup = 121;
inline constexpr int kEditAlpha = 103;
inline constexpr int kEditComment = 123;

inline constexpr int kHelpEditMemory = 107;
inline constexpr int kHelpEditVfo = 111;

using platform::ControlKind;

// The record's controls, the same in both templates.
inline constexpr platform::ControlSpec kEditVfoControls[] = {
    {kEditReceive, ControlKind::kEdit, "", "group_frequency"},
    {kEditTransmit, ControlKind::kEdit, "", "group_frequency"},
    {kEditTone, ControlKind::kDropList, "", "group_ctcss"},
    {kEditEncode, ControlKind::kCheckBox, "TX Encode", "group_ctcss"},
    {kEditDecode, ControlKind::kCheckBox, "RX Decode (FTS-26)", "group_ctcss"},
    {kEditOffsetGroup, ControlKind::kGroupBox, " Transmit Offset ", ""},
    {kEditSimplex, ControlKind::kRadioButton, "None (Simplex)", "c106"},
    {kEditMinus, ControlKind::kRadioButton, "Minus", "c106"},
    {kEditPlus, ControlKind::kRadioButton, "Plus", "c106"},
    {kEditTxFrequency, ControlKind::kRadioButton, "TX Frequency", "c106"},
    {kEditPageGroup, ControlKind::kGroupBox, " Page Mode ", ""},
    {kEditPageNone, ControlKind::kRadioButton, "None", "c114"},
    {kEditPage, ControlKind::kRadioButton, "Page", "c114"},
    {kEditTriggerPage, ControlKind::kRadioButton, "Trigger Page", "c114"},
    {kEditCode, ControlKind::kRadioButton, "Code", "c114"},
    {platform::kIdOk, ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, ControlKind::kButton, "Cancel", ""},
    {platform::kIdHelp, ControlKind::kButton, "Help", ""},
};
// A memory channel adds the scan and mask flags, the alpha text and the
// comment.
inline constexpr platform::ControlSpec kEditMemoryOnlyControls[] = {
    {kEditSkip, ControlKind::kCheckBox, "Skip on scan", "group_options"},
    {kEditMask, ControlKind::kCheckBox, "Mask (hide) memory", "group_options"},
    {kEditAlphaGroup, ControlKind::kGroupBox, " Alpha Display ", ""},
    {kEditAlpha, ControlKind::kUpperCaseEdit, "", "c121"},
    {kEditComment, ControlKind::kEdit, "", "group_comment"},
};

// Both tables in one, for the memory channel template.
template <std::size_t N, std::size_t M>
constexpr std::array<platform::ControlSpec, N + M> JoinControls(
    const platform::ControlSpec (&first)[N],
    const platform::ControlSpec (&second)[M]) {
  std::array<platform::ControlSpec, N + M> joined{};
  for (std::size_t i = 0; i < N; ++i) joined[i] = first[i];
  for (std::size_t i = 0; i < M; ++i) joined[N + i] = second[i];
  return joined;
}
inline constexpr auto kEditMemoryControls =
    JoinControls(kEditVfoControls, kEditMemoryOnlyControls);

inline constexpr platform::DialogSpec kEditVfoDialog{kEditVfoTemplate,
                                                     kEditVfoControls};
inline constexpr platform::DialogSpec kEditMemoryDialog{kEditMemoryTemplate,
                                                        kEditMemoryControls};

// The editor's controls read into values, and values shown in the controls.
EditorValues ReadEditorControls(const platform::Dialog& dialog, bool memory);
void ShowEditorValues(platform::Dialog& dialog, const EditorValues& values,
                      bool memory);

// The procedure of both templates; p as in channel_editor.h. Ends with -1
// (cancelled), 0 (nothing changed) or 1 (changed).
class DlgProcEditMemory : public platform::DialogProcedure {
 public:
  DlgProcEditMemory(App& app, int p) : app_(app), p_(p) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  FrequencyRules Rules() const;
  void LeaveFrequencyField(platform::Dialog& dialog);
  void ChooseOffset(platform::Dialog& dialog, int id);
  void Ok(platform::Dialog& dialog);

  App& app_;
  int p_;
};

// Memory menu "VFO A" (p = -1), "VFO B" (p = -2) and "Call Channel" (p = 0):
// edits the record on the scratch document and takes it over, with the
// operating record refreshed, when OK changed a byte. Returns the editor's
// result.
int EditVfoOrCallChannel(App& app, int p);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CHANNEL_EDITOR_DIALOG_H_
