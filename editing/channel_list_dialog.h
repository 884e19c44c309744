// SPDX-License-Identifier: GPL-3.0-or-later
// The "Memory Channels" dialog: every memory channel as one line of a list
// box, with buttons that edit, move, clear, insert and delete channels on the
// scratch document through the rules of channel_list.h, and copy and paste
// channels as CSV through the clipboard (channel_clipboard.h). A range of
// rows can be selected (Shift with the mouse or the keys, Ctrl+A): Move,
// Clear, Delete, Copy, Cut and Paste then work on the range's ordinary
// channels, and Sort... sorts it or the whole list (channel_ranges.h).
#ifndef MEMTREL_EDITING_CHANNEL_LIST_DIALOG_H_
#define MEMTREL_EDITING_CHANNEL_LIST_DIALOG_H_

#include <string>
#include <string_view>
#include <vector>

#include "document/radio_document.h"
#include "editing/channel_ranges.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

inline constexpr std::string_view kListMemoryTemplate = "DlgListMemory";

inline constexpr int kListHeading = 100;  // the column heading
inline constexpr int kListChannels = 101;
inline constexpr int kListDelete = 102;
inline constexpr int kListMoveUp = 103;
inline constexpr int kListMoveDown = 104;
inline constexpr int kListInsertBlank = 105;
inline constexpr int kListOk = 106;
inline constexpr int kListClear = 107;
inline constexpr int kListEdit = 1;
// Copy and Paste, also Ctrl+C and Ctrl+V in the dialog.
inline constexpr int kListCopy = 108;
inline constexpr int kListPaste = 109;
// Cut, also Ctrl+X; Sort... opens DlgSortChannels.
inline constexpr int kListCut = 110;
inline constexpr int kListSort = 111;

inline constexpr int kHelpChannelList = 106;

inline constexpr std::string_view kListHeadingText =
    "#     Frequency   Pg  PL  Sk  M  Alpha";
// Tab stops in dialog units that put the line's fields under the heading.
inline constexpr int kListTabStops[] = {18, 58, 72, 86, 98, 108};

inline constexpr platform::ControlSpec kListMemoryControls[] = {
    {kListHeading, platform::ControlKind::kLabel, kListHeadingText, ""},
    {kListChannels, platform::ControlKind::kListBox, "", ""},
    {kListOk, platform::ControlKind::kButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
    {kListEdit, platform::ControlKind::kDefaultButton, "Edit", ""},
    {kListMoveUp, platform::ControlKind::kButton, "Move &Up", ""},
    {kListMoveDown, platform::ControlKind::kButton, "Move &Down", ""},
    {kListClear, platform::ControlKind::kButton, "Clear", ""},
    {kListInsertBlank, platform::ControlKind::kButton, "Insert Blank", ""},
    {kListDelete, platform::ControlKind::kButton, "Delete", ""},
    {kListCopy, platform::ControlKind::kButton, "Copy", ""},
    {kListCut, platform::ControlKind::kButton, "Cut", ""},
    {kListPaste, platform::ControlKind::kButton, "Paste", ""},
    {kListSort, platform::ControlKind::kButton, "Sort...", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kListMemoryDialog{kListMemoryTemplate,
                                                        kListMemoryControls};

// Refills the list with the lines of channels 1..count, selecting the row of
// channel select_channel unless it is 0; redrawing is off meanwhile.
void FillChannelList(platform::Dialog& dialog, const RadioDocument& doc,
                     int select_channel);
// Replaces row k - 1 of the list box with channel k's line.
void SetChannelListLine(platform::Dialog& dialog, int list,
                        const RadioDocument& doc, int k);

class DlgProcListMemory : public platform::DialogProcedure {
 public:
  explicit DlgProcListMemory(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  // The channel of the selected row, or 0 when none.
  int SelectedChannel(const platform::Dialog& dialog) const;
  // The selected channels when several rows are selected: those of them
  // that are ordinary channels. Nothing (first 0) for one row or none.
  ChannelRange SelectedRange(const platform::Dialog& dialog) const;
  // Shows channels first..last again and selects them.
  void ShowRange(platform::Dialog& dialog, ChannelRange shown,
                 ChannelRange selected);
  // Notes an operation on the scratch document for the name of the undo
  // step OK makes: the range operation's own name when it is the only
  // operation, else named by what changed.
  void NoteOperation(std::string step);
  void MoveRange(platform::Dialog& dialog, ChannelRange range, bool up);
  void Cut(platform::Dialog& dialog);
  void Sort(platform::Dialog& dialog);
  void Edit(platform::Dialog& dialog);
  void Move(platform::Dialog& dialog, bool up);
  void Clear(platform::Dialog& dialog);
  void Delete(platform::Dialog& dialog);
  void InsertBlank(platform::Dialog& dialog);
  void Copy(platform::Dialog& dialog);
  void Paste(platform::Dialog& dialog);
  void Ok(platform::Dialog& dialog);
  void Cancel(platform::Dialog& dialog);

  App& app_;
  int operations_ = 0;
  std::string step_;
};

// Memory menu "View...": the list on a scratch copy of the document, which
// OK takes over (with the operating record refreshed) when a byte changed.
// Returns the dialog's end value.
int ShowChannelList(App& app);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CHANNEL_LIST_DIALOG_H_
