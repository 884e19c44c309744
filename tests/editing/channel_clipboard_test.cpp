// SPDX-License-Identifier: GPL-3.0-or-later
// Channels on the clipboard: Copy and Paste in the channel list (buttons and
// keys) on the scripted platform, the export's rows on the clipboard, and the
// import's rules for what a paste places and refuses.
#include "editing/channel_clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/settings.h"
#include "editing/channel_list.h"
#include "editing/channel_list_dialog.h"
#include "editing/csv_channels.h"
#include "editing/csv_channels_dialog.h"
#include "tests/editing/editing_fixture.h"

namespace memtrel::editing_tests {
namespace {

using fakes::FakeDialog;
using platform::CommandKey;

// The export's line of channel k in doc (without its line end).
std::string ExportLine(const RadioDocument& doc, int k) {
  const std::string text = WriteChannelsCsv(doc);
  const std::string start = "\n" + GetChannelLabel(doc, k) + ",";
  const std::size_t at = text.find(start);
  if (at == std::string::npos) return {};
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

EditorValues Values(const char* rx, int tone, bool encode, bool decode,
                    OffsetKind offset, const char* tx, bool skip,
                    const char* alpha, const char* comment) {
  EditorValues v;
  v.receive = rx;
  v.transmit = tx;
  v.tone_index = tone;
  v.encode = encode;
  v.decode = decode;
  v.offset = offset;
  v.skip = skip;
  v.alpha = alpha;
  v.comment = comment;
  return v;
}

class ChannelClipboardTest : public EditingTest,
                             public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    if (GetParam()) {
      ASSERT_EQ(SwitchAlphaNumericMode(app_.document),
                AlphaNumericSwitch::kSwitchedOn);
    }
    app_.scratch = app_.document;
    count_ = GetChannelCount(app_.document);
  }
  int Show(const std::function<void(FakeDialog&)>& script) {
    ui_.ScriptDialog(script);
    return ShowChannelList(app_);
  }
  void Put(RadioDocument& doc, int k, const EditorValues& v) {
    ASSERT_FALSE(ApplyEditorValues(doc, k, v, {app_.model, false}).refused)
        << k;
  }
  // A source file's channels: a repeater with tone and name, a split
  // channel with a comment holding a comma and quotes, a skipped one.
  void FillSource(RadioDocument& doc) {
    using enum OffsetKind;
    Put(doc, 3,
        Values("146.940", 12, true, false, kMinus, "", false, "RPT",
               "club, \"north\""));
    Put(doc, 4,
        Values("147.300", 20, true, true, kTxFrequency, "144.500", false,
               "SPLIT", ""));
    Put(doc, 5,
        Values("145.500", -1, false, false, kSimplex, "", true, "", "calling"));
  }
  std::optional<EditorValues> At(const RadioDocument& doc, int k) {
    return ReadEditorValues(doc, k, 0);
  }

  int count_ = 0;
};

INSTANTIATE_TEST_SUITE_P(BothCounts, ChannelClipboardTest, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "AlphaNumeric" : "Full";
                         });

// Ctrl+C puts the export's header and the selected channel's export row on
// the clipboard, offered as CSV; the Copy button does the same.
TEST_P(ChannelClipboardTest, CopyGivesTheExportsHeaderAndRow) {
  FillSource(app_.document);
  app_.scratch = app_.document;
  for (const int k : {3, 4, 5}) {
    ui_.clipboard_text.clear();
    Show([&](FakeDialog& d) {
      d.Select(kListChannels, k - 1);
      if (k == 4) {
        d.Click(kListCopy);
      } else {
        EXPECT_TRUE(d.PressKey(CommandKey::kCopy));
      }
    });
    const std::string row = ExportLine(app_.document, k);
    ASSERT_FALSE(row.empty()) << k;
    EXPECT_EQ(ui_.clipboard_text, std::string(kCsvHeader) + "\n" + row + "\n");
    EXPECT_TRUE(ui_.clipboard_csv);
  }
  EXPECT_EQ(ui_.beeps, 0);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(app_.document == app_.scratch);
}

