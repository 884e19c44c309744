// SPDX-License-Identifier: GPL-3.0-or-later
// The Memory menu's "Repeaters near..." command: the "Repeaters Near" dialog,
// which reads a repeater directory, shows what AddRepeaters would make of it
// near the typed location (one row a candidate, with its channel or why
// not), lets the user untick rows, and adds the ticked ones on Add.
//
// The list box has no check boxes of its own: a row's first column is its
// tick ("[x]" taken, "[ ]" left out, nothing for a row the radio cannot
// take), turned over by a double click or by the "Tick" button for the
// selected row.
#ifndef MEMTREL_EDITING_REPEATERS_DIALOG_H_
#define MEMTREL_EDITING_REPEATERS_DIALOG_H_

#include <string>
#include <string_view>
#include <vector>

#include "editing/repeaters.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

inline constexpr std::string_view kRepeatersTemplate = "DlgRepeaters";

inline constexpr int kRepeatersFile = 101;
inline constexpr int kRepeatersBrowse = 102;
inline constexpr int kRepeatersLocation = 103;
inline constexpr int kRepeatersDistance = 104;
inline constexpr int kRepeatersClosed = 105;
inline constexpr int kRepeatersDecode = 106;
inline constexpr int kRepeatersShow = 107;
inline constexpr int kRepeatersHeading = 108;
inline constexpr int kRepeatersList = 109;
inline constexpr int kRepeatersTick = 110;
inline constexpr int kRepeatersSummary = 111;

// The profile keys (in the model's section) of the last directory and
// location.
inline constexpr std::string_view kRepeaterDirectoryKey = "RepeaterDirectory";
inline constexpr std::string_view kRepeaterLocationKey = "RepeaterLocation";

inline constexpr std::string_view kRepeatersHeadingText =
    "Add\tDistance\tCall\tCity\tOutput\tOffset\tTone\tChannel or reason";
// Tab stops in dialog units that put a row's columns under the heading.
inline constexpr int kRepeatersTabStops[] = {18, 54, 90, 160, 196, 234, 264};
// A city is cut to this many characters in its column.
inline constexpr std::size_t kRepeatersCityColumn = 16;

inline constexpr std::string_view kNoRepeaterAddedText =
    "None of the repeaters can be added.";

inline constexpr platform::ControlSpec kRepeatersControls[] = {
    {kRepeatersFile, platform::ControlKind::kEdit, "", ""},
    {kRepeatersBrowse, platform::ControlKind::kButton, "Browse...", ""},
    {kRepeatersLocation, platform::ControlKind::kEdit, "", ""},
    {kRepeatersDistance, platform::ControlKind::kEdit, "50", ""},
    {kRepeatersClosed, platform::ControlKind::kCheckBox, "Include closed", ""},
    {kRepeatersDecode, platform::ControlKind::kCheckBox, "RX decode", ""},
    {kRepeatersShow, platform::ControlKind::kDefaultButton, "Show", ""},
    {kRepeatersHeading, platform::ControlKind::kLabel, kRepeatersHeadingText,
     ""},
    {kRepeatersList, platform::ControlKind::kListBox, "", ""},
    {kRepeatersTick, platform::ControlKind::kButton, "Tick", ""},
    {kRepeatersSummary, platform::ControlKind::kLabel, "", ""},
    {platform::kIdOk, platform::ControlKind::kButton, "Add", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
};
inline constexpr platform::DialogSpec kRepeatersDialog{kRepeatersTemplate,
                                                       kRepeatersControls};

// A candidate's row in the list: its tick, then the report's columns,
// separated by tabs.
std::string RepeaterListRow(const RepeaterCandidate& candidate, bool ticked);

class DlgProcRepeaters : public platform::DialogProcedure {
 public:
  explicit DlgProcRepeaters(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

  const RepeaterOutcome& preview() const { return preview_; }

 private:
  // Reads the directory named in the file box (again when it is another
  // file); false, with the message shown when loud, when it cannot be read.
  bool LoadDirectory(platform::Dialog& dialog, bool loud);
  // The request the controls make; nothing, with the message shown when
  // loud, when the distance is no distance.
  std::optional<RepeaterRequest> Request(platform::Dialog& dialog, bool loud);
  // Runs the rules on a copy of the document and shows the rows.
  void Preview(platform::Dialog& dialog, bool loud);
  void Show(platform::Dialog& dialog, bool loud);
  void Browse(platform::Dialog& dialog);
  void Toggle(platform::Dialog& dialog);
  void Add(platform::Dialog& dialog);
  void Remember(platform::Dialog& dialog);
  void Message(std::string_view text, platform::Icon icon);

  App& app_;
  RepeaterDirectory directory_;
  std::string loaded_path_;  // the file directory_ came from; "" for none
  std::vector<std::size_t> left_out_;
  RepeaterOutcome preview_;
};

// The Memory menu's "Repeaters near..." command.
void AddRepeatersNear(App& app);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_REPEATERS_DIALOG_H_
