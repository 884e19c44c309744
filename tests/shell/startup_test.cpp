// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/startup.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/radio_document.h"
#include "shell/menu.h"
#include "tests/shell/shell_test_support.h"

namespace memtrel::shell_tests {
namespace {

// The exact text of the template hint; the template-hint test compares each shown message against
// it character for character.
constexpr char kHint[] =
    "One of the first things you should do\nis create a template file.\n"
    "Select Help|Contents for instructions.";

// Each test gets fresh fakes and an App built on them. Profile values must be set before Run,
// because the start reads the profile only once.
class StartupTest : public ::testing::Test {
 protected:
  // With the default arguments this starts the FT-11 from "/opt/memtrel/zym11" with no switch or
  // file. The start name is left unset, so the model comes from the executable path.
  int Run(std::vector<std::string> arguments = {},
          std::string executable = "/opt/memtrel/zym11") {
    return RunProgram(app_,
                      StartupInfo{std::move(executable), std::move(arguments)});
  }
  // The default section is the one the FT-11 start reads and writes, as
  // ProfileValuesAreReadByTheirRules shows for "/opt/memtrel/zym11".
  void Profile(std::string_view key, std::string_view value,
               std::string_view section = "FT-11 Memtrel") {
    profile_.Set(section, key, value);
  }
  std::vector<fakes::FakeUi::Message> Hints() const {
    std::vector<fakes::FakeUi::Message> hints;
    for (const auto& message : ui_.messages) {
      if (message.text == kHint) hints.push_back(message);
    }
    return hints;
  }

