// SPDX-License-Identifier: GPL-3.0-or-later
// The "Sort Channels" dialog of the channel list: the key, the order, and
// the whole list or the selected channels. It only asks; the list sorts by
// the rules of channel_ranges.h.
#ifndef MEMTREL_EDITING_CHANNEL_SORT_DIALOG_H_
#define MEMTREL_EDITING_CHANNEL_SORT_DIALOG_H_

#include <string_view>

#include "editing/channel_ranges.h"
#include "platform/controls.h"
#include "platform/dialog.h"

namespace memtrel {

inline constexpr std::string_view kSortChannelsTemplate = "DlgSortChannels";

inline constexpr int kSortKey = 101;
inline constexpr int kSortAscending = 102;
inline constexpr int kSortDescending = 103;
inline constexpr int kSortWholeList = 104;
inline constexpr int kSortSelection = 105;

// The choices of the key box, in the order of SortKey.
inline constexpr std::string_view kSortKeyItems[] = {"Frequency", "Name",
                                                     "Comment", "Tone"};

inline constexpr platform::ControlSpec kSortChannelsControls[] = {
    {kSortKey, platform::ControlKind::kDropList, "", ""},
    {kSortAscending, platform::ControlKind::kRadioButton, "&Ascending",
     "group_order"},
    {kSortDescending, platform::ControlKind::kRadioButton, "&Descending",
     "group_order"},
    {kSortWholeList, platform::ControlKind::kRadioButton, "&Whole list",
     "group_channels"},
    {kSortSelection, platform::ControlKind::kRadioButton, "&Selection",
     "group_channels"},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
};
inline constexpr platform::DialogSpec kSortChannelsDialog{
    kSortChannelsTemplate, kSortChannelsControls};

// What the user asked for.
struct SortRequest {
  SortKey key = SortKey::kFrequency;
  bool descending = false;
  ChannelRange range;
};

class DlgProcSortChannels : public platform::DialogProcedure {
 public:
  // whole is every ordinary channel; selection the selected channels, or
  // nothing (first 0) when fewer than two ordinary channels are selected,
  // which greys the choice. The selection is chosen when there is one.
  DlgProcSortChannels(ChannelRange whole, ChannelRange selection)
      : whole_(whole), selection_(selection) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

  // Set when the dialog ended with OK.
  const SortRequest& request() const { return request_; }

 private:
  ChannelRange whole_;
  ChannelRange selection_;
  SortRequest request_;
};

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CHANNEL_SORT_DIALOG_H_