// Copy from one file, paste into another: the same channels, through the
// list's working copy, which OK then commits.
TEST_P(ChannelClipboardTest, PasteIntoAnotherFilePlacesTheSameChannels) {
  RadioDocument source = app_.document;
  FillSource(source);
  const int into = 9;
  for (const int k : {3, 4, 5}) {
    app_.document = source;
    Show([&](FakeDialog& d) {
      d.Select(kListChannels, k - 1);
      d.PressKey(CommandKey::kCopy);
      d.Click(kListOk);
    });
    // Another file: the blank one, channel into - 1 + k programmed before.
    RadioDocument other = BlankOf(app_.model);
    if (GetParam()) SwitchAlphaNumericMode(other);
    Put(other, into,
        Values("146.000", -1, false, false, OffsetKind::kSimplex, "", false, "",
               ""));
    app_.document = other;
    app_.changed = false;
    Show([&](FakeDialog& d) {
      d.Select(kListChannels, into - 1);
      EXPECT_TRUE(d.PressKey(CommandKey::kPaste));
      EXPECT_TRUE(app_.document == other);  // only the working copy so far
      EXPECT_EQ(d.ListItemText(kListChannels, into - 1),
                FormatChannelListLine(app_.scratch, into));
      EXPECT_EQ(d.ListSelection(kListChannels), into - 1);
      d.Click(kListOk);
    });
    SCOPED_TRACE(k);
    EXPECT_EQ(At(app_.document, into), At(source, k));
    EXPECT_EQ(FormatChannelListLine(app_.document, into).substr(1),
              FormatChannelListLine(source, k).substr(1));
    EXPECT_TRUE(app_.changed);
    EXPECT_TRUE(ui_.messages.empty());
  }
}

// The whole export of a file (as another file opened here would give it) or
// a spreadsheet's tab-separated cells: consecutive channels from the
// selection on, over what they held.
TEST_P(ChannelClipboardTest, PasteOfSeveralRowsFillsConsecutiveChannels) {
  RadioDocument source = app_.document;
  ClearChannel(source, 1);
  FillSource(source);
  const std::string exported = WriteChannelsCsv(source);
  // The same rows as a spreadsheet copies its cells: tabs between them.
  std::vector<CsvRecord> records;
  ASSERT_EQ(ParseCsv(exported, records), CsvReadError::kNone);
  std::string tabbed;
  for (const CsvRecord& record : records) {
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      tabbed += (i == 0 ? "" : "\t") + record.fields[i];
    }
    tabbed += "\r\n";
  }
  ASSERT_NE(tabbed.find("\tclub, \"north\"\t"), std::string::npos);
  for (const std::string& text : {exported, tabbed}) {
    SCOPED_TRACE(text);
    app_.document = BlankOf(app_.model);
    if (GetParam()) SwitchAlphaNumericMode(app_.document);
    Put(app_.document, 11,
        Values("146.000", -1, false, false, OffsetKind::kSimplex, "", false, "",
               ""));
    ui_.clipboard_text = text;
    Show([&](FakeDialog& d) {
      d.Select(kListChannels, 9);
      d.Click(kListPaste);
      d.Click(kListOk);
    });
    EXPECT_EQ(At(app_.document, 10), At(source, 3));
    EXPECT_EQ(At(app_.document, 11), At(source, 4));
    EXPECT_EQ(At(app_.document, 12), At(source, 5));
    EXPECT_FALSE(IsChannelProgrammed(app_.document, 13));
    EXPECT_TRUE(ui_.messages.empty());
  }
}

// Rows the import refuses are reported as the import reports them; the
// rest is pasted. When no row can be taken nothing changes.
TEST_P(ChannelClipboardTest, RefusedRowsAreReported) {
  const std::string text =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode\n"
      "1,A,146.52,,,,,,FM\n"
      "2,B,446.00,,,,,,FM\n"
      "3,C,147.00,,,DTCS,,,FM\n"
      "4,D,145.00,,,,,,AM\n"
      "5,E,145.20,,,,,,FM\n";
  ui_.clipboard_text = text;
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 19);
    d.PressKey(CommandKey::kPaste);
    d.Click(kListOk);
  });
  CsvImport expected;
  ASSERT_EQ(ReadChannelsCsv(text, app_.document, {app_.model, false}, expected),
            CsvReadError::kNone);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, CsvReportMessage(expected));
  EXPECT_NE(ui_.messages[0].text.find("2 of 5 channels can be imported; 3 "
                                      "cannot."),
            std::string::npos);
  EXPECT_NE(ui_.messages[0].text.find("Line 3 (location 2, 446.00): not "
                                      "imported, frequency 446.000 MHz is "
                                      "outside the"),
            std::string::npos);
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kInformation);
  EXPECT_EQ(ui_.messages[0].caption, Title());
  EXPECT_EQ(At(app_.document, 20)->receive, "146.520");
  EXPECT_EQ(At(app_.document, 21)->receive, "145.200");
  EXPECT_FALSE(IsChannelProgrammed(app_.document, 22));
}

