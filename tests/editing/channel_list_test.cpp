// SPDX-License-Identifier: GPL-3.0-or-later
// The memory channel list: the list line, the list operations on both channel
// counts and the dialog's buttons on the scripted platform.
#include "editing/channel_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "document/settings.h"
#include "editing/channel_editor_dialog.h"
#include "editing/channel_list_dialog.h"
#include "tests/editing/editing_fixture.h"

namespace memtrel::editing_tests {
namespace {

using fakes::FakeDialog;

// Each case programs channel 12 of a fresh FT-11 document at 146.520 MHz receive, with 151.000 MHz
// as Program's last argument, and sets the scan and shown flags. The expected line is
// tab-separated: label, frequency with a sign that follows the offset constant given in byte8,
// then five more columns. By these cases, an unscanned channel shows S in its column, a hidden one
// shows M, and the last column stays empty outside A/N mode.
TEST(ChannelListLineTest, Fields) {
  struct Case {
    const char* name;
    std::uint8_t byte0, byte8, byte9;
    bool scanned, visible;
    std::string line;
  };
  const Case cases[] = {
      {"example", 0xC0, kOffsetMinusBit, 0x10, false, true,
       "12\t146.520-\tP\tED\tS\t\t"},
      {"simplex", 0x00, 0, 0, true, true, "12\t146.520\t\t\t\t\t"},
      {"plus trigger encode", 0x40, kOffsetPlusBit, 0x20, true, true,
       "12\t146.520+\tTP\tE\t\t\t"},
      {"separate tx code decode masked", 0x80, kOffsetTxFrequencyBit, 0x30,
       true, false, "12\t146.520\xC2\xB1\tC\tD\t\tM\t"},
  };
  // Each case gets a new document, so no flag or byte left by an earlier case can reach the next
  // one.
  for (const Case& c : cases) {
    RadioDocument doc = BlankOf(RadioModel::kFt11);
    Program(doc, 12, 146520, c.byte0, c.byte8, c.byte9, 151000);
    SetChannelScanned(doc, 12, c.scanned);
    SetChannelVisible(doc, 12, c.visible);
    EXPECT_EQ(FormatChannelListLine(doc, 12), c.line) << c.name;
  }
}

// The list line in words: every column said, in the list's order, and the
// tone's frequency, which the line leaves out, said with its flags.
TEST(ChannelSpokenLineTest, SaysEachColumnInWords) {
  // FindToneIndex(1000) is the tone the expected words say as "tone 100.0". The ASSERT stops the
  // test if no index is found, because a negative index cast to a byte would put an unrelated
  // value into byte0.
  const int tone_100 = FindToneIndex(1000);
  ASSERT_GE(tone_100, 0);
  // The index is ORed into byte0 together with the bits each case adds, so every case carries the
  // same tone.
  const auto tone = static_cast<std::uint8_t>(tone_100);
  struct Case {
    const char* name;
    int k;
    std::uint8_t byte0, byte8, byte9;
    bool scanned, visible;
    std::string words;
  };
  // A tone is said only when byte0 carries one of the bits the other cases OR in: the case with
  // the bare index says no tone. Channel 148 is said as L2, the way the list labels band edges.
  const Case cases[] = {
      {"simplex, nothing else", 12, 0x00, 0, 0, true, true,
       "Channel 12: 146.520 MHz"},
      {"minus, page, both tone flags, skipped", 12,
       static_cast<std::uint8_t>(0xC0 | tone), kOffsetMinusBit, 0x10, false,
       true,
       "Channel 12: 146.520 MHz, minus offset, page, tone 100.0 encode and "
       "decode, skipped"},
      {"plus, trigger page, encode", 12, static_cast<std::uint8_t>(0x40 | tone),
       kOffsetPlusBit, 0x20, true, true,
       "Channel 12: 146.520 MHz, plus offset, trigger page, tone 100.0 "
       "encode"},
      {"separate transmit, code, decode, masked", 12,
       static_cast<std::uint8_t>(0x80 | tone), kOffsetTxFrequencyBit, 0x30,
       true, false,
       "Channel 12: 146.520 MHz, transmit 151.000 MHz, code, tone 100.0 "
       "decode, masked"},
      {"a tone index without flags is not said", 12, tone, 0, 0, true, true,
       "Channel 12: 146.520 MHz"},
      {"band edge", 148, 0x00, kOffsetPlusBit, 0, true, true,
       "Channel L2: 146.520 MHz, plus offset"},
  };
  // The document is rebuilt per case, as in the list-line test above.
  for (const Case& c : cases) {
    RadioDocument doc = BlankOf(RadioModel::kFt11);
    Program(doc, c.k, 146520, c.byte0, c.byte8, c.byte9, 151000);
    SetChannelScanned(doc, c.k, c.scanned);
    SetChannelVisible(doc, c.k, c.visible);
    EXPECT_EQ(FormatChannelSpokenLine(doc, c.k), c.words) << c.name;
  }
}

// Empty channels are said as "empty" under their list label, so 150 is U2. Channels 0 and 151 lie
// outside 1-150 and give an empty string.
TEST(ChannelSpokenLineTest, EmptyChannelsNamesAndRange) {
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  ClearChannel(doc, 3);
  EXPECT_EQ(FormatChannelSpokenLine(doc, 3), "Channel 3: empty");
  ClearChannel(doc, 150);
  EXPECT_EQ(FormatChannelSpokenLine(doc, 150), "Channel U2: empty");
  EXPECT_EQ(FormatChannelSpokenLine(doc, 0), "");
  EXPECT_EQ(FormatChannelSpokenLine(doc, 151), "");

  // The name is the radio's alpha text, said where the list shows it: in
  // A/N mode with the channel's radio alpha bit set.
  Program(doc, 2, 147300, static_cast<std::uint8_t>(0x40 | FindToneIndex(1000)),
          kOffsetPlusBit, 0, 0);
  SetChannelScanned(doc, 2, false);
  SetChannelAlphaText(doc, 2, "HOME");
  EXPECT_EQ(FormatChannelSpokenLine(doc, 2),
            "Channel 2: 147.300 MHz, plus offset, tone 100.0 encode, skipped");
  // In A/N mode the name is written into the radio alpha field just past the channel record, and
  // the channel's radio alpha bit is set. Only with both is "name HOME" appended.
  SetAlphaNumeric(doc);
  Program(doc, 2, 147300, static_cast<std::uint8_t>(0x40 | FindToneIndex(1000)),
          kOffsetPlusBit, 0, 0);
  SetChannelScanned(doc, 2, false);
  EncodeAlpha(GetChannelRecord(doc, 2) + kChannelRecordSize, "HOME", 14);
  SetRadioAlpha(doc, 2, true);
  EXPECT_EQ(FormatChannelSpokenLine(doc, 2),
            "Channel 2: 147.300 MHz, plus offset, tone 100.0 encode, skipped, "
            "name HOME");
}

// The undo step of the list's OK names the channel when only one changed.
TEST(ChannelChangeNameTest, NamesTheOnlyChangedChannel) {
  // Each case changes a copy of one blank document. ChannelChangeName must return "Edit Memory
  // Channel" plus the label when exactly one channel differs, and otherwise the fallback it is
  // given.
  struct Case {
    const char* name;
    std::function<void(RadioDocument&)> change;
    std::string expected;
  };
  const Case cases[] = {
      {"frequency", [](RadioDocument& doc) { CopyChannel(doc, 12, 1); },
       "Edit Memory Channel 12"},
      {"comment only",
       [](RadioDocument& doc) { SetChannelComment(doc, 5, "club"); },
       "Edit Memory Channel 5"},
      {"scan flag of a band edge",
       [](RadioDocument& doc) {
         // The scan flag is flipped rather than set to a fixed value, so the change holds whatever
         // the blank document's default is. Channel 147 is named L1.
         SetChannelScanned(doc, 147, !IsChannelScanned(doc, 147));
       },
       "Edit Memory Channel L1"},
      {"two channels",
       [](RadioDocument& doc) {
         // Two channels changed, so the fallback name is expected. The A/N mode switch and the
         // byte at kVfoAOffset, which lies outside every channel, give the fallback as well.
         CopyChannel(doc, 12, 1);
         SetChannelComment(doc, 30, "x");
       },
       "Memory List"},
      {"A/N mode", [](RadioDocument& doc) { SwitchAlphaNumericMode(doc); },
       "Memory List"},
      {"nothing on a channel",
       [](RadioDocument& doc) { doc.bytes[kVfoAOffset] ^= 1; }, "Memory List"},
  };
  // Both documents start from the same blank. The third argument is the name used when no single
  // channel can be named.
  for (const Case& c : cases) {
    const RadioDocument before = BlankOf(RadioModel::kFt11);
    RadioDocument after = before;
    c.change(after);
    EXPECT_EQ(ChannelChangeName(before, after, "Memory List"), c.expected)
        << c.name;
  }
}

// An empty channel shows its label alone. Channel 147 is L1, and channel 151, past U2, gives an
// empty line.
TEST(ChannelListLineTest, LabelsAndAlphaColumn) {
  RadioDocument doc = BlankOf(RadioModel::kFt11);
  ClearChannel(doc, 1);
  EXPECT_EQ(FormatChannelListLine(doc, 1), "1");
  EXPECT_EQ(FormatChannelListLine(doc, 147), "L1");
  EXPECT_EQ(FormatChannelListLine(doc, 151), "");
  // The program's alpha text is not shown outside A/N mode.
  Program(doc, 2, 145000);
  // Outside A/N mode the alpha column stays empty even though channel 2 has a name.
  SetChannelAlphaText(doc, 2, "HOME");
  EXPECT_EQ(FormatChannelListLine(doc, 2), "2\t145.000\t\t\t\t\t");

  // In A/N mode the last column shows the text in the radio alpha field, once the channel's radio
  // alpha bit is set.
  SetAlphaNumeric(doc);
  Program(doc, 2, 145000);
  EncodeAlpha(GetChannelRecord(doc, 2) + kChannelRecordSize, "RPT", 14);
  SetRadioAlpha(doc, 2, true);
  EXPECT_EQ(FormatChannelListLine(doc, 2), "2\t145.000\t\t\t\t\tRPT");
  // In A/N mode the list has 75 rows, so channel 75 is U2.
  Program(doc, 75, 145000);
  EXPECT_EQ(FormatChannelListLine(doc, 75), "U2\t145.000\t\t\t\t\t");
}

// Every list button on both channel counts.
class ChannelListTest : public EditingTest,
                        public ::testing::WithParamInterface<bool> {
 protected:
  // GetParam() true runs each test in A/N mode. scratch starts equal to the document, so a
  // comparison of the two inside a script shows whether an operation touched anything. last_ is
  // the last ordinary channel: the count minus the four band-edge channels, 150 to 146 or 75 to
  // 71.
  void SetUp() override {
    EditingTest::SetUp();
    if (GetParam()) SetAlphaNumeric(app_.document);
    app_.scratch = app_.document;
    count_ = GetChannelCount(app_.document);
    last_ = count_ - 4;
  }
  // Runs the list through the Memory menu's command with a script.
  int Show(const std::function<void(FakeDialog&)>& script) {
    ui_.ScriptDialog(script);
    return ShowChannelList(app_);
  }
  // Each channel k gets 100000 + k kHz, so moves are visible.
  void ProgramAll(RadioDocument& doc) {
    for (int k = 1; k <= GetChannelCount(doc); ++k) {
      Program(doc, k, 100000 + k);
      SetChannelComment(doc, k, std::to_string(k));
    }
  }
  // Rx reads channel k's receive frequency in kHz from its record.
  static std::int32_t Rx(const RadioDocument& doc, int k) {
    return GetReceiveKhz(GetChannelRecord(doc, k));
  }

  int count_ = 0;
  int last_ = 0;
};

INSTANTIATE_TEST_SUITE_P(BothCounts, ChannelListTest, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "AlphaNumeric" : "Full";
                         });

TEST_P(ChannelListTest, OpensWithEveryChannelAndTheColumns) {
  Show([&](FakeDialog& d) {
    // There is one row per channel, and the last row is U2.
    EXPECT_EQ(d.ListCount(kListChannels), count_);
    EXPECT_EQ(d.ListItemText(kListChannels, count_ - 1), "U2");
    // Every row has its words for a screen reader.
    for (int k = 1; k <= count_; ++k) {
      ASSERT_EQ(d.ListItemSpokenText(kListChannels, k - 1),
                FormatChannelSpokenLine(app_.scratch, k))
          << k;
    }
    EXPECT_EQ(d.ListItemSpokenText(kListChannels, count_ - 1),
              "Channel U2: empty");
    // No row is selected when the list opens.
    EXPECT_EQ(d.ListSelection(kListChannels), -1);
    // The list and its heading get the same tab stops, so the columns line up under their titles.
    const std::vector<int> stops = {18, 58, 72, 86, 98, 108};
    EXPECT_EQ(d.control(kListChannels).tab_stops, stops);
    EXPECT_EQ(d.control(kListHeading).tab_stops, stops);
    EXPECT_TRUE(d.control(kListChannels).redraw);
    EXPECT_EQ(d.centered(), 1);
    // After the click on control 998, exactly one help call with context 106 is expected.
    d.Click(998);
  });
  ASSERT_EQ(ui_.help_calls.size(), 1u);
  EXPECT_EQ(ui_.help_calls[0].context, 106);
}

// Each button is tried with no selection or on a row where it cannot act: row 0 up, the last row
// down, and delete or insert blank on row last_ (L1) or on U2. Each must beep once, change nothing
// and show no message.
TEST_P(ChannelListTest, ButtonsOutsideTheirRangeBeepAndChangeNothing) {
  ProgramAll(app_.document);
  struct Case {
    int button;
    int row;  // -1: no selection
  };
  const std::vector<Case> cases = {
      {kListEdit, -1},           {kListMoveUp, -1},
      {kListMoveDown, -1},       {kListClear, -1},
      {kListInsertBlank, -1},    {kListDelete, -1},
      {kListMoveUp, 0},          {kListMoveDown, count_ - 1},
      {kListDelete, last_},      {kListDelete, count_ - 1},
      {kListInsertBlank, last_}, {kListInsertBlank, count_ - 1},
  };
  for (const Case& c : cases) {
    // The beep count is reset per case, so each case must beep exactly once.
    ui_.beeps = 0;
    Show([&](FakeDialog& d) {
      if (c.row >= 0) d.Select(kListChannels, c.row);
      d.Click(c.button);
      // Inside the dialog, the working copy still equals the document.
      EXPECT_TRUE(app_.scratch == app_.document);
    });
    EXPECT_EQ(ui_.beeps, 1) << "button " << c.button << " row " << c.row;
    EXPECT_TRUE(ui_.messages.empty());
  }
  // The channel editor was never opened by any of these cases.
  EXPECT_TRUE(ui_.modal_dialogs.end() ==
              std::find(ui_.modal_dialogs.begin(), ui_.modal_dialogs.end(),
                        std::string(kEditMemoryTemplate)));
}

// A single row exchanges with its neighbour even across the L1 boundary, whereas the range test's
// two-row block beeps at the same place.
TEST_P(ChannelListTest, MovesExchangeNeighboursIncludingBandEdges) {
  ProgramAll(app_.document);
  Show([&](FakeDialog& d) {
    // The last ordinary channel moves down into L1.
    d.Select(kListChannels, last_ - 1);
    d.Click(kListMoveDown);
    // With 146 ordinary channels, channel 146 now holds 100147 kHz and L1 holds 100146 kHz.
    EXPECT_EQ(Rx(app_.scratch, last_), 100000 + last_ + 1);
    EXPECT_EQ(Rx(app_.scratch, last_ + 1), 100000 + last_);
    // The selection follows the moved channel to row last_.
    EXPECT_EQ(d.ListSelection(kListChannels), last_);
    EXPECT_EQ(d.ListItemText(kListChannels, last_),
              FormatChannelListLine(app_.scratch, last_ + 1));
    // A changed row says its new words.
    EXPECT_EQ(d.ListItemSpokenText(kListChannels, last_ - 1),
              FormatChannelSpokenLine(app_.scratch, last_));
    EXPECT_EQ(d.ListItemSpokenText(kListChannels, last_),
              FormatChannelSpokenLine(app_.scratch, last_ + 1));
    EXPECT_TRUE(d.control(kListChannels).redraw);
    // U1 down exchanges with U2; then U2 up brings it back.
    d.Select(kListChannels, count_ - 2);
    d.Click(kListMoveDown);
    EXPECT_EQ(Rx(app_.scratch, count_), 100000 + count_ - 1);
    d.Click(kListMoveUp);
    EXPECT_EQ(Rx(app_.scratch, count_), 100000 + count_);
    EXPECT_EQ(d.ListSelection(kListChannels), count_ - 2);
    EXPECT_EQ(GetChannelComment(app_.scratch, count_ - 1),
              std::to_string(count_ - 1));
  });
}

// Delete on row 9 (channel 10) shifts channels 11 to last_ up by one and empties last_. Channel 9
// and the band edges stay, and the top row and the selection are kept.
TEST_P(ChannelListTest, DeleteShiftsOrdinaryChannelsAndKeepsTheView) {
  ProgramAll(app_.document);
  Show([&](FakeDialog& d) {
    d.ListSetTopIndex(kListChannels, 5);
    d.Select(kListChannels, 9);
    d.Click(kListDelete);
    for (int k = 10; k < last_; ++k) {
      // For example, channel 10 now holds the former 11 at 100011 kHz.
      ASSERT_EQ(Rx(app_.scratch, k), 100000 + k + 1) << k;
    }
    EXPECT_FALSE(IsChannelProgrammed(app_.scratch, last_));
    for (int k = last_ + 1; k <= count_; ++k) {
      EXPECT_EQ(Rx(app_.scratch, k), 100000 + k) << k;
    }
    EXPECT_EQ(Rx(app_.scratch, 9), 100009);
    EXPECT_EQ(d.ListSelection(kListChannels), 9);
    EXPECT_EQ(d.ListTopIndex(kListChannels), 5);
    // Row last_ - 1 is the emptied channel last_, so it shows its label alone.
    EXPECT_EQ(d.ListItemText(kListChannels, last_ - 1), std::to_string(last_));
    EXPECT_TRUE(d.control(kListChannels).redraw);
  });
}

TEST_P(ChannelListTest, InsertBlankAsksOnlyWhenTheLastOrdinaryChannelIsUsed) {
  ProgramAll(app_.document);
  // The question names the last ordinary channel, the one that insert blank pushes out.
  const std::string question = "Memory channel " + std::to_string(last_) +
                               " is active and will be deleted\nProceed?";
  // No: nothing moves.
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 9);
    // AnswerNext queues the reply for the next message box. With No, the working copy must still
    // equal the document.
    ui_.AnswerNext(platform::Answer::kNo);
    d.Click(kListInsertBlank);
    EXPECT_TRUE(app_.scratch == app_.document);
  });
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, question);
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kQuestion);
  EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::kYesNo);
  EXPECT_EQ(ui_.messages[0].caption, "FT-11 Memtrel");

  // Yes: 10..last-1 move down, 10 is blank, the old last one is gone.
  Show([&](FakeDialog& d) {
    d.ListSetTopIndex(kListChannels, 3);
    d.Select(kListChannels, 9);
    ui_.AnswerNext(platform::Answer::kYes);
    d.Click(kListInsertBlank);
    EXPECT_FALSE(IsChannelProgrammed(app_.scratch, 10));
    EXPECT_EQ(GetChannelComment(app_.scratch, 10), "");
    for (int k = 11; k <= last_; ++k) {
      // For example, channel 11 now holds 100010 kHz, the former channel 10.
      ASSERT_EQ(Rx(app_.scratch, k), 100000 + k - 1) << k;
    }
    EXPECT_EQ(Rx(app_.scratch, last_ + 1), 100000 + last_ + 1);
    EXPECT_EQ(d.ListSelection(kListChannels), 9);
    EXPECT_EQ(d.ListTopIndex(kListChannels), 3);
  });

  // An empty last ordinary channel: no question.
  ui_.messages.clear();
  // Once the last ordinary channel is empty, nothing is lost, so insert blank goes ahead without a
  // question.
  ClearChannel(app_.document, last_);
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 9);
    d.Click(kListInsertBlank);
    EXPECT_FALSE(IsChannelProgrammed(app_.scratch, 10));
  });
  EXPECT_TRUE(ui_.messages.empty());
}

