// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Undo and Redo on the scripted platform: each kind of change is one
// named step, the changed flag and the title's mark follow the saved state,
// the panel shows the document after every move, and New and Open start a
// fresh history.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "document/settings.h"
#include "editing/csv_channels.h"
#include "platform/file_save.h"
#include "tests/shell/shell_test_support.h"

namespace memtrel::shell_tests {
namespace {

using fakes::FakeDialog;
using platform::Answer;

class UndoTest : public ShellTest {
 protected:
  bool Choose(int command) {
    return window_->ChooseMenuItem(command, main_procedure_);
  }
  std::string ItemText(int command) const {
    const platform::MenuItem* item = window_->FindMenuItem(command);
    return item == nullptr ? "(none)" : item->text;
  }
  bool ItemEnabled(int command) const {
    const platform::MenuItem* item = window_->FindMenuItem(command);
    return item != nullptr && item->enabled;
  }
  // A file on disk with a comment of its own, opened.
  RadioDocument OpenFile(const std::string& name) {
    RadioDocument doc = Blank();
    SetDocumentComment(doc, "on disk");
    const std::string path = dir_.File(name);
    WriteFile(path, doc);
    ui_.ChooseFile(platform::FileChoice{path, name});
    EXPECT_TRUE(Choose(kCmdOpen));
    return app_.document;
  }
  // The diagnostics' byte edit of one image byte, as the user types it.
  void EditByte(int address, int value) {
    ui_.ScriptDialog([=](FakeDialog& dialog) {
      char text[16];
      std::snprintf(text, sizeof text, "%X", address);
      dialog.Type(kDebugEditAddress, text);
      std::snprintf(text, sizeof text, "%X", value);
      dialog.Type(kDebugEditValue, text);
      dialog.Click(platform::kIdOk);
    });
    main_procedure_.OnCommand(kCmdEditImageByte);
  }
  void PortIsOpen() {
    app_.port.number = 1;
    app_.port.is_open = true;
    app_.port.id = static_cast<std::int16_t>(serial_.Open("COM1", 2048, 256));
  }

