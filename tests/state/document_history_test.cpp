// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history on its own: steps, the redo tail, the limit, the saved
// marker, and a step that moved the document into another file.
#include "state/document_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtrel {
namespace {

// A document told apart by its first byte.
RadioDocument State(std::uint8_t mark) {
  RadioDocument state;
  state.bytes[0] = mark;
  return state;
}

// The user's history as a script: each step an operation and what follows.
enum class Op { kChange, kUndo, kRedo, kSave };
struct Step {
  Op op;
  std::string name;  // kChange: the step's name
  bool moved;        // kUndo, kRedo: whether there was a step to take
  int document;      // the document's mark afterwards
  bool changed;
  std::string undo_name;
  std::string redo_name;
};

TEST(DocumentHistoryTest, UndoRedoAndTheSavedMarkerFollowTheScript) {
  const std::vector<Step> script = {
      {Op::kUndo, "", false, 0, false, "", ""},
      {Op::kChange, "Merge", true, 1, true, "Merge", ""},
      {Op::kChange, "Settings", true, 2, true, "Settings", ""},
      {Op::kUndo, "", true, 1, true, "Merge", "Settings"},
      {Op::kUndo, "", true, 0, false, "", "Merge"},  // back at the file
      {Op::kUndo, "", false, 0, false, "", "Merge"},
      {Op::kRedo, "", true, 1, true, "Merge", "Settings"},
      {Op::kSave, "", true, 1, false, "Merge", "Settings"},
      {Op::kRedo, "", true, 2, true, "Settings", ""},  // past the save
      {Op::kRedo, "", false, 2, true, "Settings", ""},
      {Op::kUndo, "", true, 1, false, "Merge", "Settings"},
      {Op::kUndo, "", true, 0, true, "", "Merge"},  // before the save
      // A new step drops the redo tail.
      {Op::kChange, "Import", true, 3, true, "Import", ""},
      {Op::kRedo, "", false, 3, true, "Import", ""},
      {Op::kUndo, "", true, 0, true, "", "Import"},
  };
  DocumentHistory history;
  RadioDocument current = State(0);
  history.Reset(false);
  int line = 0;
  for (const Step& step : script) {
    SCOPED_TRACE(testing::Message() << "step " << ++line);
    switch (step.op) {
      case Op::kChange: {
        RadioDocument before = current;
        current = State(static_cast<std::uint8_t>(step.document));
        history.Record(step.name, before, true);
        break;
      }
      case Op::kUndo:
        EXPECT_EQ(history.Undo(current), step.moved);
        break;
      case Op::kRedo:
        EXPECT_EQ(history.Redo(current), step.moved);
        break;
      case Op::kSave:
        history.MarkSaved();
        break;
    }
    EXPECT_EQ(current.bytes[0], step.document);
    EXPECT_EQ(history.Changed(), step.changed);
    EXPECT_EQ(history.UndoName(), step.undo_name);
    EXPECT_EQ(history.RedoName(), step.redo_name);
    EXPECT_EQ(history.CanUndo(), !step.undo_name.empty());
    EXPECT_EQ(history.CanRedo(), !step.redo_name.empty());
  }
}

TEST(DocumentHistoryTest, KeepsTheNewestStepsUpToItsLimit) {
  DocumentHistory history;  // the program's limit
  RadioDocument current = State(0);
  for (int i = 1; i <= 130; ++i) {
    const RadioDocument before = current;
    current = State(static_cast<std::uint8_t>(i));
    history.Record("Step " + std::to_string(i), before, true);
  }
  EXPECT_EQ(history.UndoCount(), DocumentHistory::kDefaultLimit);
  int undone = 0;
  while (history.Undo(current)) ++undone;
  EXPECT_EQ(undone, 100);
  EXPECT_EQ(current.bytes[0], 30);  // the oldest kept "before"
  EXPECT_EQ(history.RedoName(), "Step 31");
  // Every step comes back.
  while (history.Redo(current)) {
  }
  EXPECT_EQ(current.bytes[0], 130);
  EXPECT_EQ(history.UndoCount(), 100u);
}

TEST(DocumentHistoryTest, ResetForgetsEveryStep) {
  for (bool changed : {false, true}) {
    DocumentHistory history;
    RadioDocument current = State(1);
    history.Record("Merge", State(0), true);
    history.Undo(current);
    history.Reset(changed);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Changed(), changed);
    EXPECT_FALSE(history.Undo(current));
    EXPECT_EQ(current.bytes[0], 0);
  }
}

// A receive moves the document from a.rdf into an untitled one: no state
// before it is saved in that file, however far Undo goes back, until the
// document is saved there.
TEST(DocumentHistoryTest, AStepIntoAnotherFileLeavesNoEarlierStateSaved) {
  DocumentHistory history;
  RadioDocument current = State(5);
  history.Reset(false);  // a.rdf as on disk
  history.Record("Settings", current, true);
  current = State(6);
  history.MarkSaved();  // a.rdf saved with 6
  const RadioDocument before = current;
  current = State(9);
  history.Record("Get data", before, true, true);
  EXPECT_TRUE(history.Changed());

  ASSERT_TRUE(history.Undo(current));
  EXPECT_EQ(current.bytes[0], 6);
  EXPECT_TRUE(history.Changed());
  ASSERT_TRUE(history.Undo(current));
  EXPECT_TRUE(history.Changed());

  // Saved (as b.rdf, say) with 5: that state is the saved one, whichever
  // way the history goes.
  history.MarkSaved();
  ASSERT_TRUE(history.Redo(current));
  ASSERT_TRUE(history.Redo(current));
  EXPECT_EQ(current.bytes[0], 9);
  EXPECT_TRUE(history.Changed());
  ASSERT_TRUE(history.Undo(current));
  ASSERT_TRUE(history.Undo(current));
  EXPECT_EQ(current.bytes[0], 5);
  EXPECT_FALSE(history.Changed());
}

// A receive that was cancelled leaves an unchanged blank document: the step
// says so, and redoing it comes back to that state unchanged.
TEST(DocumentHistoryTest, AStepMayLeaveAnUnchangedDocument) {
  DocumentHistory history;
  RadioDocument current = State(5);
  history.Reset(true);  // a.rdf, changed
  const RadioDocument before = current;
  current = State(0);
  history.Record("Get data", before, false, true);
  EXPECT_FALSE(history.Changed());
  ASSERT_TRUE(history.Undo(current));
  EXPECT_TRUE(history.Changed());
  ASSERT_TRUE(history.Redo(current));
  EXPECT_FALSE(history.Changed());
}

}  // namespace
}  // namespace memtrel