// On the last ordinary channel, insert blank has nothing below it to shift. It only clears that
// channel, yet the question is still produced because the channel is programmed.
TEST_P(ChannelListTest, InsertBlankOnTheLastOrdinaryChannelOnlyClearsIt) {
  ProgramAll(app_.document);
  RadioDocument expected = app_.document;
  ClearChannel(expected, last_);
  RadioDocument doc = app_.document;
  EXPECT_NE(InsertBlankQuestion(doc, last_), "");
  EXPECT_TRUE(InsertBlankChannel(doc, last_));
  EXPECT_TRUE(doc == expected);
}

// Clearing U2 leaves its row with the label alone and keeps the selection, with no message shown.
TEST_P(ChannelListTest, ClearEmptiesTheChannelAndKeepsTheSelection) {
  ProgramAll(app_.document);
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, count_ - 1);
    d.Click(kListClear);
    EXPECT_FALSE(IsChannelProgrammed(app_.scratch, count_));
    EXPECT_EQ(d.ListItemText(kListChannels, count_ - 1), "U2");
    EXPECT_EQ(d.ListSelection(kListChannels), count_ - 1);
    EXPECT_TRUE(ui_.messages.empty());
  });
}

// With channel 1 empty, OK is refused: the stop message appears, row 0 is selected and focused,
// and the dialog stays open. Close then ends it with -1, leaving the document and the changed flag
// as they were.
TEST_P(ChannelListTest, OkNeedsChannelOneAndTakesOverTheChanges) {
  ClearChannel(app_.document, 1);
  const RadioDocument before = app_.document;
  // OK refused: the message, row 0 selected, the dialog stays.
  const int refused = Show([&](FakeDialog& d) {
    d.Click(kListOk);
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.ListSelection(kListChannels), 0);
    EXPECT_EQ(d.focus(), kListChannels);
    d.Close();
  });
  EXPECT_EQ(refused, -1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Memory channel 1 must always be programmed");
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kStop);
  EXPECT_TRUE(app_.document == before);
  EXPECT_FALSE(app_.changed);

  // Edit programs channel 1 (Enter on the list), then OK takes it over.
  const int result = Show([&](FakeDialog& d) {
    d.Select(kListChannels, 0);
    ui_.ScriptDialog([](FakeDialog& editor) {
      EXPECT_EQ(editor.GetCaption(), "Edit Memory Channel 1");
      editor.SetText(kEditReceive, "146.520");
      editor.Click(1);
    });
    d.Click(kListEdit);
    EXPECT_EQ(d.ListItemText(kListChannels, 0), "1\t146.520\t\t\t\t\t");
    EXPECT_EQ(d.ListSelection(kListChannels), 0);
    d.Click(kListOk);
    EXPECT_TRUE(d.ended());
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(app_.changed);
  EXPECT_TRUE(IsChannelProgrammed(app_.document, 1));
  EXPECT_EQ(ui_.modal_dialogs.back(), "DlgEditMemory");
}

// Double-clicking row 4 opens the editor for channel 5. The editor script ends with a click on 2,
// after which the row still shows "5", so the typed frequency is not taken.
TEST_P(ChannelListTest, DoubleClickEditsAndCancelledEditsLeaveTheLine) {
  Show([&](FakeDialog& d) {
    ui_.ScriptDialog([](FakeDialog& editor) {
      editor.SetText(kEditReceive, "147.000");
      editor.Click(2);
    });
    d.DoubleClick(kListChannels, 4);
    EXPECT_EQ(d.ListItemText(kListChannels, 4), "5");
    EXPECT_EQ(ui_.modal_dialogs.back(), "DlgEditMemory");
  });
}

// OK without changes returns 0 and a click on 2 returns -1. Neither shows a message or marks the
// application changed.
TEST_P(ChannelListTest, OkAndCancelWithoutChangesLeaveEverything) {
  const RadioDocument before = app_.document;
  EXPECT_EQ(Show([](FakeDialog& d) { d.Click(kListOk); }), 0);
  EXPECT_EQ(Show([](FakeDialog& d) { d.Click(2); }), -1);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(app_.document == before);
  EXPECT_FALSE(app_.changed);
}

// After a change, a click on 2 asks first: No keeps the dialog open, and Yes ends it with the
// changes dropped. Closing from the system menu drops them without asking.
TEST_P(ChannelListTest, CancelAfterChangesAsks) {
  Program(app_.document, 3, 146000);
  const RadioDocument before = app_.document;
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 2);
    d.Click(kListClear);
    ui_.AnswerNext(platform::Answer::kNo);
    d.Click(2);
    EXPECT_FALSE(d.ended());
    ui_.AnswerNext(platform::Answer::kYes);
    d.Click(2);
    EXPECT_TRUE(d.ended());
  });
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].text, "Cancel all changes to memory channels?");
  EXPECT_TRUE(app_.document == before);
  EXPECT_FALSE(app_.changed);

  // Closing from the system menu: no question.
  ui_.messages.clear();
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 2);
    d.Click(kListClear);
    d.Close();
    EXPECT_TRUE(d.ended());
  });
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(app_.document == before);
}

}  // namespace
}  // namespace memtrel::editing_tests