TEST_P(ChannelClipboardTest, PasteThatPlacesNothingSaysWhyAndChangesNothing) {
  const struct {
    const char* name;
    std::string clipboard;
    std::string message;
  } cases[] = {
      {"empty", "", "The clipboard holds no channels."},
      {"blank", " \r\n\t\n", "The clipboard holds no channels."},
      {"header only", std::string(kCsvHeader) + "\n",
       "The clipboard holds no channels."},
      {"plain text", "146.52 is the calling channel",
       "Not a CSV channel list (no Frequency column):\nthe clipboard"},
      {"open quote", "Frequency,Comment\n146.52,\"calling\n",
       "A quoted field is not closed before the end of the file:\n"
       "the clipboard"},
      {"every row refused", "Frequency\n446.0\n",
       "0 of 1 channels can be imported; 1 cannot.\n\nLine 2 (446.0): not "
       "imported, frequency 446.000 MHz is outside the FT-11's band"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    ui_.clipboard_text = c.clipboard;
    Show([&](FakeDialog& d) {
      d.Select(kListChannels, 4);
      d.Click(kListPaste);
      EXPECT_TRUE(app_.scratch == app_.document);
      EXPECT_EQ(d.ListSelection(kListChannels), 4);
    });
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, c.message);
    EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kStop);
  }
}

// Without a selection both beep; Copy of an empty channel beeps and leaves
// the clipboard as it was.
TEST_P(ChannelClipboardTest, NoSelectionOrAnEmptyChannelBeeps) {
  ui_.clipboard_text = "kept";
  Show([&](FakeDialog& d) {
    d.Click(kListCopy);
    d.PressKey(CommandKey::kPaste);
    d.Select(kListChannels, 6);  // not programmed
    d.PressKey(CommandKey::kCopy);
  });
  EXPECT_EQ(ui_.beeps, 3);
  EXPECT_EQ(ui_.clipboard_text, "kept");
  EXPECT_TRUE(ui_.messages.empty());
}

// A paste among the ordinary channels stops at the last of them: the
// band-edge channels change only by a paste at one of them, which goes on to
// U2. Rows past the end are refused and reported.
TEST_P(ChannelClipboardTest, PasteNearTheEndFollowsTheImportsRoom) {
  const int last_ordinary = count_ - 4;
  const struct {
    int at;
    int rows;
    int placed;
  } cases[] = {
      {last_ordinary, 3, 1},  // the last ordinary channel alone
      {last_ordinary - 1, 2, 2},
      {count_ - 1, 3, 2},     // U1, U2, and one refused
      {count_, 1, 1},         // U2 alone
      {count_, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at * 10 + c.rows);
    app_.document = BlankOf(app_.model);
    if (GetParam()) SwitchAlphaNumericMode(app_.document);
    ui_.messages.clear();
    std::string text = "Frequency,Comment\n";
    for (int i = 0; i < c.rows; ++i) {
      text += "146." + std::to_string(100 + 5 * i) + ",row " +
              std::to_string(i) + "\n";
    }
    ui_.clipboard_text = text;
    Show([&](FakeDialog& d) {
      d.Select(kListChannels, c.at - 1);
      d.Click(kListPaste);
      d.Click(kListOk);
    });
    for (int i = 0; i < c.placed; ++i) {
      EXPECT_EQ(GetChannelComment(app_.document, c.at + i),
                "row " + std::to_string(i));
    }
    if (c.placed == c.rows) {
      EXPECT_TRUE(ui_.messages.empty());
      continue;
    }
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find(
                  "not imported, more channels than fit from the selected "
                  "channel on (" +
                  std::to_string((c.at <= last_ordinary ? last_ordinary
                                                        : count_) +
                                 1 - c.at) +
                  ")"),
              std::string::npos)
        << ui_.messages[0].text;
  }
}

// Paste changes the working copy only: Cancel asks and throws it away.
TEST_P(ChannelClipboardTest, CancelDiscardsAPaste) {
  const RadioDocument before = app_.document;
  ui_.clipboard_text = "Frequency\n147.000\n";
  ui_.AnswerNext(platform::Answer::kYes);
  Show([&](FakeDialog& d) {
    d.Select(kListChannels, 1);
    d.Click(kListPaste);
    EXPECT_EQ(At(app_.scratch, 2)->receive, "147.000");
    d.Click(platform::kIdCancel);
  });
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, kCancelListChangesText);
  EXPECT_TRUE(app_.document == before);
  EXPECT_FALSE(app_.changed);
}

TEST(ChannelClipboardRulesTest, CopyOfEmptyOrOutsideChannelsIsEmpty) {
  RadioDocument doc = BlankOf(RadioModel::kFt11);  // channel 1 programmed
  EXPECT_EQ(CopyChannelsCsv(doc, 2, 2), "");
  EXPECT_EQ(CopyChannelsCsv(doc, 0, 0), "");
  EXPECT_EQ(CopyChannelsCsv(doc, 151, 151), "");
  EXPECT_EQ(CopyChannelsCsv(doc, 1, 1).substr(0, kCsvHeader.size() + 3),
            std::string(kCsvHeader) + "\n1,");
  RadioDocument before = doc;
  const ChannelPaste paste =
      PasteChannelsCsv(doc, 151, "Frequency\n146.52\n", {});
  EXPECT_EQ(paste.placed, 0);
  EXPECT_TRUE(doc == before);
}

}  // namespace
}  // namespace memtrel::editing_tests
