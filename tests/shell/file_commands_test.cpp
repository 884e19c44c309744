// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_commands.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "document/radio_document.h"
#include "platform/posix/posix_file_locks.h"
#include "storage/document_file.h"
#include "tests/shell/shell_test_support.h"

namespace memtrel::shell_tests {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

// Fixture for the file commands; each test starts with the data directory pointed at its own empty
// temporary directory and a fresh untitled document, so untitled paths and saved files land there.
class FileCommandsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Set before NewDocument so the untitled path it builds lies in the temporary directory; the
    // New test expects the path dir_.File("NONAME.RDF").
    app_.data_dir = dir_.path().string();
    NewDocument(app_);
  }

  // A document of the running model whose comment tells it apart.
  static RadioDocument Marked(const std::string& comment) {
    RadioDocument doc = Blank();
    SetDocumentComment(doc, comment);
    return doc;
  }
  // Reads the file back as an FT-11 document. A true result from ReadRadioDataFile is taken as
  // failure and yields a marker no test expects, so a broken write shows up as a plain mismatch.
  static std::string CommentOnDisk(const std::string& path) {
    RadioDocument doc;
    if (ReadRadioDataFile(doc, path, RadioModel::kFt11)) return "<unreadable>";
    return GetDocumentComment(doc);
  }
  // The document as if it had been opened from path and saved.
  void LoadSaved(const std::string& path, const std::string& comment) {
    WriteFile(path, Marked(comment));
    ui_.ChooseFile(platform::FileChoice{path, fs::path(path).filename()});
    OpenDocument(app_);
    ASSERT_FALSE(app_.untitled);
    ui_.file_dialogs.clear();
    profile_.writes.clear();
  }
  // Gathers the values written under the DataDir key, in order. Every profile write, whatever its
  // key, must be in the program's own section.
  std::vector<std::string> DataDirWrites() const {
    std::vector<std::string> values;
    for (const auto& write : profile_.writes) {
      EXPECT_EQ(write.section, "FT-11 Memtrel");
      if (write.key == "DataDir") values.push_back(write.value);
    }
    return values;
  }

  // Removed with its contents when the fixture ends; it is both the data directory and where tests
  // put their files.
  TempDir dir_;
};

// Each model gets a dirtied start: an old comment shown in the panel, and the flags flipped from
// what New should leave. After the loop the title names the last model, FT-41; switching back
// shows New retitles the window for FT-11.
TEST_F(FileCommandsTest, NewMakesABlankUntitledDocumentOfTheModel) {
  for (RadioModel model : {RadioModel::kFt11, RadioModel::kFt41}) {
    app_.model = model;
    SetDocumentComment(app_.document, "old");
    // Puts "old" into the panel too, so the empty panel comment checked below proves New refreshed
    // the panel and did not just reset the document.
    ShowPanelSettings(app_);
    // With nothing changed New asks no save question, which is why no message is expected.
    app_.changed = false;
    app_.untitled = false;
    FileNew(app_);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(app_.document, Blank(model));
    EXPECT_EQ(app_.document_name, "NONAME.RDF");
    EXPECT_EQ(app_.document_path, dir_.File("NONAME.RDF"));
    EXPECT_TRUE(app_.untitled);
    EXPECT_FALSE(app_.changed);
    EXPECT_EQ(panel_->GetText(kPanelComment), "");
  }
  EXPECT_EQ(window_->Title(), "FT-41 Memtrel - NONAME.RDF");
  app_.model = RadioModel::kFt11;
  FileNew(app_);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - NONAME.RDF");
}

TEST_F(FileCommandsTest, UntitledPathLiesInTheDataDirectory) {
  // The root directory gives "/NONAME.RDF" with a single slash, not two.
  EXPECT_EQ(UntitledPath("/srv/radios"), "/srv/radios/NONAME.RDF");
  EXPECT_EQ(UntitledPath("/"), "/NONAME.RDF");  // a file opened in the root
  // An empty directory falls back to the home directory; this is checked only when HOME is set.
  const char* home = std::getenv("HOME");
  if (home != nullptr) {
    EXPECT_EQ(UntitledPath(""), (fs::path(home) / "NONAME.RDF").string());
  }
}

