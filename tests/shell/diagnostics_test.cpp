// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostics: the output window's line limit, the byte editor's inputs and
// options, and the assertion report.
#include "shell/diagnostics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/panel.h"
#include "tests/shell/shell_test_support.h"

namespace memtrel {
namespace {

using ::testing::ElementsAre;

// One row of the parser table: the address and value as typed, and the edit expected back, where
// std::nullopt means the input is refused.
struct ByteEditCase {
  const char* address;
  const char* value;
  std::optional<ImageByteEdit> edit;
};

TEST(DiagnosticsByteEdit, ParsesHexadecimalAndRefusesTheRest) {
  // Reading the rows: "7EF" is accepted and "7F0" refused, and "100" is refused while "FF" is
  // accepted. Only the first 9 characters are read, so "000000007EF" is cut to "000000007" and
  // gives address 7.
  const ByteEditCase cases[] = {
      {"7EF", "FF", ImageByteEdit{0x7EF, 0xFF}},
      {"0", "0", ImageByteEdit{0, 0}},
      {"  0x1a", "0Xff", ImageByteEdit{0x1A, 0xFF}},
      {"1aZ", "2 3", ImageByteEdit{0x1A, 2}},     // reading stops at Z, space
      {"0x", "5", ImageByteEdit{0, 5}},           // the 0 is read, x stops
      {"000000007EF", "1", ImageByteEdit{7, 1}},  // 9 characters are looked at
      {"7F0", "1", std::nullopt},
      {"0", "100", std::nullopt},
      {"", "1", std::nullopt},
      {"1", "", std::nullopt},
      {"G1", "1", std::nullopt},
      {"1", "  ", std::nullopt},
      {"-1", "1", std::nullopt},
      {"FFFFFFFFF", "1", std::nullopt},
  };
  for (const ByteEditCase& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.value);
    const auto edit = ParseImageByteEdit(c.address, c.value);
    // Presence is compared first, so c.edit is only dereferenced when both sides hold an edit.
    ASSERT_EQ(edit.has_value(), c.edit.has_value());
    if (edit) {
      EXPECT_EQ(edit->address, c.edit->address);
      EXPECT_EQ(edit->value, c.edit->value);
    }
  }
}

// Adds helpers over the shell fakes: each reads the newest fake output window, and Edit scripts
// the byte editor's dialog.
class DiagnosticsTest : public shell_tests::ShellTest {
 protected:
  // Gives nullptr when no output window was ever made, so a test can show that nothing was
  // printed.
  fakes::FakeOutputWindow* Output() {
    return ui_.output_windows.empty() ? nullptr
                                      : ui_.output_windows.back().get();
  }
  // Copies the lines into a vector so ElementsAre and == can compare them; gives an empty vector
  // when there is no window.
  std::vector<std::string> OutputLines() {
    fakes::FakeOutputWindow* window = Output();
    if (!window) return {};
    return {window->lines().begin(), window->lines().end()};
  }
  // Runs the byte editor with the user's entries and a click on button.
  void Edit(const std::string& address, const std::string& value,
            bool auto_compare, bool no_save_prompt, int button) {
    // The script is registered before EditImageByte, which opens the modal dialog the script then
    // fills and closes.
    ui_.ScriptDialog([=](fakes::FakeDialog& dialog) {
      dialog.Type(kDebugEditAddress, address);
      dialog.Type(kDebugEditValue, value);
      dialog.control(kDebugEditAutoCompare).checked = auto_compare;
      dialog.control(kDebugEditNoSavePrompt).checked = no_save_prompt;
      dialog.Click(button);
    });
    EditImageByte(app_);
  }
};

// 261 lines against a limit of 260 drop the oldest, "1". Line(0) is then "2", Line(259) is "261",
// and the view rests on that last line.
TEST_F(DiagnosticsTest, OutputWindowKeepsTheLast260Lines) {
  for (int i = 1; i <= 261; ++i) DebugPrint(app_, std::to_string(i));
  ASSERT_EQ(ui_.output_windows.size(), 1u);
  fakes::FakeOutputWindow* window = Output();
  EXPECT_EQ(window->caption(), "Debug");
  EXPECT_EQ(window->owner(), nullptr);
  EXPECT_EQ(window->LineCount(), 260);
  EXPECT_EQ(window->Line(0), "2");
  EXPECT_EQ(window->Line(259), "261");
  EXPECT_EQ(window->shown_line(), 259);
}

TEST_F(DiagnosticsTest, OutputWindowLinesAreCutAt255Characters) {
  DebugPrint(app_, std::string(300, 'a'));
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
  DebugPrint(app_, accents);
  EXPECT_EQ(Output()->Line(0).size(), 255u);
  // 200 two-byte "é" make 400 bytes. A cut at 255 would split the 128th character, so 127
  // characters (254 bytes) are kept.
  EXPECT_EQ(Output()->Line(1).size(), 254u);  // no half character
}

// The line printed while the window cannot be made is not held back: the next window shows only
// "kept".
TEST_F(DiagnosticsTest, WindowThatCannotBeMadeDropsTheLine) {
  ui_.output_window_fails = true;
  DebugPrint(app_, "lost");
  EXPECT_EQ(app_.debug_window, nullptr);
  ui_.output_window_fails = false;
  DebugPrint(app_, "kept");
  EXPECT_THAT(OutputLines(), ElementsAre("kept"));
}

// A second destroy with no window does not count again. The next print makes a new, empty window.
TEST_F(DiagnosticsTest, DestroyedWindowIsMadeAgainEmpty) {
  DebugPrint(app_, "one");
  DestroyDebugWindow(app_);
  EXPECT_EQ(ui_.output_windows_destroyed, 1);
  EXPECT_EQ(app_.debug_window, nullptr);
  DestroyDebugWindow(app_);  // nothing left to destroy
  EXPECT_EQ(ui_.output_windows_destroyed, 1);
  DebugPrint(app_, "two");
  EXPECT_THAT(OutputLines(), ElementsAre("two"));
}

TEST_F(DiagnosticsTest, ListDocumentPrintsTheListing) {
  ListDocument(app_);
  const auto lines = OutputLines();
  EXPECT_EQ(lines, ListDocumentLines(app_.document));
  EXPECT_EQ(lines.size(), 128u);
}

// The click changes only the panel. The compare finds a difference at 00E, the byte "TX Save"
// stores, only because it stores the panel into the document first.
TEST_F(DiagnosticsTest, CompareStoresThePanelFirst) {
  ReferenceCopy(app_);
  EXPECT_EQ(app_.reference, app_.document);
  panel_->Click(kPanelTxSave);
  ReferenceCompare(app_);
  const auto lines = OutputLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Compare current (C) to reference (R):");
  EXPECT_EQ(lines[1].substr(0, 7), "00E: C=");
}

TEST_F(DiagnosticsTest, AutoCompareRunsOnlyWhenTheOptionIsOn) {
  ReferenceCopy(app_);
  app_.document.Image()[0x123] ^= 0xFF;
  AutoCompareAfterReceive(app_);
  // With the option off, no output window is made at all.
  EXPECT_EQ(Output(), nullptr);
  app_.auto_compare = true;
  AutoCompareAfterReceive(app_);
  const auto lines = OutputLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 4), "123:");
}

