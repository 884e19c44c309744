// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/channel_sort_dialog.h"

namespace memtrel {

void DlgProcSortChannels::OnInit(platform::Dialog& dialog) {
  dialog.CenterOverOwner();
  // The items are added in SortKey order, so the selected row index is the SortKey value that
  // OnCommand casts.
  for (std::string_view item : kSortKeyItems) dialog.ListAdd(kSortKey, item);
  dialog.ListSelect(kSortKey, 0);
  dialog.SetChecked(kSortAscending, true);
  // The choices name their channels.
  dialog.SetText(kSortWholeList,
                 "&Whole list (" + FormatChannelRange(whole_) + ")");
  // A selection whose first is 0 means none. Selection is then greyed and Whole list is checked
  // instead.
  const bool has_selection = selection_.first != 0;
  if (has_selection) {
    dialog.SetText(kSortSelection,
                   "&Selection (" + FormatChannelRange(selection_) + ")");
  }
  dialog.Enable(kSortSelection, has_selection);
  dialog.SetChecked(has_selection ? kSortSelection : kSortWholeList, true);
  dialog.SetFocus(kSortKey);
}

bool DlgProcSortChannels::OnCommand(platform::Dialog& dialog, int id,
                                    platform::Notification /*what*/) {
  switch (id) {
    case platform::kIdOk: {
      const int key = dialog.ListSelection(kSortKey);
      // A negative index, meaning no row is selected, falls back to the first key, frequency.
      request_.key = static_cast<SortKey>(key < 0 ? 0 : key);
      request_.descending = dialog.IsChecked(kSortDescending);
      // The range comes from the constructor's values; the list is not read again here.
      request_.range =
          dialog.IsChecked(kSortSelection) ? selection_ : whole_;
      dialog.End(platform::kDialogOk);
      return true;
    }
    case platform::kIdCancel:
      dialog.End(platform::kDialogCancel);
      return true;
    default:
      return false;
  }
}

}  // namespace memtrel
