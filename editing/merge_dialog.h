// SPDX-License-Identifier: GPL-3.0-or-later
// The Memory menu's "Merge from..." command: choosing and loading the source
// file and the "Merge Memories" dialog, which shows the rules of merge.h and
// writes the chosen channels straight into the document on OK.
#ifndef MEMTREL_EDITING_MERGE_DIALOG_H_
#define MEMTREL_EDITING_MERGE_DIALOG_H_

#include <optional>
#include <string_view>

#include "editing/merge.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

inline constexpr std::string_view kMergeMemTemplate = "DlgMergeMem";

inline constexpr int kMergeRadioType = 101;
inline constexpr int kMergeAvailable = 102;
inline constexpr int kMergeSelected = 103;
inline constexpr int kMergeKey = 104;
inline constexpr int kMergeUseKey = 105;
inline constexpr int kMergeHamOnly = 106;
inline constexpr int kMergeStart = 107;
inline constexpr int kMergeOverwrite = 108;

inline constexpr int kHelpMerge = 110;

inline constexpr platform::ControlSpec kMergeMemControls[] = {
    {kMergeRadioType, platform::ControlKind::kLabel, "Radio Type: Yaesu FT-11",
     "group_merge_from"},
    {kMergeAvailable, platform::ControlKind::kLabel, "100", "group_merge_from"},
    {kMergeSelected, platform::ControlKind::kLabel, "100", "group_merge_from"},
    {kMergeKey, platform::ControlKind::kEdit, "", "group_merge_from"},
    {kMergeUseKey, platform::ControlKind::kCheckBox, "Use Key",
     "group_merge_from"},
    {kMergeHamOnly, platform::ControlKind::kCheckBox, "Only ham frequencies",
     "group_merge_from"},
    {kMergeStart, platform::ControlKind::kEdit, "", "group_merge_to"},
    {kMergeOverwrite, platform::ControlKind::kCheckBox,
     "Overwrite existing memories", "group_merge_to"},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kMergeMemDialog{kMergeMemTemplate,
                                                      kMergeMemControls};

// Asks for the source file and loads it; a failure shows its message (owned
// by the main window) and gives nothing, as does cancelling the file dialog.
std::optional<MergeSource> ReadMergeSource(App& app);

class DlgProcMergeMem : public platform::DialogProcedure {
 public:
  DlgProcMergeMem(App& app, const MergeSource& source)
      : app_(app), source_(source) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

  // Recounts the selected source channels and shows the count in 103.
  void UpdateSelectedCount(platform::Dialog& dialog);

 private:
  MergeFilter Filter() const;
  FrequencyRules Rules() const;
  void Ok(platform::Dialog& dialog);

  App& app_;
  const MergeSource& source_;
  int start_channel_ = 1;  // MergeStartChannel
};

// The Memory menu's "Merge from..." command.
void MergeMemories(App& app);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_MERGE_DIALOG_H_