  fakes::FakeUi ui_;
  fakes::FakeProfile profile_;
  fakes::FakeSerialDriver serial_;
  // Declared after the three fakes so that they are constructed before the App that is given them,
  // since members are built in declaration order.
  App app_{ui_, profile_, serial_};
};

// A start that finds its model already running stops before it reads the profile, makes a window
// or opens the port, and still returns 0.
TEST_F(StartupTest, ASecondStartEndsAtOnceWithSuccess) {
  ui_.another_instance_running = true;
  EXPECT_EQ(Run({"/debug"}), 0);
  // The class name is still passed to the instance lookup, because that lookup is how the start
  // learns another instance is running.
  EXPECT_EQ(ui_.instance_class, "FT11MainWin-FT11");
  EXPECT_EQ(ui_.main_window, nullptr);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(profile_.writes.empty());
  EXPECT_TRUE(serial_.OpenedNames().empty());
  EXPECT_EQ(ui_.event_loops, 0);
}

// One window per model: a start finds a running window of its own model
// only, so the other model opens a window of its own.
TEST_F(StartupTest, EachModelHasARunningWindowOfItsOwn) {
  // started_as decides the model even though every case uses the zym11 executable. For example,
  // "/usr/bin/zym41" is looked up as "FT11MainWin-FT41".
  struct Case {
    const char* started_as;
    const char* instance;
  };
  const Case cases[] = {
      {"zym11", "FT11MainWin-FT11"},
      {"zym41", "FT11MainWin-FT41"},
      {"/usr/bin/zym41", "FT11MainWin-FT41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started_as);
    // New fakes are made for each run so that no window or instance state carries over from the
    // previous pass.
    for (bool running : {false, true}) {
      fakes::FakeUi ui;
      fakes::FakeProfile profile;
      fakes::FakeSerialDriver serial;
      App app(ui, profile, serial);
      ui.another_instance_running = running;
      ASSERT_EQ(
          RunProgram(
              app, StartupInfo{"/usr/bin/zym11", {"/srv/a.rdf"}, c.started_as}),
          0);
      EXPECT_EQ(ui.instance_class, c.instance);
      EXPECT_EQ(ui.instance_file, "/srv/a.rdf");
      // A window is made only when the lookup finds no running instance.
      EXPECT_EQ(ui.main_window != nullptr, !running);
    }
  }
}

TEST_F(StartupTest, RunsThroughToTheEventLoopAndEnds) {
  // Port 1 in the profile is opened as "COM1" before the loop.
  Profile("Com", "1");
  // With a template file named, the start shows no template hint, so the message list stays empty.
  Profile("TemplateFile", "/srv/radios/template.rdf");
  EXPECT_EQ(Run(), 0);
  ASSERT_NE(ui_.main_window, nullptr);
  fakes::FakeMainWindow& window = *ui_.main_window;
  // The menu has the non-debug shape, because no debug switch was given.
  EXPECT_EQ(window.menus.size(), MainMenu().size());
  EXPECT_EQ(window.menus[0].items.size(), MainMenu()[0].items.size());
  EXPECT_TRUE(window.shown());
  EXPECT_EQ(window.fitted(), 1);
  ASSERT_NE(ui_.panel(), nullptr);
  EXPECT_EQ(ui_.panel()->template_name(), "DlgMain");
  EXPECT_EQ(ui_.panel()->owner(), &window);
  // The panel was filled by the first New.
  EXPECT_EQ(ui_.panel()->GetText(kPanelRepeaterOffset),
            RepeaterOffsetText(GetRepeaterOffsetKhz(Blank())));
  EXPECT_EQ(window.Title(), "FT-11 Memtrel - NONAME.RDF");
  EXPECT_EQ(ui_.event_loops, 1);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(app_.debug);
  // The port is opened before the loop and closed after it.
  EXPECT_EQ(serial_.OpenedNames(), std::vector<std::string>{"COM1"});
  EXPECT_EQ(serial_.ClosedCount(), 1);
  EXPECT_FALSE(app_.port.is_open);
  EXPECT_EQ(app_.panel, nullptr);
  EXPECT_EQ(app_.main_window, nullptr);
}

// An empty started_as means the start name is unknown, so the executable path decides the model.
TEST_F(StartupTest, ModelAndHelpFileComeFromTheProgramName) {
  struct Case {
    const char* executable;
    RadioModel model;
    const char* help;
    const char* title;
    const char* started_as = "";
  };
  // The help file sits in the executable's directory and is named for the chosen model. For
  // example, executable "/opt/memtrel/zym41" started as "zym11" gives "/opt/memtrel/zym11.hlp".
  // Started as "bin4/../ft41", the help is still zym41.hlp. Digits elsewhere in the directory, as
  // in "/opt/4u", do not change the model. An empty executable gives the FT-11 and a help path
  // with no directory.
  const Case cases[] = {
      {"/usr/bin/zym41", RadioModel::kFt41, "/usr/bin/zym41.hlp",
       "FT-41 Memtrel - NONAME.RDF"},
      // A link named zym41 to the one executable runs the FT-41: the name it
      // was started by counts, the help is beside the executable.
      {"/opt/memtrel/zym11", RadioModel::kFt41, "/opt/memtrel/zym41.hlp",
       "FT-41 Memtrel - NONAME.RDF", "/usr/local/bin/zym41"},
      {"/opt/memtrel/zym41", RadioModel::kFt11, "/opt/memtrel/zym11.hlp",
       "FT-11 Memtrel - NONAME.RDF", "zym11"},
      // Found through PATH or started by a desktop entry: a bare name.
      {"/usr/bin/zym41", RadioModel::kFt41, "/usr/bin/zym41.hlp",
       "FT-41 Memtrel - NONAME.RDF", "zym41"},
      {"/opt/memtrel/zym11", RadioModel::kFt41, "/opt/memtrel/zym41.hlp",
       "FT-41 Memtrel - NONAME.RDF", "zym41"},
      {"/opt/memtrel/zym11", RadioModel::kFt41, "/opt/memtrel/zym41.hlp",
       "FT-41 Memtrel - NONAME.RDF", "bin4/../ft41"},
      {"/opt/memtrel/zym11", RadioModel::kFt11, "/opt/memtrel/zym11.hlp",
       "FT-11 Memtrel - NONAME.RDF"},
      {"/opt/4u/zym11", RadioModel::kFt11, "/opt/4u/zym11.hlp",
       "FT-11 Memtrel - NONAME.RDF"},
      {"", RadioModel::kFt11, "zym11.hlp", "FT-11 Memtrel - NONAME.RDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    fakes::FakeUi ui;
    fakes::FakeProfile profile;
    fakes::FakeSerialDriver serial;
    App app(ui, profile, serial);
    ASSERT_EQ(RunProgram(app, StartupInfo{c.executable, {}, c.started_as}), 0);
    EXPECT_EQ(app.model, c.model);
    EXPECT_EQ(app.help_path, c.help);
    EXPECT_EQ(ui.help_book.model, TextsFor(c.model).radio_name);
    EXPECT_EQ(ui.main_window->Title(), c.title);
    EXPECT_EQ(app.document, Blank(c.model));
    // Settings are kept in the model's own section.
    ASSERT_EQ(profile.writes.size(), 1u);
    EXPECT_EQ(profile.writes[0].section, TextsFor(c.model).title_base);
  }
}

// writes_allow_any_frequency is true only when the key is missing. In that case the start stores
// "0" for it.
TEST_F(StartupTest, ProfileValuesAreReadByTheirRules) {
  struct Case {
    std::map<std::string, std::string> keys;
    int com;
    bool use_template;
    bool allow_any_frequency;
    bool writes_allow_any_frequency;
  };
  // Com takes a leading number: " 2 (cable)" gives 2, while "-3" and a missing key give 0.
  // UseTemplate is off for "0" and "0ff" but stays on for "no" and "". AllowAnyFrequency is on for
  // "1" and "10" but off for "yes" and "". Keys match regardless of case, so "allowanyfrequency"
  // counts. Any key that is present, even an empty one, stops the default write.
  const Case cases[] = {
      {{}, 0, true, false, true},
      {{{"Com", "-3"}}, 0, true, false, true},
      {{{"Com", "12"}}, 12, true, false, true},
      {{{"Com", " 2 (cable)"}}, 2, true, false, true},
      {{{"UseTemplate", "0"}}, 0, false, false, true},
      {{{"UseTemplate", "0ff"}}, 0, false, false, true},
      {{{"UseTemplate", "no"}}, 0, true, false, true},
      {{{"UseTemplate", ""}}, 0, true, false, true},
      {{{"AllowAnyFrequency", "1"}}, 0, true, true, false},
      {{{"AllowAnyFrequency", "10"}}, 0, true, true, false},
      {{{"AllowAnyFrequency", "yes"}}, 0, true, false, false},
      {{{"AllowAnyFrequency", ""}}, 0, true, false, false},
      {{{"allowanyfrequency", "1"}}, 0, true, true, false},
  };
  for (const Case& c : cases) {
    fakes::FakeUi ui;
    fakes::FakeProfile profile;
    fakes::FakeSerialDriver serial;
    App app(ui, profile, serial);
    std::string trace;
    for (const auto& [key, value] : c.keys) {
      profile.Set("FT-11 Memtrel", key, value);
      trace += key + "=" + value + " ";
    }
    SCOPED_TRACE(trace);
    ASSERT_EQ(RunProgram(app, StartupInfo{"/opt/memtrel/zym11", {}}), 0);
    EXPECT_EQ(app.port.number, c.com);
    EXPECT_EQ(app.use_template, c.use_template);
    EXPECT_EQ(app.allow_any_frequency, c.allow_any_frequency);
    if (c.writes_allow_any_frequency) {
      ASSERT_EQ(profile.writes.size(), 1u);
      EXPECT_EQ(profile.writes[0].section, "FT-11 Memtrel");
      EXPECT_EQ(profile.writes[0].key, "AllowAnyFrequency");
      EXPECT_EQ(profile.writes[0].value, "0");
      EXPECT_EQ(profile.Get("FT-11 Memtrel", "AllowAnyFrequency"), "0");
    } else {
      EXPECT_TRUE(profile.writes.empty());
    }
  }
}

// A path cut to a fixed length would name another folder or file.
TEST_F(StartupTest, LongPathsInTheProfileAreTakenWhole) {
  // The paths are 151 and 201 characters long, so both must be read whole.
  const std::string data_dir = "/" + std::string(150, 'd');
  const std::string template_file = "/" + std::string(200, 't');
  Profile("DataDir", data_dir);
  Profile("TemplateFile", template_file);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(app_.data_dir, data_dir);
  EXPECT_EQ(app_.template_file, template_file);
}

TEST_F(StartupTest, TemplateHintUntilATemplateIsChosenOrSwitchedOff) {
  struct Case {
    std::optional<std::string> use_template;
    std::optional<std::string> template_file;
    bool shown;
  };
  // The hint shows unless UseTemplate is off or a non-empty template file is set. An empty
  // TemplateFile counts as no template.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true},
      {"1", std::nullopt, true},
      {"yes", "", true},
      {"0", std::nullopt, false},
      {"1", "/srv/radios/template.rdf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use_template.value_or("<none>") + " / " +
                 c.template_file.value_or("<none>"));
    fakes::FakeUi ui;
    fakes::FakeProfile profile;
    fakes::FakeSerialDriver serial;
    App app(ui, profile, serial);
    // The FT-41 section is used because the start below runs "/usr/bin/zym41".
    if (c.use_template)
      profile.Set("FT-41 Memtrel", "UseTemplate", *c.use_template);
    if (c.template_file) {
      profile.Set("FT-41 Memtrel", "TemplateFile", *c.template_file);
    }
    ASSERT_EQ(RunProgram(app, StartupInfo{"/usr/bin/zym41", {}}), 0);
    if (!c.shown) {
      EXPECT_TRUE(ui.messages.empty());
      continue;
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    const auto& hint = ui.messages[0];
    EXPECT_EQ(hint.text, kHint);
    EXPECT_EQ(hint.caption, "FT-41 Memtrel");
    EXPECT_EQ(hint.icon, platform::Icon::kNone);
    EXPECT_EQ(hint.buttons, platform::Buttons::kOk);
    // The hint is owned by the main window, so it appears after the window exists.
    EXPECT_EQ(hint.owner, ui.main_window.get());
  }
}

TEST_F(StartupTest, DebugSwitchAddsTheDiagnosticsItemsAboveExit) {
  // The debug start puts the four diagnostics commands 901 to 904 between the separator and Exit.
  const std::vector<std::pair<std::string, int>> expected = {
      {"&New", 4},
      {"&Open...", 5},
      {"&Save", 6},
      {"Save &As...", 7},
      {"&Print", 8},
      {"Print Pre&view...", 10},
      {"&Export channels (CSV)...", 118},
      {"", 0},
      {"&1 List Doc", 902},
      {"&2 Reference Copy", 901},
      {"&3 Reference Compare", 903},
      {"&4 Edit", 904},
      {"E&xit", 101},
  };
  // The slash form and the double-dash form of the switch both work.
  for (const char* argument : {"/debug", "--debug"}) {
    SCOPED_TRACE(argument);
    fakes::FakeUi ui;
    fakes::FakeProfile profile;
    fakes::FakeSerialDriver serial;
    App app(ui, profile, serial);
    ASSERT_EQ(RunProgram(app, StartupInfo{"/opt/memtrel/zym11", {argument}}),
              0);
    EXPECT_TRUE(app.debug);
    const platform::Menu& file = ui.main_window->menus.at(0);
    EXPECT_EQ(file.title, "&File");
    std::vector<std::pair<std::string, int>> items;
    for (const auto& item : file.items)
      items.emplace_back(item.text, item.command);
    EXPECT_EQ(items, expected);
  }

  ASSERT_EQ(Run({}), 0);
  EXPECT_FALSE(app_.debug);
  // Without the switch the File menu has 13 minus 4, that is 9, items.
  EXPECT_EQ(ui_.main_window->menus.at(0).items.size(), 9u);
}

TEST_F(StartupTest, FileOnTheCommandLineIsOpenedAtStart) {
  TempDir dir;
  RadioDocument doc = Blank();
  SetDocumentComment(doc, "from the command line");
  WriteFile(dir.File("home.rdf"), doc);
  Profile("TemplateFile", "/srv/radios/template.rdf");

  // The file is named without its extension, and the start opens home.rdf.
  ASSERT_EQ(Run({"/debug", dir.File("home")}), 0);
  EXPECT_TRUE(app_.debug);
  EXPECT_EQ(app_.document, doc);
  EXPECT_EQ(ui_.main_window->Title(), "FT-11 Memtrel - home.rdf");
  EXPECT_EQ(ui_.panel()->GetText(kPanelComment), "from the command line");
  // The data directory becomes the folder of the file opened from the command line.
  EXPECT_EQ(app_.data_dir, dir.path().string());
}

TEST_F(StartupTest, ASecondStartHandsItsFileOverAsAFullPath) {
  ui_.another_instance_running = true;
  // The path is resolved against the working directory with ".." removed. So
  // "radios/../radios/home.rdf" becomes cwd/"radios/home.rdf".
  EXPECT_EQ(Run({"--debug", "radios/../radios/home.rdf"}), 0);
  const std::string expected =
      (std::filesystem::current_path() / "radios/home.rdf").string();
  EXPECT_EQ(ui_.instance_file, expected);

  // Seeded so that a start with no file argument is seen to set the handed-over file to empty.
  ui_.instance_file = "unchanged";
  EXPECT_EQ(Run({"/debug"}), 0);
  EXPECT_EQ(ui_.instance_file, "");
}

// A running program whose event loop receives the file of a later start.
class HandOverUi : public fakes::FakeUi {
 public:
  // Plays a running program: it records whether startup set the open-file handler before the loop,
  // runs the optional hook, then delivers handed_over to the handler and ends the loop with 0.
  int RunEventLoop() override {
    ++event_loops;
    handler_set = static_cast<bool>(open_file_handler);
    if (before_hand_over) before_hand_over();
    if (open_file_handler) open_file_handler(handed_over);
    return 0;
  }
  // The path delivered to the open-file handler during the loop.
  std::string handed_over;
  // Runs inside the loop before the hand-over, after the start has already set up the document.
  std::function<void()> before_hand_over;
  bool handler_set = false;
};

TEST_F(StartupTest, AFileHandedOverIsOpenedAfterTheSaveQuestion) {
  TempDir dir;
  RadioDocument doc = Blank();
  SetDocumentComment(doc, "handed over");
  WriteFile(dir.File("other.rdf"), doc);

  struct Case {
    bool changed;
    std::optional<platform::Answer> answer;
    bool opened;
  };
  // An unchanged document opens the file without a question. A changed one asks once: No opens the
  // file and Cancel keeps the current document.
  const Case cases[] = {
      {false, std::nullopt, true},
      {true, platform::Answer::kNo, true},
      {true, platform::Answer::kCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changed);
    HandOverUi ui;
    fakes::FakeProfile profile;
    fakes::FakeSerialDriver serial;
    App app(ui, profile, serial);
    // The template hint is switched off so that the message count below is only the save question.
    profile.Set("FT-11 Memtrel", "UseTemplate", "0");
    ui.handed_over = dir.File("other.rdf");
    if (c.answer) ui.AnswerNext(*c.answer);
    // The document is changed once the program runs.
    if (c.changed) {
      // Set from within the loop, since startup itself leaves a fresh document unchanged.
      ui.before_hand_over = [&app] { app.changed = true; };
    }
    ASSERT_EQ(RunProgram(app, StartupInfo{"/opt/memtrel/zym11", {}}), 0);
    EXPECT_TRUE(ui.handler_set);
    EXPECT_EQ(ui.messages.size(), c.changed ? 1u : 0u);
    EXPECT_EQ(app.document == doc, c.opened);
    // When the hand-over is cancelled, the untitled startup document stays in place.
    EXPECT_EQ(app.untitled, !c.opened);
    // The loop is over: no file is handed to a program that has ended.
    EXPECT_FALSE(ui.open_file_handler);
  }
}

class NoWindowUi : public fakes::FakeUi {
 public:
  // Returning nullptr makes window creation fail at startup.
  platform::MainWindow* CreateMainWindow(
      std::string_view, const std::vector<platform::Menu>&,
      platform::MainWindowProcedure&) override {
    return nullptr;
  }
};

TEST_F(StartupTest, NoMainWindowEndsTheStartWithAMessage) {
  NoWindowUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app(ui, profile, serial);
  profile.Set("FT-11 Memtrel", "Com", "1");
  // A failed window ends the start with -1 and an unowned error box, before the event loop runs.
  EXPECT_EQ(RunProgram(app, StartupInfo{"/opt/memtrel/zym11", {}}), -1);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot create window");
  EXPECT_EQ(ui.messages[0].caption, "Error");
  EXPECT_EQ(ui.messages[0].owner, nullptr);
  EXPECT_EQ(ui.messages[0].buttons, platform::Buttons::kOk);
  EXPECT_EQ(ui.event_loops, 0);
  // The port is not opened even though the profile sets Com 1, so it is opened only after a window
  // exists.
  EXPECT_TRUE(serial.OpenedNames().empty());
}

// --help and --version are answered in place of the window, named as the
// program was started; any other start gets no text and opens the window.
TEST(HelpOrVersionTest, AnswersTheTwoSwitchesOnly) {
  struct Case {
    std::vector<std::string> arguments;
    const char* started_as;
    std::optional<std::string> first_line;
  };
  // Only the exact spellings "--help" and "--version" count. The first of the two in the list
  // wins, wherever it stands among other arguments. The program name is the last part of
  // started_as, or zym11 when started_as is empty.
  const Case cases[] = {
      {{"--version"}, "zym11", "zym11 (Memtrel) 9.8.7"},
      {{"--version"}, "/usr/bin/zym41", "zym41 (Memtrel) 9.8.7"},
      {{"--help"}, "zym41", "Usage: zym41 [--debug] [FILE]"},
      {{"--help"}, "", "Usage: zym11 [--debug] [FILE]"},
      // The first of the two counts, wherever it stands.
      {{"--debug", "a.rdf", "--help", "--version"},
       "zym11",
       "Usage: zym11 [--debug] [FILE]"},
      {{"--version", "--help"}, "zym11", "zym11 (Memtrel) 9.8.7"},
      {{}, "zym11", std::nullopt},
      {{"/debug", "a.rdf"}, "zym11", std::nullopt},
      {{"-help", "--Help", "--versions"}, "zym11", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started_as);
    // The version string is passed in, so the first line can be checked exactly.
    const std::optional<std::string> text =
        HelpOrVersionText(c.arguments, c.started_as, "9.8.7");
    ASSERT_EQ(text.has_value(), c.first_line.has_value());
    if (!text) continue;
    // Only the first line is compared; every text must also end with a newline.
    EXPECT_EQ(text->substr(0, text->find('\n')), *c.first_line);
    EXPECT_EQ(text->back(), '\n');
  }

  // The help names every switch and the model of the name.
  const std::string help = *HelpOrVersionText({"--help"}, "zym41", "1");
  for (const char* part : {"--debug, /debug", "FILE", "--help", "--version",
                           "FT-41R", "memtrel --help"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  // It fits a terminal of 80 columns.
  std::size_t start = 0;
  // Walks the text line by line. Because it ends with '\n', the last line is measured too, and
  // each line must be at most 79 characters.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

}  // namespace
}  // namespace memtrel::shell_tests