  TempDir dir_;
};

// A dialog on the scratch copy that changes bytes and ends with OK.
std::function<void(FakeDialog&)> ChangeScratch(
    App& app, std::function<void(RadioDocument&)> change, int ok_id) {
  return [&app, change, ok_id](FakeDialog& dialog) {
    change(app.scratch);
    if (ok_id != 0) {
      dialog.Click(ok_id);
    } else {
      dialog.End(0);
    }
  };
}

TEST_F(UndoTest, EachKindOfChangeIsOneStepNamedInTheMenu) {
  const RadioDocument source = [] {
    // One channel to merge or import: 146.520 MHz.
    RadioDocument doc = Blank();
    std::uint8_t* record = GetChannelRecord(doc, 40);
    PackBcd(record + 2, 146520, 6);
    PackBcd(record + 5, 146520, 6);
    SetChannelProgrammed(doc, 40, true);
    SetChannelVisible(doc, 40, true);
    SetChannelComment(doc, 40, "from elsewhere");
    BuildChannelSummary(doc);  // what the merge reads
    return doc;
  }();
  const std::string rdf = dir_.File("source.rdf");
  WriteFile(rdf, source);
  const std::string csv = dir_.File("source.csv");
  ASSERT_EQ(platform::SaveFile(csv, WriteChannelsCsv(source)),
            platform::SaveResult::kSaved);
  const std::string repeaters = dir_.File("repeaters.json");
  ASSERT_EQ(platform::SaveFile(
                repeaters,
                R"([{"outputFrequency":146.94,"inputFrequency":146.34,)"
                R"("latitude":41.7,"longitude":-71.4,"callsign":"W1AW"}])"),
            platform::SaveResult::kSaved);
  // Changes one byte at a document offset.
  auto flip = [](std::size_t offset) {
    return [offset](RadioDocument& doc) { doc.bytes[offset] ^= 0x01; };
  };

  struct Case {
    std::string name;
    int command;  // 0: the panel's own
    std::function<void()> user;
    std::string undo_text;
  };
  const std::vector<Case> cases = {
      {"one channel in the list", kCmdMemoryView,
       [&] {
         ui_.ScriptDialog(ChangeScratch(
             app_, [](RadioDocument& doc) { CopyChannel(doc, 12, 1); },
             kListOk));
       },
       "&Undo Edit Memory Channel 12"},
      {"two channels in the list", kCmdMemoryView,
       [&] {
         ui_.ScriptDialog(ChangeScratch(
             app_,
             [](RadioDocument& doc) {
               CopyChannel(doc, 12, 1);
               CopyChannel(doc, 13, 1);
             },
             kListOk));
       },
       "&Undo Memory List"},
      {"a range pasted in the list", kCmdMemoryView,
       [&] {
         ui_.clipboard_text = "Frequency\n146.52\n146.55\n";
         ui_.ScriptDialog([](FakeDialog& dialog) {
           dialog.Select(kListChannels, 1);
           dialog.ExtendSelection(kListChannels, 3);
           dialog.Click(kListPaste);
           dialog.Click(kListOk);
         });
       },
       "&Undo Paste 2-3"},
      {"VFO A", kCmdVfoA,
       [&] { ui_.ScriptDialog(ChangeScratch(app_, flip(kVfoAOffset), 0)); },
       "&Undo Edit VFO A"},
      {"call channel", kCmdCallChannel,
       [&] {
         ui_.ScriptDialog(ChangeScratch(app_, flip(kCallChannelOffset), 0));
       },
       "&Undo Edit Call Channel"},
      {"page codes", kCmdPageCodes,
       [&] {
         ui_.ScriptDialog(ChangeScratch(app_, flip(kImageOffset + 100), 0));
       },
       "&Undo Page Codes"},
      {"transmit messages", kCmdTxMessages,
       [&] {
         ui_.ScriptDialog(ChangeScratch(app_, flip(kImageOffset + 200), 0));
       },
       "&Undo Transmit Messages"},
      {"paging options", kCmdPagingOptions,
       [&] {
         ui_.ScriptDialog(ChangeScratch(app_, flip(kImageOffset + 300), 0));
       },
       "&Undo Paging Options"},
      {"autodial", kCmdAutodialView,
       [&] {
         ui_.ScriptDialog(ChangeScratch(app_, flip(kImageOffset + 400), 0));
       },
       "&Undo Autodial"},
      {"merge", kCmdMerge,
       [&] {
         ui_.ChooseFile(platform::FileChoice{rdf, "source.rdf"});
         ui_.ScriptDialog(
             [](FakeDialog& dialog) { dialog.Click(platform::kIdOk); });
       },
       "&Undo Merge"},
      {"CSV import", kCmdImportCsv,
       [&] {
         // The rows go through the merge dialog.
         ui_.ChooseFile(platform::FileChoice{csv, "source.csv"});
         ui_.ScriptDialog(
             [](FakeDialog& dialog) { dialog.Click(platform::kIdOk); });
       },
       "&Undo Import"},
      {"repeaters", kCmdRepeaters,
       [&] {
         ui_.ScriptDialog([&](FakeDialog& dialog) {
           dialog.Type(kRepeatersFile, repeaters);
           dialog.Type(kRepeatersLocation, "FN41gs");
           dialog.Click(kRepeatersShow);
           dialog.Click(platform::kIdOk);
         });
       },
       "&Undo Repeaters"},
      {"byte edit", kCmdEditImageByte,
       [&] {
         ui_.ScriptDialog([](FakeDialog& dialog) {
           dialog.Type(kDebugEditAddress, "10");
           dialog.Type(kDebugEditValue, "AB");
           dialog.Click(platform::kIdOk);
         });
       },
       "&Undo Edit Byte"},
      // Save of an untitled document stores the panel, then the user
      // cancels the file dialog.
      {"panel stored", kCmdSave, [&] { panel_->Type(kPanelComment, "typed"); },
       "&Undo Settings"},
      {"A/N switch", 0, [&] { panel_->Click(kPanelAlphaNumeric); },
       "&Undo A/N display"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Choose(kCmdNew));
    ui_.messages.clear();
    const RadioDocument before = app_.document;
    c.user();
    if (c.command != 0) main_procedure_.OnCommand(c.command);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
    const RadioDocument after = app_.document;
    ASSERT_NE(after, before);
    EXPECT_TRUE(app_.changed);
    EXPECT_EQ(ItemText(kCmdUndo), c.undo_text);
    EXPECT_TRUE(ItemEnabled(kCmdUndo));
    EXPECT_EQ(ItemText(kCmdRedo), "&Redo");
    EXPECT_FALSE(ItemEnabled(kCmdRedo));

    ASSERT_TRUE(Choose(kCmdUndo));
    EXPECT_EQ(app_.document, before);
    EXPECT_FALSE(app_.changed);
    EXPECT_EQ(ItemText(kCmdUndo), "&Undo");
    EXPECT_FALSE(ItemEnabled(kCmdUndo));
    EXPECT_EQ(ItemText(kCmdRedo), "&Redo" + c.undo_text.substr(5));
    // The panel shows the document it went back to.
    EXPECT_EQ(panel_->GetText(kPanelComment), GetDocumentComment(before));
    EXPECT_EQ(panel_->IsChecked(kPanelAlphaNumeric),
              IsAlphaNumericMode(before));

    ASSERT_TRUE(Choose(kCmdRedo));
    EXPECT_EQ(app_.document, after);
    EXPECT_TRUE(app_.changed);
    EXPECT_EQ(ItemText(kCmdUndo), c.undo_text);
    EXPECT_EQ(panel_->GetText(kPanelComment), GetDocumentComment(after));
    EXPECT_EQ(panel_->IsChecked(kPanelAlphaNumeric), IsAlphaNumericMode(after));
  }
}

TEST_F(UndoTest, ADialogThatChangesNothingRecordsNoStep) {
  for (int command : {int{kCmdMemoryView}, int{kCmdPagingOptions}}) {
    SCOPED_TRACE(command);
    ui_.ScriptDialog([](FakeDialog& dialog) { dialog.End(0); });
    main_procedure_.OnCommand(command);
    EXPECT_FALSE(ItemEnabled(kCmdUndo));
    EXPECT_FALSE(app_.changed);
  }
  EditByte(0x10, 0);  // the byte already holds 0
  EXPECT_FALSE(ItemEnabled(kCmdUndo));
}

TEST_F(UndoTest, TheChangedFlagAndTitleMarkFollowTheSavedState) {
  const RadioDocument opened = OpenFile("hill.rdf");
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - hill.rdf");
  EditByte(0x10, 0x11);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - hill.rdf*");
  EditByte(0x10, 0x22);
  const RadioDocument second = app_.document;

  ASSERT_TRUE(Choose(kCmdUndo));
  ASSERT_TRUE(Choose(kCmdUndo));
  EXPECT_EQ(app_.document, opened);
  EXPECT_FALSE(app_.changed);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - hill.rdf");

  ASSERT_TRUE(Choose(kCmdRedo));
  EXPECT_TRUE(app_.changed);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - hill.rdf*");
  ASSERT_TRUE(Choose(kCmdSave));
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - hill.rdf");

  // Past the save either way: changed.
  ASSERT_TRUE(Choose(kCmdRedo));
  EXPECT_EQ(app_.document, second);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - hill.rdf*");
  ASSERT_TRUE(Choose(kCmdUndo));
  EXPECT_FALSE(app_.changed);
  ASSERT_TRUE(Choose(kCmdUndo));
  EXPECT_TRUE(app_.changed);
  EXPECT_EQ(app_.document, opened);

  // A new change after undoing drops what could be redone.
  EditByte(0x20, 0x01);
  EXPECT_FALSE(ItemEnabled(kCmdRedo));
  EXPECT_EQ(ItemText(kCmdUndo), "&Undo Edit Byte");
}

TEST_F(UndoTest, ASettingTypedButNotStoredIsTheFirstThingUndone) {
  EditByte(0x10, 0x11);
  const RadioDocument edited = app_.document;
  panel_->Type(kPanelComment, "typed");
  ASSERT_TRUE(Choose(kCmdUndo));
  EXPECT_EQ(app_.document, edited);
  EXPECT_EQ(panel_->GetText(kPanelComment), "");
  EXPECT_EQ(ItemText(kCmdRedo), "&Redo Settings");
  EXPECT_EQ(ItemText(kCmdUndo), "&Undo Edit Byte");
}

// Save finds the file changed by another program and the user reloads it:
// Undo brings back the edits the reload replaced.
TEST_F(UndoTest, UndoOfAReloadBringsTheEditsBack) {
  OpenFile("shared.rdf");
  EditByte(0x10, 0x55);
  const RadioDocument edited = app_.document;
  RadioDocument theirs = Blank();
  SetDocumentComment(theirs, "theirs");
  WriteFile(dir_.File("shared.rdf"), theirs);
  ui_.AnswerNext(Answer::kNo);  // reload
  ASSERT_TRUE(Choose(kCmdSave));
  EXPECT_EQ(GetDocumentComment(app_.document), "theirs");
  EXPECT_FALSE(app_.changed);
  EXPECT_EQ(ItemText(kCmdUndo), "&Undo Reload");

  ASSERT_TRUE(Choose(kCmdUndo));
  EXPECT_EQ(app_.document, edited);
  EXPECT_TRUE(app_.changed);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - shared.rdf*");
  ASSERT_TRUE(Choose(kCmdRedo));
  EXPECT_EQ(GetDocumentComment(app_.document), "theirs");
  EXPECT_FALSE(app_.changed);
}

// Save As moves the document to another file, and undo never moves it back:
// Undo and Redo change the document only, the title's mark says whether it
// differs from what was last saved to the new file, and Save writes the new
// file without a word about the old one.
TEST_F(UndoTest, UndoAfterSaveAsStaysWithTheNewFile) {
  const RadioDocument opened = OpenFile("a.rdf");
  const std::string old_path = app_.document_path;
  // A byte of each of the first two channel records, changed.
  const std::size_t one = kChannelRecordsOffset + 2;
  const std::size_t two = one + kChannelRecordSize;
  EditByte(static_cast<int>(one - kImageOffset), opened.bytes[one] ^ 0x5A);
  const RadioDocument first = app_.document;
  EditByte(static_cast<int>(two - kImageOffset), opened.bytes[two] ^ 0x5A);
  const RadioDocument both = app_.document;
  ASSERT_EQ(ItemText(kCmdUndo), "&Undo Edit Byte");
  const std::string new_path = dir_.File("x.rdf");
  ui_.ChooseFile(platform::FileChoice{new_path, "x.rdf"});
  ASSERT_TRUE(Choose(kCmdSaveAs));
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - x.rdf");

  ASSERT_TRUE(Choose(kCmdUndo));
  EXPECT_EQ(app_.document, first);
  EXPECT_EQ(app_.document_name, "x.rdf");
  EXPECT_EQ(app_.document_path, new_path);
  EXPECT_FALSE(app_.untitled);
  EXPECT_TRUE(app_.changed);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - x.rdf*");
  // Redo comes back to what x.rdf holds, Undo leaves it again.
  ASSERT_TRUE(Choose(kCmdRedo));
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - x.rdf");
  ASSERT_TRUE(Choose(kCmdUndo));

  // Save asks nothing and writes the new file; a.rdf keeps what it had.
  ASSERT_TRUE(Choose(kCmdSave));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - x.rdf");
  RadioDocument on_disk;
  ASSERT_EQ(ReadRadioDataFile(on_disk, new_path, RadioModel::kFt11),
            std::nullopt);
  EXPECT_EQ(on_disk, app_.document);
  EXPECT_EQ(on_disk.bytes[one], first.bytes[one]);
  EXPECT_EQ(on_disk.bytes[two], opened.bytes[two]);
  ASSERT_EQ(ReadRadioDataFile(on_disk, old_path, RadioModel::kFt11),
            std::nullopt);
  EXPECT_EQ(on_disk, opened);

  // Back to the document a.rdf holds: still x.rdf, and changed from it.
  ASSERT_TRUE(Choose(kCmdUndo));
  EXPECT_EQ(app_.document, opened);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - x.rdf*");
  ASSERT_TRUE(Choose(kCmdRedo));
  ASSERT_TRUE(Choose(kCmdRedo));
  // (The saves built the channel summary into the documents they wrote.)
  EXPECT_EQ(app_.document.bytes[one], both.bytes[one]);
  EXPECT_EQ(app_.document.bytes[two], both.bytes[two]);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - x.rdf*");
  EXPECT_EQ(app_.document_path, new_path);
}

// A change the user makes on the panel is one step as soon as it is made: a
// switch or a list at once, a typed text when its box is left. The menu and
// the title's mark follow at once, and Undo walks the steps back to the
// unmarked title.
TEST_F(UndoTest, EachPanelChangeIsAStepWithTheTitleMarked) {
  OpenFile("panel.rdf");
  const std::string clean = "FT-11 Memtrel - panel.rdf";
  panel_->Type(kPanelComment, "typed");
  EXPECT_FALSE(ItemEnabled(kCmdUndo));  // still typing
  panel_->LoseFocus(kPanelComment);
  EXPECT_TRUE(ItemEnabled(kCmdUndo));
  EXPECT_EQ(ItemText(kCmdUndo), "&Undo Settings");
  EXPECT_EQ(window_->Title(), clean + "*");
  EXPECT_EQ(GetDocumentComment(app_.document), "typed");

  panel_->Click(kPanelTxSave);
  panel_->Select(kPanelPower, 1);
  panel_->Type(kPanelRepeaterOffset, "1.23");
  panel_->LoseFocus(kPanelRepeaterOffset);
  EXPECT_EQ(panel_->GetText(kPanelRepeaterOffset), "1.250 MHz");
  EXPECT_EQ(app_.history.UndoCount(), 4u);
  // Leaving a box without a change is no step.
  panel_->LoseFocus(kPanelComment);
  EXPECT_EQ(app_.history.UndoCount(), 4u);

  for (int step = 0; step < 4; ++step) {
    EXPECT_EQ(window_->Title(), clean + "*");
    ASSERT_TRUE(Choose(kCmdUndo));
  }
  EXPECT_EQ(window_->Title(), clean);
  EXPECT_FALSE(app_.changed);
  EXPECT_FALSE(ItemEnabled(kCmdUndo));
  EXPECT_EQ(panel_->GetText(kPanelComment), "on disk");
  EXPECT_FALSE(panel_->IsChecked(kPanelTxSave));
}

// The save question of a close stores the panel; when the user stays, the
// menu and the title show that step at once.
TEST_F(UndoTest, ACloseThatIsCancelledShowsTheStoredSetting) {
  panel_->Type(kPanelComment, "typed");
  ui_.AnswerNext(Answer::kCancel);
  main_procedure_.OnClose();
  EXPECT_FALSE(window_->destroyed());
  EXPECT_EQ(ItemText(kCmdUndo), "&Undo Settings");
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - NONAME.RDF*");
}

TEST_F(UndoTest, KeepsTheLastHundredSteps) {
  for (int i = 1; i <= 105; ++i) EditByte(0x100 + i, i);
  int undone = 0;
  while (Choose(kCmdUndo)) ++undone;
  EXPECT_EQ(undone, 100);
  const RadioDocument blank = Blank();
  for (int i = 1; i <= 105; ++i) {
    EXPECT_EQ(app_.document.Image()[0x100 + i],
              i <= 5 ? i : blank.Image()[0x100 + i])
        << i;
  }
  EXPECT_EQ(ItemText(kCmdRedo), "&Redo Edit Byte");
}

TEST_F(UndoTest, NewAndOpenStartAFreshHistory) {
  for (int command : {int{kCmdNew}, int{kCmdOpen}}) {
    SCOPED_TRACE(command);
    EditByte(0x10, 0x33);
    EditByte(0x10, 0x44);
    ASSERT_TRUE(Choose(kCmdUndo));
    ASSERT_TRUE(ItemEnabled(kCmdRedo));
    ui_.AnswerNext(Answer::kNo);  // do not save
    if (command == kCmdOpen) {
      OpenFile("other.rdf");
    } else {
      ASSERT_TRUE(Choose(kCmdNew));
    }
    EXPECT_EQ(ItemText(kCmdUndo), "&Undo");
    EXPECT_FALSE(ItemEnabled(kCmdUndo));
    EXPECT_EQ(ItemText(kCmdRedo), "&Redo");
    EXPECT_FALSE(ItemEnabled(kCmdRedo));
    EXPECT_FALSE(app_.changed);
  }
}

// Get data replaces the document before it receives; whether the receive
// then succeeds or stops, Undo brings the document that was open back, into
// the untitled document the receive made: changed, so that Save asks for a
// name and no file is written behind the user's back.
TEST_F(UndoTest, UndoOfGetDataBringsTheEarlierDocumentBackUntitled) {
  for (bool received : {false, true}) {
    SCOPED_TRACE(received ? "received" : "cancelled");
    const RadioDocument opened = OpenFile("home.rdf");
    const std::string path = app_.document_path;
    PortIsOpen();
    ui_.ScriptDialog([&](FakeDialog& dialog) {
      if (!received) return;  // closed: cancelled
      // A channel byte: the panel shows none of them.
      app_.scratch.bytes[kChannelRecordsOffset + 100] = 0x42;
      dialog.End(platform::kDialogOk);
    });
    ASSERT_TRUE(Choose(kCmdGetData));
    ASSERT_EQ(app_.document_name, "NONAME.RDF");
    const RadioDocument got = app_.document;
    EXPECT_EQ(app_.changed, received);
    EXPECT_EQ(ItemText(kCmdUndo), "&Undo Get data");

    ASSERT_TRUE(Choose(kCmdUndo));
    EXPECT_EQ(app_.document, opened);
    EXPECT_EQ(app_.document_name, "NONAME.RDF");
    EXPECT_NE(app_.document_path, path);
    EXPECT_TRUE(app_.untitled);
    EXPECT_TRUE(app_.changed);
    EXPECT_EQ(window_->Title(), "FT-11 Memtrel - NONAME.RDF*");
    EXPECT_EQ(panel_->GetText(kPanelComment), "on disk");

    ASSERT_TRUE(Choose(kCmdRedo));
    EXPECT_EQ(app_.document, got);
    EXPECT_TRUE(app_.untitled);
    EXPECT_EQ(app_.changed, received);
    EXPECT_EQ(window_->Title(), std::string("FT-11 Memtrel - NONAME.RDF") +
                                    (received ? "*" : ""));
    serial_.Close(app_.port.id);
    app_.port = PortState{};
  }
}

}  // namespace
}  // namespace memtrel::shell_tests