// Yes saves the panel's text into the file and then replaces the document. No replaces it without
// saving. Cancel keeps the edited document and leaves the file as it was.
TEST_F(FileCommandsTest, SaveQuestionAnswersBeforeNew) {
  struct Case {
    Answer answer;
    bool replaced;        // the new blank document took over
    const char* on_disk;  // the file's comment afterwards
  };
  const Case cases[] = {
      {Answer::kYes, true, "typed"},
      {Answer::kNo, true, "saved"},
      {Answer::kCancel, false, "saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    const std::string path = dir_.File("a.rdf");
    LoadSaved(path, "saved");
    ui_.messages.clear();
    // The change exists only in the panel, so FileNew must store the panel into the document
    // before it can see a change; the Cancel case then finds "typed" in the document and the
    // changed flag set.
    panel_->Type(kPanelComment, "typed");  // a change made in the panel only

    ui_.AnswerNext(c.answer);
    FileNew(app_);

    ASSERT_EQ(ui_.messages.size(), 1u);
    const auto& question = ui_.messages[0];
    EXPECT_EQ(question.text,
              "a.rdf has been changed.\nSave file before closing?");
    EXPECT_EQ(question.caption, "FT-11 Memtrel");
    EXPECT_EQ(question.icon, platform::Icon::kQuestion);
    EXPECT_EQ(question.buttons, platform::Buttons::kYesNoCancel);
    EXPECT_EQ(question.owner, window_);
    EXPECT_TRUE(ui_.file_dialogs.empty());  // a titled document saves in place

    EXPECT_EQ(CommentOnDisk(path), c.on_disk);
    if (c.replaced) {
      EXPECT_EQ(app_.document_name, "NONAME.RDF");
      EXPECT_TRUE(app_.untitled);
      EXPECT_FALSE(app_.changed);
    } else {
      EXPECT_EQ(app_.document_name, "a.rdf");
      EXPECT_EQ(GetDocumentComment(app_.document), "typed");
      EXPECT_TRUE(app_.changed);
    }
  }
}

// The file's directory does not exist, so the Yes answer's save cannot create it.
TEST_F(FileCommandsTest, FailedSaveInsideTheQuestionKeepsTheProgramOpen) {
  const std::string path = dir_.File("gone/a.rdf");
  app_.document_path = path;
  app_.document_name = "a.rdf";
  app_.untitled = false;
  app_.changed = true;

  // Exit only posts a close. The answer is queued next and used when DeliverPostedCloses runs the
  // close, which asks the save question.
  main_procedure_.OnCommand(kCmdExit);
  ui_.AnswerNext(Answer::kYes);
  window_->DeliverPostedCloses(main_procedure_);

  // Two messages: first the save question, then the save error. The failed save stops the close,
  // so the window survives, no help quit call is made, and the document keeps its path and flags.
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1].text,
            "Cannot create file:\n" + path + "\nNo such file or directory");
  EXPECT_FALSE(window_->destroyed());
  EXPECT_TRUE(ui_.help_calls.empty());
  EXPECT_TRUE(app_.changed);
  EXPECT_FALSE(app_.untitled);
  EXPECT_EQ(app_.document_path, path);
}