// The flag is cleared only while no_save_prompt is set.
TEST_F(DiagnosticsTest, NoSavePromptClearsTheChangedFlag) {
  app_.changed = true;
  ApplyNoSavePrompt(app_);
  EXPECT_TRUE(app_.changed);
  app_.no_save_prompt = true;
  ApplyNoSavePrompt(app_);
  EXPECT_FALSE(app_.changed);
}

TEST_F(DiagnosticsTest, EditStoresAValidByteAndTakesTheOptions) {
  app_.document.Image()[0x7EF] = 0x00;
  Edit("7ef", "ff", true, true, platform::kIdOk);
  ASSERT_EQ(ui_.modal_dialogs.size(), 1u);
  EXPECT_EQ(ui_.modal_dialogs[0], "DlgDebugEdit");
  EXPECT_EQ(app_.document.Image()[0x7EF], 0xFF);
  EXPECT_TRUE(app_.changed);
  EXPECT_TRUE(app_.auto_compare);
  EXPECT_TRUE(app_.no_save_prompt);
  EXPECT_TRUE(ui_.messages.empty());
}

// The on and off values of byte 00E are learned through the panel instead of being written into
// the test.
TEST_F(DiagnosticsTest, EditRefreshesThePanelFromTheNewByte) {
  // Learn the byte that "TX Save" toggled on the panel stores, then go back.
  const std::uint8_t off = app_.document.Image()[0x00E];
  const bool was_checked = panel_->IsChecked(kPanelTxSave);
  panel_->Click(kPanelTxSave);
  StorePanelSettings(app_);
  const std::uint8_t on = app_.document.Image()[0x00E];
  ASSERT_NE(on, off);
  app_.document.Image()[0x00E] = off;
  ShowPanelSettings(app_);
  ASSERT_EQ(panel_->IsChecked(kPanelTxSave), was_checked);

  char value[4];
  // Two lowercase hex digits plus the terminator fit in value[4]; a byte 0x08 is typed as "08".
  std::snprintf(value, sizeof value, "%02x", on);
  Edit("00e", value, false, false, platform::kIdOk);
  EXPECT_EQ(app_.document.Image()[0x00E], on);
  EXPECT_NE(panel_->IsChecked(kPanelTxSave), was_checked);
}

