// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <map>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "tests/shell/shell_test_support.h"
#include "transfer/receive.h"
#include "transfer/send.h"
#include "transfer/transfer.h"

namespace memtrel::shell_tests {
namespace {

using fakes::FakeDialog;
using platform::Answer;

// Fixture for the main window's commands, driven through the window procedure and the fake UI.
class MainWindowTest : public ShellTest {
 protected:
  // A changed document of a file, as after editing an opened file.
  void EditedFile() {
    SetDocumentComment(app_.document, "edited");
    ShowPanelSettings(app_);
    app_.document_name = "home.rdf";
    app_.document_path = "/srv/radios/home.rdf";
    app_.untitled = false;
    app_.changed = true;
  }
  // Opens the fake serial port and records its number, open flag and id, narrowed to 16 bits, in
  // the program's port state.
  void PortIsOpen() {
    app_.port.number = 1;
    app_.port.is_open = true;
    app_.port.id = static_cast<std::int16_t>(serial_.Open("COM1", 2048, 256));
  }
};

// Exit posts a close, and the save question comes only when the close is delivered. Cancel keeps
// the window with its change; No destroys it and sends the help quit command for the program's
// help file.
TEST_F(MainWindowTest, ExitAsksTheSaveQuestionAndCancelKeepsRunning) {
  struct Case {
    Answer answer;
    bool closes;
  };
  for (const Case& c :
       {Case{Answer::kCancel, false}, Case{Answer::kNo, true}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    EditedFile();
    ui_.messages.clear();
    main_procedure_.OnCommand(kCmdExit);
    EXPECT_EQ(window_->posted_closes(), 1);
    EXPECT_TRUE(ui_.messages.empty());  // nothing happens before the close

    ui_.AnswerNext(c.answer);
    window_->DeliverPostedCloses(main_procedure_);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "home.rdf has been changed.\nSave file before closing?");
    EXPECT_EQ(window_->destroyed(), c.closes);
    if (c.closes) {
      ASSERT_EQ(ui_.help_calls.size(), 1u);
      EXPECT_EQ(ui_.help_calls[0].file, app_.help_path);
      EXPECT_EQ(ui_.help_calls[0].command, platform::HelpCommand::kQuit);
    } else {
      EXPECT_TRUE(ui_.help_calls.empty());
      EXPECT_TRUE(app_.changed);
    }
  }
}

TEST_F(MainWindowTest, HelpMenuOpensTheModelsHelp) {
  const std::pair<int, platform::HelpCommand> cases[] = {
      {kCmdHelpContents, platform::HelpCommand::kContents},
      {kCmdHelpSearch, platform::HelpCommand::kSearch},
      {kCmdHelpHowToUse, platform::HelpCommand::kHowToUse},
  };
  // Each help command goes to the same help file; only the help command differs.
  for (const auto& [command, help] : cases) {
    ui_.help_calls.clear();
    main_procedure_.OnCommand(command);
    ASSERT_EQ(ui_.help_calls.size(), 1u) << command;
    EXPECT_EQ(ui_.help_calls[0].file, "/opt/memtrel/zym11.hlp");
    EXPECT_EQ(ui_.help_calls[0].command, help);
  }
}

TEST_F(MainWindowTest, AboutBoxNamesTheModelAndIgnoresEscape) {
  struct Case {
    RadioModel model;
    const char* caption;
    const char* product;
  };
  const Case cases[] = {
      {RadioModel::kFt11, "About Yaesu FT-11R Memtrel", "Yaesu Ft-11R Memtrel"},
      {RadioModel::kFt41, "About Yaesu FT-41R Memtrel", "Yaesu FT-41R Memtrel"},
  };
  for (const Case& c : cases) {
    app_.model = c.model;
    // Starts at a value no dialog result uses, so a script that never ran leaves the check
    // failing.
    int ended_with = 99;
    ui_.ScriptDialog([&](FakeDialog& dialog) {
      EXPECT_EQ(dialog.GetCaption(), c.caption);
      EXPECT_EQ(dialog.GetText(101), c.product);
      EXPECT_EQ(dialog.centered(), 1);
      EXPECT_EQ(dialog.owner(), window_);
      // The Cancel button, which Escape presses, does not end the about box; only OK ends it, with
      // kDialogOk.
      dialog.Click(platform::kIdCancel);  // Escape
      EXPECT_FALSE(dialog.ended());
      dialog.Click(platform::kIdOk);
      ended_with = dialog.result();
    });
    main_procedure_.OnCommand(kCmdAbout);
    EXPECT_EQ(ended_with, platform::kDialogOk);
  }
  // Both runs opened the same dialog template.
  EXPECT_EQ(ui_.modal_dialogs,
            (std::vector<std::string>{"DlgAbout", "DlgAbout"}));

  // Closing the window, unlike clicking Cancel, does end the box, and the result is kDialogCancel.
  ui_.ScriptDialog([](FakeDialog& dialog) {
    dialog.Close();
    EXPECT_EQ(dialog.result(), platform::kDialogCancel);
  });
  main_procedure_.OnCommand(kCmdAbout);
}

TEST_F(MainWindowTest, MenuHoldsEveryCommandInOrder) {
  struct Item {
    std::string text;
    int command;
    bool enabled;
    // Compares text, command id and enabled flag. Separators have empty text and command 0.
    bool operator==(const Item&) const = default;
  };
  using Items = std::vector<Item>;
  const std::vector<std::pair<std::string, Items>> expected = {
      {"&File",
       {{"&New", 4, true},
        {"&Open...", 5, true},
        {"&Save", 6, true},
        {"Save &As...", 7, true},
        {"&Print", 8, true},
        {"Print Pre&view...", 10, true},
        {"&Export channels (CSV)...", 118, true},
        {"", 0, true},
        {"E&xit", 101, true}}},
      // Greyed until there is a step to undo or redo.
      {"&Edit", {{"&Undo", 130, false}, {"&Redo", 131, false}}},
      {"&Radio",
       {{"&Get data from...", 105, true},
        {"&Send data to...", 106, true},
        {"&Com port setup...", 107, true},
        {"&Find cable...", 108, true}}},
      {"&Memory",
       {{"&View...", 112, true},
        {"&Merge from...", 113, true},
        {"&Import channels (CSV)...", 119, true},
        {"&Repeaters near...", 120, true},
        {"", 0, true},
        {"VFO &A", 2, true},
        {"VFO &B", 3, true},
        {"&Call Channel", 9, true}}},
      {"&Paging",
       {{"&Code memories...", 114, true},
        {"&TX Messages...", 115, true},
        {"&Options...", 116, true}}},
      {"&Autodial", {{"&View...", 117, true}}},
      {"&Help",
       {{"&Contents", 102, true},
        {"&Search for Help on...", 103, true},
        {"&How to Use Help", 104, true},
        {"", 0, true},
        {"&About...", 1, true}}},
  };
  // Rebuilds the window's menus in order, so order, titles and every field above are all compared.
  std::vector<std::pair<std::string, Items>> menus;
  for (const platform::Menu& menu : window_->menus) {
    Items items;
    for (const platform::MenuItem& item : menu.items) {
      items.push_back({item.text, item.command, item.enabled});
    }
    menus.emplace_back(menu.title, items);
  }
  EXPECT_EQ(menus, expected);

  // Debug items are compared by text and enabled flag only.
  std::vector<std::pair<std::string, bool>> debug;
  for (const platform::MenuItem& item : DebugMenuItems()) {
    debug.emplace_back(item.text, item.enabled);
  }
  EXPECT_EQ(debug, (std::vector<std::pair<std::string, bool>>{
                       {"&1 List Doc", true},
                       {"&2 Reference Copy", true},
                       {"&3 Reference Compare", true},
                       {"&4 Edit", true}}));
}

// The usual keys of a desktop program, each on its own item; F1 is the help
// contents here, and a dialog's Help button inside a dialog.
TEST_F(MainWindowTest, MenuItemsCarryTheUsualShortcuts) {
  std::map<std::string, int> shortcuts;
  for (const platform::Menu& menu : window_->menus) {
    for (const platform::MenuItem& item : menu.items) {
      if (item.shortcut.empty()) continue;
      // emplace fails on a repeated key, so no shortcut may sit on two items.
      EXPECT_TRUE(shortcuts.emplace(item.shortcut, item.command).second)
          << item.shortcut << " is on two items";
    }
  }
  // The debug items carry no shortcuts at all.
  for (const platform::MenuItem& item : DebugMenuItems()) {
    EXPECT_EQ(item.shortcut, "") << item.text;
  }
  EXPECT_EQ(shortcuts,
            (std::map<std::string, int>{{"Ctrl+N", kCmdNew},
                                        {"Ctrl+O", kCmdOpen},
                                        {"Ctrl+S", kCmdSave},
                                        {"Ctrl+P", kCmdPrint},
                                        {"Ctrl+Q", kCmdExit},
                                        {"Ctrl+Z", kCmdUndo},
                                        {"Ctrl+Y; Ctrl+Shift+Z", kCmdRedo},
                                        {"F1", kCmdHelpContents}}));
}

TEST_F(MainWindowTest, EditingCommandsStoreThePanelAndOpenTheirDialog) {
  const std::pair<int, std::string> cases[] = {
      {kCmdMemoryView, "DlgListMemory"}, {kCmdMerge, ""},
      {kCmdVfoA, "DlgEditVfo"},          {kCmdVfoB, "DlgEditVfo"},
      {kCmdCallChannel, "DlgEditVfo"},   {kCmdPageCodes, "DlgPageCodes"},
      {kCmdTxMessages, "DlgTxMsg"},      {kCmdPagingOptions, "DlgPageOptions"},
      {kCmdAutodialView, "DlgAutoDial"},
  };
  // Each command is chosen through the menu, which must find it. The panel's typed comment must
  // reach the document before the command's dialog opens.
  for (const auto& [command, template_name] : cases) {
    SCOPED_TRACE(command);
    NewDocument(app_);
    ui_.modal_dialogs.clear();
    panel_->Type(kPanelComment, "typed");
    // The user cancels whatever opens (the merge asks for a file first).
    ui_.ScriptDialog([](FakeDialog& dialog) { dialog.Close(); });
    EXPECT_TRUE(window_->ChooseMenuItem(command, main_procedure_));
    EXPECT_EQ(GetDocumentComment(app_.document), "typed");
    if (template_name.empty()) {
      EXPECT_TRUE(ui_.modal_dialogs.empty());
    } else {
      EXPECT_EQ(ui_.modal_dialogs, std::vector<std::string>{template_name});
    }
  }
}

// The menu's commands take their panel-first column and step names from the
// session's table, which the page uses too: every command has its row.
TEST(CommandTableTest, EveryMenuCommandHasASessionRow) {
  for (const CommandRow& row : CommandTable()) {
    // Rows with command 0 are skipped; every other row must be found among the session's commands.
    if (row.command == 0) continue;
    EXPECT_NE(FindSessionCommand(row.command), nullptr) << row.text;
  }
}

TEST_F(MainWindowTest, OnlyCommandsMarkedSoStoreThePanelFirst) {
  // Send data stores the panel before it asks for a port; the user cancels
  // the port setup here.
  panel_->Type(kPanelComment, "typed");
  ui_.ScriptDialog([](FakeDialog& dialog) { dialog.Close(); });
  main_procedure_.OnCommand(kCmdSendData);
  EXPECT_EQ(GetDocumentComment(app_.document), "typed");
  EXPECT_TRUE(app_.changed);

  // Help contents, About and an unknown command 999 must not store the panel: the document keeps
  // its empty comment and stays unchanged.
  for (int command : {int{kCmdHelpContents}, int{kCmdAbout}, 999}) {
    SCOPED_TRACE(command);
    NewDocument(app_);
    panel_->Type(kPanelComment, "typed");
    if (command == kCmdAbout) {
      ui_.ScriptDialog([](FakeDialog& dialog) { dialog.Close(); });
    }
    main_procedure_.OnCommand(command);
    EXPECT_EQ(GetDocumentComment(app_.document), "") << command;
    EXPECT_FALSE(app_.changed) << command;
  }
}

TEST_F(MainWindowTest, GetDataThatStopsLeavesABlankUntitledDocument) {
  struct Case {
    const char* name;
    bool port_open;
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {
      {"receive cancelled", true, {"DlgReadFT11"}},
      {"no port and setup cancelled", false, {"DlgProcSetupPort"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset each time, so the case without a port starts with no open port and goes to port setup.
    app_.port = PortState{};
    if (c.port_open) PortIsOpen();
    EditedFile();
    ui_.messages.clear();
    ui_.modal_dialogs.clear();
    // The edited file draws the save question first; No lets Get data go on.
    ui_.AnswerNext(Answer::kNo);
    main_procedure_.OnCommand(kCmdGetData);

    EXPECT_EQ(ui_.messages.size(), 1u);  // the save question only
    EXPECT_EQ(ui_.modal_dialogs, c.dialogs);
    // Even when the receive or the port setup is cancelled, the document is already replaced by a
    // blank untitled one.
    EXPECT_EQ(app_.document, Blank());
    EXPECT_TRUE(app_.untitled);
    EXPECT_FALSE(app_.changed);
    EXPECT_EQ(app_.document_name, "NONAME.RDF");
    EXPECT_EQ(window_->Title(), "FT-11 Memtrel - NONAME.RDF");
  }
}

TEST_F(MainWindowTest, GetDataCancelledAtTheQuestionKeepsTheDocument) {
  PortIsOpen();
  EditedFile();
  ui_.AnswerNext(Answer::kCancel);
  main_procedure_.OnCommand(kCmdGetData);
  // Cancel at the question stops Get data before any dialog opens.
  EXPECT_TRUE(ui_.modal_dialogs.empty());
  EXPECT_EQ(GetDocumentComment(app_.document), "edited");
  EXPECT_EQ(app_.document_name, "home.rdf");
  EXPECT_TRUE(app_.changed);
}

TEST_F(MainWindowTest, GetDataWithoutSavePromptReplacesAChangedDocument) {
  PortIsOpen();
  EditedFile();
  // With the prompt turned off, the changed document is replaced without any question.
  app_.no_save_prompt = true;
  main_procedure_.OnCommand(kCmdGetData);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(app_.document, Blank());
}

TEST_F(MainWindowTest, GetDataTakesTheReceivedImageAndDecodesRadioNames) {
  // What the radio sends: A/N mode, channel 1 named in keypad code.
  RadioDocument radio = Blank();
  radio.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
  // Clears channels 72 to 146 so only channel 1 carries a name.
  for (int k = 72; k <= 146; ++k) ClearChannel(radio, k);
  SetRadioAlpha(radio, 1, true);
  EncodeAlpha(GetChannelRecord(radio, 1) + kChannelRecordSize, "AB-1", 14);
  radio.Image()[4] = 0x15;  // repeater offset 1500 kHz
  radio.Image()[5] = 0x00;

  PortIsOpen();
  ui_.ScriptDialog([&](FakeDialog& dialog) {
    EXPECT_EQ(dialog.template_name(), "DlgReadFT11");
    // Stands in for the receive by copying the radio's image into the scratch buffer, then ending
    // the dialog with OK.
    std::copy(radio.Image(), radio.Image() + kImageSize, app_.scratch.Image());
    dialog.End(platform::kDialogOk);
  });
  main_procedure_.OnCommand(kCmdGetData);

  EXPECT_TRUE(std::equal(radio.Image(), radio.Image() + kImageSize,
                         app_.document.Image()));
  // Only the image part comes from the radio; the bytes before it stay those of a blank document.
  const RadioDocument blank = Blank();
  EXPECT_TRUE(std::equal(blank.data(), blank.data() + kHeaderSize,
                         app_.document.data()));
  EXPECT_EQ(GetChannelAlphaText(app_.document, 1), "AB-1");
  EXPECT_EQ(GetChannelAlphaText(app_.document, 2), "");
  // A received document is new, unsaved data: it is changed, untitled and shown in the panel.
  EXPECT_TRUE(app_.changed);
  EXPECT_TRUE(app_.untitled);
  EXPECT_EQ(app_.document_name, "NONAME.RDF");
  EXPECT_EQ(panel_->GetText(kPanelRepeaterOffset), "1.500 MHz");
  EXPECT_TRUE(panel_->IsChecked(kPanelAlphaNumeric));
}

TEST_F(MainWindowTest, SendDataSendsTheValueTypedIntoThePanel) {
  PortIsOpen();
  app_.use_template = false;
  panel_->Type(kPanelRepeaterOffset, "1 MHz");
  const RadioDocument stored_before = app_.document;

  ui_.ScriptDialog([&](FakeDialog& dialog) {
    dialog.Click(platform::kIdOk);
    // OK starts the send, and each timer tick moves the transfer on. The tick count is capped so a
    // transfer that never ends cannot hang the test.
    for (int tick = 0; tick < 1000 && !dialog.ended(); ++tick) {
      dialog.Tick(kTransferTimerId);
    }
  });
  main_procedure_.OnCommand(kCmdSendData);

  // The image plus one byte went to the port. The sent bytes are bit-reversed, so ReverseBits
  // recovers the stored offset bytes.
  ASSERT_EQ(serial_.Sent().size(), kImageSize + 1);
  EXPECT_EQ(ReverseBits(serial_.Sent()[4]), 0x10);
  EXPECT_EQ(ReverseBits(serial_.Sent()[5]), 0x00);
  // The panel's value is in the document too; nothing else changed there.
  EXPECT_EQ(GetRepeaterOffsetKhz(app_.document), 1000);
  EXPECT_TRUE(app_.changed);
  // Every document byte except the two offset bytes matches the copy made before the send, so
  // storing the panel changed only the offset.
  for (std::size_t i = 0; i < kDocumentSize; ++i) {
    if (i == kRepeaterOffsetOffset || i == kRepeaterOffsetOffset + 1) continue;
    ASSERT_EQ(app_.document.bytes[i], stored_before.bytes[i]) << i;
  }
}

}  // namespace
}  // namespace memtrel::shell_tests