// Why a file cannot be saved: the message keeps its line and adds the
// system's reason, which tells these cases apart.
TEST_F(FileCommandsTest, ASaveThatCannotCreateTheFileSaysWhy) {
  // Three ways to be unable to create the file: a file with read permission only, a directory
  // standing at the path, and a removed parent directory. Each has its own system reason.
  const std::string read_only = dir_.File("read-only.rdf");
  const std::string folder = dir_.File("folder.rdf");
  const fs::path gone = dir_.path() / "gone";
  struct Case {
    std::string path;
    std::function<void()> prepare;
    std::string reason;
  };
  const Case cases[] = {
      {read_only, [&] { fs::permissions(read_only, fs::perms::owner_read); },
       "Permission denied"},
      {folder,
       [&] {
         fs::remove(folder);
         fs::create_directory(folder);
       },
       "Is a directory"},
      {(gone / "a.rdf").string(), [&] { fs::remove_all(gone); },
       "No such file or directory"},
  };
  // Created first so LoadSaved can write into it; the third case's prepare then removes it.
  fs::create_directory(gone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LoadSaved(c.path, "saved");
    // Runs after LoadSaved, because the file must be written and opened before it is made
    // unwritable or replaced.
    c.prepare();
    panel_->Type(kPanelComment, "changed");
    ui_.messages.clear();
    // Returns false on failure and keeps the changed flag, so the typed change is not lost.
    EXPECT_FALSE(SaveDocument(app_));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "Cannot create file:\n" + c.path + "\n" + c.reason);
    EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kStop);
    EXPECT_TRUE(app_.changed);
  }
}

// Another program changed the open file: Save asks before it writes over
// that change; Yes saves over it, No reloads the file, Cancel does neither.
TEST_F(FileCommandsTest, SaveWarnsBeforeItWritesOverAChangeMadeElsewhere) {
  // Yes writes "mine" over the other program's file. No reloads "theirs" into the document and
  // panel and clears the changed flag. Cancel writes nothing and keeps "mine" as a pending change.
  // Only Yes counts as a save.
  const std::string path = dir_.File("a.rdf");
  struct Case {
    Answer answer;
    bool saved;
    std::string on_disk;   // the file's comment afterwards
    std::string document;  // the window's
    bool changed;
  };
  const Case cases[] = {
      {Answer::kYes, true, "mine", "mine", false},
      {Answer::kNo, false, "theirs", "theirs", false},
      {Answer::kCancel, false, "theirs", "mine", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    LoadSaved(path, "opened");
    // Writing after the open stands for another program changing the file the window already has.
    WriteFile(path, Marked("theirs"));
    panel_->Type(kPanelComment, "mine");
    ui_.messages.clear();
    ui_.AnswerNext(c.answer);
    EXPECT_EQ(SaveDocument(app_), c.saved);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text,
              "a.rdf has been changed on disk by another program.\n"
              "Save over it? Choose No to reload it from the disk instead.");
    EXPECT_EQ(ui_.messages[0].caption, "FT-11 Memtrel");
    EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kExclamation);
    EXPECT_EQ(ui_.messages[0].buttons, platform::Buttons::kYesNoCancel);
    EXPECT_EQ(CommentOnDisk(path), c.on_disk);
    EXPECT_EQ(GetDocumentComment(app_.document), c.document);
    EXPECT_EQ(panel_->GetText(kPanelComment), c.document);
    EXPECT_EQ(app_.changed, c.changed);
  }

  // After its own save, or a reload, the file is the window's again: the
  // next Save asks nothing.
  for (Answer answer : {Answer::kYes, Answer::kNo}) {
    LoadSaved(path, "opened");
    WriteFile(path, Marked("theirs"));
    ui_.AnswerNext(answer);
    SaveDocument(app_);
    panel_->Type(kPanelComment, "again");
    ui_.messages.clear();
    EXPECT_TRUE(SaveDocument(app_));
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(CommentOnDisk(path), "again");
  }
}

// A command that is changing the file holds it: Save waits a moment, then
// says so and leaves the file and the changed document as they are.
TEST_F(FileCommandsTest, SaveOfAFileAnotherProgramHoldsIsRefused) {
  const std::string path = dir_.File("a.rdf");
  LoadSaved(path, "opened");
  panel_->Type(kPanelComment, "mine");
  // Taking the lock with a zero wait holds it in the test for as long as held lives.
  posix::PosixFileLocks locks;
  std::unique_ptr<platform::FileLock> held;
  ASSERT_EQ(locks.Lock(path, std::chrono::milliseconds(0), held),
            platform::LockResult::kLocked);
  ui_.messages.clear();
  // The save gives up while the lock is held. The file keeps "opened" and the document stays
  // changed.
  EXPECT_FALSE(SaveDocument(app_));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "a.rdf is in use by another program.\nIt was not saved; try "
            "again in a moment.");
  EXPECT_EQ(CommentOnDisk(path), "opened");
  EXPECT_TRUE(app_.changed);

  // Releasing the lock lets the same save go through.
  held.reset();
  EXPECT_TRUE(SaveDocument(app_));
  EXPECT_EQ(CommentOnDisk(path), "mine");
}

