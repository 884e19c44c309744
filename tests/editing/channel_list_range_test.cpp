// SPDX-License-Identifier: GPL-3.0-or-later
// A range of rows in the channel list on the scripted platform: selected
// with Shift and Ctrl+A, moved, cleared, deleted, cut, pasted and sorted,
// the selection following the moved block, and the name of OK's undo step.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editing/channel_list.h"
#include "editing/channel_list_dialog.h"
#include "editing/channel_ranges.h"
#include "editing/channel_sort_dialog.h"
#include "editing/csv_channels.h"
#include "tests/editing/editing_fixture.h"

namespace memtrel::editing_tests {
namespace {

using fakes::FakeDialog;
using platform::CommandKey;
using platform::ListRange;

class ChannelListRangeTest : public EditingTest,
                             public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    if (GetParam()) SetAlphaNumeric(app_.document);
    // Every channel k on 140 MHz + 5k kHz, named by its comment.
    for (int k = 1; k <= GetChannelCount(app_.document); ++k) {
      Program(app_.document, k, 140000 + 5 * k);
      SetChannelComment(app_.document, k, "c" + std::to_string(k));
    }
    count_ = GetChannelCount(app_.document);
    last_ = count_ - 4;
  }
  int Show(const std::function<void(FakeDialog&)>& script) {
    ui_.ScriptDialog(script);
    return ShowChannelList(app_);
  }
  // The channel now at k, by its comment ("" for an empty one).
  std::string At(int k) const { return GetChannelComment(app_.document, k); }
  std::string Rows(FakeDialog& d) {
    const ListRange r = d.ListSelectedRange(kListChannels);
    return std::to_string(r.first) + ".." + std::to_string(r.last);
  }

  int count_ = 0;
  int last_ = 0;
};

INSTANTIATE_TEST_SUITE_P(BothCounts, ChannelListRangeTest, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "AlphaNumeric" : "Full";
                         });

// Shift+arrows from row 3 to 5 select channels 3-5; Move Down twice and Move
// Up once carry the block, the selection following it; a move onto L1 beeps.
TEST_P(ChannelListRangeTest, MovesCarryTheBlockAndTheSelection) {
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 2);
    d.ExtendSelection(kListChannels, 4);
    d.Click(kListMoveDown);
    d.Click(kListMoveDown);
    EXPECT_EQ(Rows(d), "4..6");
    d.Click(kListMoveUp);
    EXPECT_EQ(Rows(d), "3..5");
    EXPECT_EQ(d.ListItemText(kListChannels, 3),
              FormatChannelListLine(app_.scratch, 4));
    // The block at the end of the ordinary channels cannot go down.
    d.Select(kListChannels, last_ - 1);
    d.ExtendSelection(kListChannels, last_ - 2);
    d.Click(kListMoveDown);
    EXPECT_EQ(ui_.beeps, 1);
    EXPECT_EQ(Rows(d), std::to_string(last_ - 2) + ".." +
                           std::to_string(last_ - 1));
    d.Click(kListOk);
  });
  EXPECT_EQ(At(1), "c1");
  EXPECT_EQ(At(2), "c2");
  EXPECT_EQ(At(3), "c6");
  EXPECT_EQ(At(4), "c3");
  EXPECT_EQ(At(6), "c5");
  EXPECT_EQ(At(7), "c7");
  // Three operations: OK's step is named by what changed.
  EXPECT_EQ(app_.scratch_step, "");
}

// Ctrl+A selects every row, the band-edge channels too: Delete takes the
// ordinary channels only and leaves L1..U2 as they were.
TEST_P(ChannelListRangeTest, SelectAllThenDeleteSparesTheBandEdges) {
  const RadioDocument before = app_.document;
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 1);
    d.SelectAll(kListChannels);
    EXPECT_EQ(Rows(d), "0.." + std::to_string(count_ - 1));
    d.Click(kListDelete);
    EXPECT_EQ(d.ListItemText(kListChannels, 0), "1");
    // Channel 1 must be programmed for OK.
    d.Select(kListChannels, 0);
    ui_.clipboard_text = WriteChannelsCsv(before, 1, 1);
    d.Click(kListPaste);
    d.Click(kListOk);
  });
  for (const auto& m : ui_.messages) ADD_FAILURE() << m.text;
  EXPECT_EQ(At(1), "c1");
  for (int k = 2; k <= last_; ++k) EXPECT_EQ(At(k), "") << k;
  for (int k = last_ + 1; k <= count_; ++k) {
    EXPECT_EQ(At(k), "c" + std::to_string(k)) << k;
  }
  // A selection of band-edge rows alone is no range.
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, count_ - 1);
    d.ExtendSelection(kListChannels, count_ - 3);
    d.Click(kListClear);
    d.Click(kListDelete);
    d.Click(kListMoveUp);
    d.Click(kListOk);
  });
  EXPECT_EQ(ui_.beeps, 3);
  EXPECT_EQ(At(count_), "c" + std::to_string(count_));
}

