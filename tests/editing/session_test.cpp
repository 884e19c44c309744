// SPDX-License-Identifier: GPL-3.0-or-later
// The session's rules every face shares: a panel commit is one "Settings"
// step only when it changed a byte, the A/N switch is a step or a refusal,
// and the command table says which commands commit the panel first and
// which step each records.
#include "editing/session.h"

#include <gtest/gtest.h>

#include <set>

#include "document/panel_model.h"
#include "document/settings.h"
#include "state/undo.h"
#include "tests/editing/editing_fixture.h"

namespace memtrel::editing_tests {
namespace {

class SessionTest : public EditingTest {};

TEST_F(SessionTest, APanelCommitIsOneSettingsStepWhenItChangesAByte) {
  PanelValues shown = ReadPanelValues(app_.document);
  EXPECT_FALSE(CommitPanel(app_, shown));
  EXPECT_FALSE(app_.history.CanUndo());
  EXPECT_FALSE(app_.changed);

  const RadioDocument before = app_.document;
  shown.comment = "club";
  shown.repeater_offset = "1.23";
  EXPECT_TRUE(CommitPanel(app_, shown));
  EXPECT_TRUE(app_.changed);
  EXPECT_EQ(app_.history.UndoName(), "Settings");
  EXPECT_EQ(app_.history.UndoCount(), 1u);
  // The panel shows the offset as it was stored.
  EXPECT_EQ(shown.repeater_offset, "1.250 MHz");
  EXPECT_EQ(GetDocumentComment(app_.document), "club");

  ASSERT_TRUE(UndoChange(app_));
  EXPECT_EQ(app_.document, before);
  EXPECT_FALSE(app_.changed);
}

TEST_F(SessionTest, TheAlphaNumericSwitchIsAStepOrARefusal) {
  EXPECT_TRUE(SwitchAlphaNumeric(app_, nullptr));
  EXPECT_TRUE(IsAlphaNumericMode(app_.document));
  EXPECT_EQ(app_.history.UndoName(), "A/N display");
  EXPECT_TRUE(ui_.messages.empty());
  ASSERT_TRUE(SwitchAlphaNumeric(app_, nullptr));

  // A channel above 75 is programmed: refused with its message.
  Program(app_.document, 100, 146000);
  const RadioDocument before = app_.document;
  const std::size_t steps = app_.history.UndoCount();
  EXPECT_FALSE(SwitchAlphaNumeric(app_, nullptr));
  EXPECT_EQ(app_.document, before);
  EXPECT_EQ(app_.history.UndoCount(), steps);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, kAlphaNumericRefusalText);
  EXPECT_EQ(ui_.messages[0].caption, kAlphaNumericRefusalCaption);
}

TEST(SessionCommandsTest, PanelFirstAndStepNames) {
  struct Case {
    int command;
    bool panel_first;
    const char* step;
  };
  const Case cases[] = {
      {kCmdSendData, true, ""},
      {kCmdExportCsv, true, ""},
      {kCmdUndo, true, ""},
      {kCmdMerge, true, "Merge"},
      {kCmdImportCsv, true, "Import"},
      {kCmdVfoB, true, "Edit VFO B"},
      // Get data commits the panel itself, before its save question; its
      // step still means the panel is committed first.
      {kCmdGetData, true, "Get data"},
      {kCmdSave, false, ""},
      {kCmdNew, false, ""},
      {kCmdPrint, false, ""},
      {kCmdAbout, false, ""},
      {999, false, ""},
  };
  const RadioDocument doc = BlankOf(RadioModel::kFt11);
  for (const Case& c : cases) {
    EXPECT_EQ(CommitsPanelFirst(c.command), c.panel_first) << c.command;
    EXPECT_EQ(CommandStepName(c.command, doc, doc), c.step) << c.command;
  }
  // The channel list's step is named after the one channel it changed.
  RadioDocument after = doc;
  Program(after, 12, 146520);
  EXPECT_EQ(CommandStepName(kCmdMemoryView, doc, after),
            "Edit Memory Channel 12");

  std::set<int> seen;
  for (const SessionCommand& row : SessionCommands()) {
    EXPECT_TRUE(seen.insert(row.command).second) << row.command;
  }
}

}  // namespace
}  // namespace memtrel::editing_tests