TEST_F(FileCommandsTest,
       SaveOfAnUntitledDocumentAsksForANameAndCancelChangesNothing) {
  panel_->Type(kPanelComment, "typed");
  // No file choice is queued, so the save dialog returns nothing and counts as cancelled;
  // SaveDocument reports false.
  EXPECT_FALSE(SaveDocument(app_));

  ASSERT_EQ(ui_.file_dialogs.size(), 1u);
  const auto& dialog = ui_.file_dialogs[0];
  EXPECT_TRUE(dialog.save);
  EXPECT_EQ(dialog.options.title, "Save Radio File");
  ASSERT_EQ(dialog.options.filters.size(), 2u);
  EXPECT_EQ(dialog.options.filters[0].description, "Radio Files (*.rdf)");
  EXPECT_EQ(dialog.options.filters[0].pattern, "*.rdf");
  EXPECT_EQ(dialog.options.filters[1].description, "All files (*.*)");
  EXPECT_EQ(dialog.options.filters[1].pattern, "*.*");
  // The dialog starts in the data directory and offers the untitled name; the path must exist, and
  // the user confirms an overwrite.
  EXPECT_EQ(dialog.options.initial_directory, app_.data_dir);
  EXPECT_EQ(dialog.options.initial_name, "NONAME.RDF");
  EXPECT_EQ(dialog.options.default_extension, "rdf");
  EXPECT_TRUE(dialog.options.path_must_exist);
  EXPECT_TRUE(dialog.options.confirm_overwrite);

  EXPECT_TRUE(app_.untitled);
  EXPECT_TRUE(app_.changed);
  EXPECT_EQ(app_.document_name, "NONAME.RDF");
  EXPECT_TRUE(ui_.messages.empty());
  // The cancelled dialog leaves the temporary directory empty, so nothing was written under the
  // untitled name.
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

// Saving into a subdirectory moves the data directory there and writes it to the profile once.
TEST_F(FileCommandsTest, SaveAsAndSaveWriteTheFileAndRememberTheDirectory) {
  const fs::path other = dir_.path() / "other";
  fs::create_directory(other);
  const std::string path = (other / "b.rdf").string();

  panel_->Type(kPanelComment, "first");
  ui_.ChooseFile(platform::FileChoice{path, "b.rdf"});
  ASSERT_TRUE(SaveDocumentAs(app_));
  EXPECT_EQ(CommentOnDisk(path), "first");
  EXPECT_EQ(app_.document_name, "b.rdf");
  EXPECT_EQ(app_.document_path, path);
  EXPECT_FALSE(app_.changed);
  EXPECT_FALSE(app_.untitled);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - b.rdf");
  EXPECT_EQ(DataDirWrites(), std::vector<std::string>{other.string()});
  EXPECT_EQ(app_.data_dir, other.string());

  // Save goes to the same file without a dialog.
  panel_->Type(kPanelComment, "second");
  // The titled document saves to its own path, so the dialog count stays at one.
  ASSERT_TRUE(SaveDocument(app_));
  EXPECT_EQ(ui_.file_dialogs.size(), 1u);
  EXPECT_EQ(CommentOnDisk(path), "second");
  EXPECT_FALSE(app_.changed);

  // Save As into the same directory offers the current path and writes no
  // profile entry.
  const std::string copy = (other / "c.rdf").string();
  ui_.ChooseFile(platform::FileChoice{copy, "c.rdf"});
  ASSERT_TRUE(SaveDocumentAs(app_));
  // The second Save As offers the whole current path, not just the name. Since the directory is
  // unchanged, no second DataDir write is made.
  EXPECT_EQ(ui_.file_dialogs.back().options.initial_name, path);
  EXPECT_EQ(DataDirWrites().size(), 1u);
  EXPECT_EQ(app_.document_name, "c.rdf");
}

// Radios and radios are separate directories here, so the chosen file's directory differs from the
// data directory and is written. The two names are compared with case kept.
TEST_F(FileCommandsTest, DirectoriesDifferingOnlyInCaseAreDifferent) {
  const fs::path upper = dir_.path() / "Radios";
  const fs::path lower = dir_.path() / "radios";
  fs::create_directory(upper);
  fs::create_directory(lower);
  app_.data_dir = lower.string();
  ui_.ChooseFile(platform::FileChoice{(upper / "x.rdf").string(), "x.rdf"});
  ASSERT_TRUE(SaveDocumentAs(app_));
  EXPECT_EQ(DataDirWrites(), std::vector<std::string>{upper.string()});
}

TEST_F(FileCommandsTest, OpenReplacesTheDocument) {
  const fs::path other = dir_.path() / "other";
  fs::create_directory(other);
  const std::string path = (other / "c.rdf").string();
  WriteFile(path, Marked("from file"));

  ui_.ChooseFile(platform::FileChoice{path, "c.rdf"});
  OpenDocument(app_);

  ASSERT_EQ(ui_.file_dialogs.size(), 1u);
  const auto& dialog = ui_.file_dialogs[0];
  EXPECT_FALSE(dialog.save);
  EXPECT_EQ(dialog.options.title, "Open Radio File");
  // Open starts in the data directory, which SetUp set to the temporary directory, with no file
  // name offered; the file must exist.
  EXPECT_EQ(dialog.options.initial_directory, dir_.path().string());
  EXPECT_EQ(dialog.options.initial_name, "");
  EXPECT_EQ(dialog.options.default_extension, "rdf");
  EXPECT_EQ(dialog.options.filters.size(), 2u);
  EXPECT_TRUE(dialog.options.file_must_exist);
  EXPECT_TRUE(dialog.options.path_must_exist);

  EXPECT_EQ(app_.document, Marked("from file"));
  EXPECT_EQ(app_.document_name, "c.rdf");
  EXPECT_EQ(app_.document_path, path);
  EXPECT_FALSE(app_.changed);
  EXPECT_FALSE(app_.untitled);
  EXPECT_EQ(window_->Title(), "FT-11 Memtrel - c.rdf");
  EXPECT_EQ(panel_->GetText(kPanelComment), "from file");
  // As with Save As, opening from another directory moves the data directory there and writes it
  // once.
  EXPECT_EQ(DataDirWrites(), std::vector<std::string>{other.string()});
  EXPECT_EQ(app_.data_dir, other.string());
}

TEST_F(FileCommandsTest, OpenThatIsCancelledOrFailsKeepsTheChangedDocument) {
  const std::string bad = dir_.File("bad.rdf");
  // Plain text, which the reader rejects as radio data.
  std::ofstream(bad) << "not a radio file";
  struct Case {
    const char* name;
    bool choose;
    // Null means the only message is the save question; otherwise the message is this prefix
    // followed by the file's path.
    const char* message;  // shown after the save question, or none
  };
  const Case cases[] = {
      {"cancelled dialog", false, nullptr},
      {"unreadable file", true, "Not a radio data file:\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDocument(app_);
    ui_.messages.clear();
    panel_->Type(kPanelComment, "typed");
    const std::string path_before = app_.document_path;

    // The save question comes first and is answered No. The document is still kept, so it is
    // replaced only after a file has been chosen and read.
    ui_.AnswerNext(Answer::kNo);
    // Without a queued choice the open dialog is cancelled.
    if (c.choose) ui_.ChooseFile(platform::FileChoice{bad, "bad.rdf"});
    OpenDocument(app_);

    ASSERT_EQ(ui_.messages.size(), c.message ? 2u : 1u);
    if (c.message) {
      EXPECT_EQ(ui_.messages[1].text, c.message + bad);
    }
    EXPECT_EQ(GetDocumentComment(app_.document), "typed");
    EXPECT_TRUE(app_.changed);
    EXPECT_TRUE(app_.untitled);
    EXPECT_EQ(app_.document_name, "NONAME.RDF");
    EXPECT_EQ(app_.document_path, path_before);
    // A failed or cancelled open leaves the data directory alone in the profile.
    EXPECT_TRUE(DataDirWrites().empty());
  }
}

TEST_F(FileCommandsTest, CommandLineNamesTheFileToOpen) {
  const std::string d = dir_.path().string();
  WriteFile(dir_.File("home.rdf"), Marked("home"));
  WriteFile(dir_.File("Mixed.rdf"), Marked("mixed"));
  struct Case {
    std::vector<std::string> arguments;
    std::string opened;  // empty: nothing opened
  };
  // Switch arguments in either form are skipped. A missing .rdf is appended. sub/../home resolves
  // to home.rdf even though sub does not exist. Letter case is kept. The first file argument wins.
  // An empty argument or no argument opens nothing.
  const Case cases[] = {
      {{"/debug", d + "/home"}, d + "/home.rdf"},  // extension added
      {{"--debug", d + "/sub/../home"}, d + "/home.rdf"},
      {{d + "/Mixed"}, d + "/Mixed.rdf"},  // case kept as given
      {{d + "/home.rdf", d + "/Mixed.rdf"}, d + "/home.rdf"},
      {{"/debug"}, ""},
      {{"--debug", ""}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    // A directory other than the file's, so each open can be seen moving it to the file's
    // directory.
    app_.data_dir = "/elsewhere";
    NewDocument(app_);
    profile_.writes.clear();
    OpenCommandLineFile(app_, c.arguments);
    EXPECT_TRUE(ui_.messages.empty());
    // Nothing to open leaves the blank untitled document and shows no message.
    if (c.opened.empty()) {
      EXPECT_TRUE(app_.untitled);
      EXPECT_EQ(app_.document, Blank());
      continue;
    }
    const std::string name = fs::path(c.opened).filename().string();
    EXPECT_EQ(app_.document_path, c.opened);
    EXPECT_EQ(app_.document_name, name);
    EXPECT_EQ(GetDocumentComment(app_.document),
              name == "home.rdf" ? "home" : "mixed");
    EXPECT_FALSE(app_.untitled);
    EXPECT_FALSE(app_.changed);
    EXPECT_EQ(window_->Title(), "FT-11 Memtrel - " + name);
    EXPECT_EQ(app_.data_dir, d);
    EXPECT_EQ(DataDirWrites(), std::vector<std::string>{d});
  }
}

TEST_F(FileCommandsTest,
       CommandLineFileThatCannotBeReadLeavesTheBlankDocument) {
  // A bare name gets no extension and is taken from the current directory.
  const std::string missing = dir_.File("nothing-here");
  const std::string bare = "memtrel-no-such-file";
  for (const auto& [argument, reported] :
       {std::pair{missing, missing},
        std::pair{bare, (fs::current_path() / bare).string()}}) {
    SCOPED_TRACE(argument);
    ui_.messages.clear();
    OpenCommandLineFile(app_, {argument});
    ASSERT_EQ(ui_.messages.size(), 1u);
    // Only the full path gets the extension added in the reported name.
    const std::string expected =
        argument == missing ? reported + ".rdf" : reported;
    EXPECT_EQ(ui_.messages[0].text,
              "Cannot open file:\n" + expected + "\nNo such file or directory");
    // The failed open shows one error and leaves the blank untitled document in place.
    EXPECT_TRUE(app_.untitled);
    EXPECT_EQ(app_.document_name, "NONAME.RDF");
    EXPECT_EQ(app_.document, Blank());
  }
}

}  // namespace
}  // namespace memtrel::shell_tests