// Ctrl+X cuts the selected channels (the rows on the clipboard, the channels
// emptied); Ctrl+V at another row writes them from there, the pasted rows
// selected.
TEST_P(ChannelListRangeTest, CutAndPasteARange) {
  const RadioDocument before = app_.document;
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 4);
    d.ExtendSelection(kListChannels, 2);  // Shift+Up: channels 3-5
    EXPECT_EQ(ListRange({2, 4}), d.ListSelectedRange(kListChannels));
    EXPECT_TRUE(d.PressKey(CommandKey::kCut));
    EXPECT_EQ(ui_.clipboard_text, WriteChannelsCsv(before, 3, 5));
    EXPECT_EQ(d.ListItemText(kListChannels, 3), "4");
    EXPECT_EQ(Rows(d), "2..4");
    d.Select(kListChannels, 20);
    d.ExtendSelection(kListChannels, 25);
    EXPECT_TRUE(d.PressKey(CommandKey::kPaste));
    EXPECT_EQ(Rows(d), "20..22");
    d.Click(kListOk);
  });
  for (const auto& m : ui_.messages) ADD_FAILURE() << m.text;
  EXPECT_EQ(At(3), "");
  EXPECT_EQ(At(5), "");
  EXPECT_EQ(At(21), "c3");
  EXPECT_EQ(At(23), "c5");
  EXPECT_EQ(At(24), "c24");
  EXPECT_EQ(app_.scratch_step, "");  // two operations
}

// Sort... on a selection offers it, named, and sorts it alone; with one row
// selected only the whole list can be sorted. One sort is OK's step.
TEST_P(ChannelListRangeTest, SortDialogSortsTheSelectionOrTheWholeList) {
  SetChannelComment(app_.document, 11, "b");
  SetChannelComment(app_.document, 12, "A");
  SetChannelComment(app_.document, 13, "");
  SetChannelComment(app_.document, 14, "c");
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 10);
    d.ExtendSelection(kListChannels, 13);
    ui_.ScriptDialog([&](FakeDialog& sort) {
      EXPECT_EQ(sort.GetText(kSortSelection), "&Selection (11-14)");
      EXPECT_EQ(sort.GetText(kSortWholeList),
                "&Whole list (1-" + std::to_string(last_) + ")");
      EXPECT_TRUE(sort.IsChecked(kSortSelection));
      EXPECT_TRUE(sort.IsChecked(kSortAscending));
      EXPECT_EQ(sort.GetText(kSortKey), "Frequency");
      sort.Select(kSortKey, 2);  // Comment
      sort.Click(kSortDescending);
      sort.Click(platform::kIdOk);
    });
    d.Click(kListSort);
    EXPECT_EQ(Rows(d), "10..13");
    d.Click(kListOk);
  });
  EXPECT_EQ(At(11), "c");
  EXPECT_EQ(At(12), "b");
  EXPECT_EQ(At(13), "A");
  EXPECT_EQ(At(14), "");
  EXPECT_EQ(At(10), "c10");
  EXPECT_EQ(At(15), "c15");
  EXPECT_EQ(app_.scratch_step, "Sort 11-14 by comment, descending");

  // One row: the whole list, by frequency descending; the row stays
  // selected; Cancel in the sort dialog sorts nothing.
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 5);
    ui_.ScriptDialog([&](FakeDialog& sort) {
      EXPECT_FALSE(sort.IsEnabled(kSortSelection));
      EXPECT_TRUE(sort.IsChecked(kSortWholeList));
      sort.Click(platform::kIdCancel);
    });
    d.Click(kListSort);
    ui_.ScriptDialog([&](FakeDialog& sort) {
      sort.Click(kSortDescending);
      sort.Click(platform::kIdOk);
    });
    d.Click(kListSort);
    EXPECT_EQ(d.ListSelection(kListChannels), 5);
    EXPECT_EQ(Rows(d), "5..5");
    d.Click(kListOk);
  });
  EXPECT_EQ(At(1), "c" + std::to_string(last_));
  EXPECT_EQ(At(last_), "c1");
  EXPECT_EQ(At(last_ + 1), "c" + std::to_string(last_ + 1));
  EXPECT_EQ(app_.scratch_step,
            "Sort 1-" + std::to_string(last_) + " by frequency, descending");
}

}  // namespace
}  // namespace memtrel::editing_tests