TEST_F(DiagnosticsTest, EditWithTheSameValueOrInvalidInputChangesNothing) {
  const RadioDocument before = app_.document;
  char same[4];
  // The byte already at 0x20 is typed back in uppercase hex, so the edit is valid but changes
  // nothing and must leave app_.changed false.
  std::snprintf(same, sizeof same, "%X", before.Image()[0x20]);
  const struct {
    const char* address;
    std::string value;
  } inputs[] = {
      {"20", same}, {"7F0", "1"}, {"0", "100"}, {"", "1"}, {"G1", "1"}};
  // Each invalid input is refused silently, with no message box, yet the options from the dialog
  // are still taken.
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.address);
    Edit(input.address, input.value, true, false, platform::kIdOk);
    EXPECT_EQ(app_.document, before);
    EXPECT_FALSE(app_.changed);
    EXPECT_TRUE(app_.auto_compare);  // the options are taken all the same
    EXPECT_TRUE(ui_.messages.empty());
  }
}

TEST_F(DiagnosticsTest, EditShowsTheOptionsAndCancelKeepsEverything) {
  app_.auto_compare = true;
  // The starting values are the opposite of what the dialog should show, so the checks prove the
  // script really read the boxes. The address box starts empty.
  bool shown_auto = false;
  bool shown_no_prompt = true;
  std::string address = "x";
  ui_.ScriptDialog([&](fakes::FakeDialog& dialog) {
    shown_auto = dialog.IsChecked(kDebugEditAutoCompare);
    shown_no_prompt = dialog.IsChecked(kDebugEditNoSavePrompt);
    address = dialog.GetText(kDebugEditAddress);
    dialog.Type(kDebugEditAddress, "0");
    dialog.Type(kDebugEditValue, "12");
    dialog.control(kDebugEditAutoCompare).checked = false;
    dialog.Click(platform::kIdCancel);
  });
  const RadioDocument before = app_.document;
  EditImageByte(app_);
  EXPECT_TRUE(shown_auto);
  EXPECT_FALSE(shown_no_prompt);
  EXPECT_EQ(address, "");
  // Cancel drops the unchecked auto-compare box along with the typed edit.
  EXPECT_TRUE(app_.auto_compare);
  EXPECT_EQ(app_.document, before);
  EXPECT_FALSE(app_.changed);
}

// ReportAssertion returns the user's answer and puts expression, file and line into one ownerless
// OK box.
TEST(DiagnosticsAssertion, ReportsExpressionFileAndLine) {
  fakes::FakeUi ui;
  ui.AnswerNext(platform::Answer::kOk);
  EXPECT_EQ(ReportAssertion(ui, "k > 0", "channels.cpp", 42),
            platform::Answer::kOk);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Exp: k > 0\nFile: channels.cpp, Line 42");
  EXPECT_EQ(ui.messages[0].caption, "Assertion failure");
  EXPECT_EQ(ui.messages[0].icon, platform::Icon::kExclamation);
  EXPECT_EQ(ui.messages[0].buttons, platform::Buttons::kOk);
  EXPECT_EQ(ui.messages[0].owner, nullptr);
}

}  // namespace
}  // namespace memtrel
