// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed program as the built zym11 and zym41 are started by a user's
// shell, a menu and a file manager: offscreen, each run with a settings file
// and a single-instance folder of its own. What a run did is read from its
// settings file: a radio data file opened at start (or handed over to the
// running window) leaves its folder as DataDir in the section of the model
// that opened it; a file of the other model is refused and leaves nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/radio_document.h"
#include "storage/document_file.h"
#include "tests/app/memtrel_run.h"

extern char** environ;

namespace memtrel::testing {
namespace {

namespace fs = std::filesystem;

// A start of the program takes a few seconds under the sanitizers on a busy
// machine; a run that does not get there in this time has gone wrong.
constexpr std::chrono::seconds kPatience{30};

// Waits until condition holds; false when the time ran out first.
bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// key's value in section of an INI file; nothing when it is not there.
std::optional<std::string> ProfileValue(const std::string& path,
                                        const std::string& section,
                                        const std::string& key) {
  std::ifstream in(path);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      inside = line == "[" + section + "]";
    } else if (inside && line.rfind(key + "=", 0) == 0) {
      return line.substr(key.size() + 1);
    }
  }
  return std::nullopt;
}

// The process environment without the display and the variables a run sets
// itself, plus settings ("NAME=value").
std::vector<std::string> Environment(const std::vector<std::string>& settings) {
  const std::vector<std::string> dropped = {
      "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
      "TMPDIR",  "XDG_RUNTIME_DIR", "MEMTREL_PROFILE",
      "PATH"};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool drop = false;
    for (const std::string& d : dropped) drop = drop || name == d;
    if (!drop) environment.push_back(text);
  }
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

// One run of a shell command line in the background (its output in files);
// ended by the test, or killed when the test is over.
class ProgramRun {
 public:
  ProgramRun(const std::string& command,
             const std::vector<std::string>& environment,
             const std::string& output) {
    std::vector<char*> envp;
    for (const std::string& entry : environment)
      envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // exec: the shell looks the program up as a terminal does and hands it
    // the name as typed.
    const std::string script = "exec " + command + " >" +
                               ShellQuoted(output + ".out") + " 2>" +
                               ShellQuoted(output + ".err");
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    if (::posix_spawn(&pid_, "/bin/sh", nullptr, nullptr,
                      const_cast<char**>(argv), envp.data()) != 0) {
      pid_ = -1;
    }
    output_ = output;
  }
  ~ProgramRun() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool Started() const { return pid_ > 0; }
  // Whether it still runs (a window open).
  bool Running() {
    Poll();
    return pid_ > 0 && !status_;
  }
  // Its exit status once it ended by itself (-1: by a signal); nothing when
  // it still ran at the end of the patience.
  std::optional<int> Ended() {
    WaitFor([this] { return !Running(); });
    return status_;
  }
  std::string Output() const {
    const std::vector<std::uint8_t> bytes = ReadBytes(output_ + ".out");
    return {bytes.begin(), bytes.end()};
  }
  std::string Errors() const {
    const std::vector<std::uint8_t> bytes = ReadBytes(output_ + ".err");
    return {bytes.begin(), bytes.end()};
  }

 private:
  void Poll() {
    if (pid_ <= 0 || status_) return;
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) != pid_) return;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string output_;
};

class ZymProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No template hint and no port: a start shows no message of its own.
    std::ofstream(profile_) << "[FT-11 Memtrel]\nUseTemplate=0\nCom=0\n"
                               "AllowAnyFrequency=0\n"
                               "[FT-41 Memtrel]\nUseTemplate=0\nCom=0\n"
                               "AllowAnyFrequency=0\n";
  }

  // A radio data file of model in a folder of its own; returns its path.
  std::string RadioFile(const std::string& folder, const std::string& name,
                        RadioModel model) {
    const fs::path dir = folder_.path() / folder;
    fs::create_directories(dir);
    RadioDocument doc;
    BlankDocument(doc, model);
    const std::string path = (dir / name).string();
    EXPECT_EQ(WriteRadioDataFile(doc, path), std::nullopt);
    return path;
  }
  std::string Folder(const std::string& name) const {
    return (folder_.path() / name).string();
  }
  // The settings a run gets: offscreen, this test's settings file and
  // single-instance folder, and path as PATH.
  std::vector<std::string> Settings(const std::string& path) const {
    const std::string instances = Folder("instances");
    fs::create_directories(instances);
    return Environment({"QT_QPA_PLATFORM=offscreen", "TMPDIR=" + instances,
                        "XDG_RUNTIME_DIR=" + instances,
                        "MEMTREL_PROFILE=" + profile_,
                        "PATH=" + path + ":/usr/bin:/bin"});
  }
  std::unique_ptr<ProgramRun> Start(const std::string& command,
                                    const std::string& path) {
    auto run = std::make_unique<ProgramRun>(
        command, Settings(path), Folder("run" + std::to_string(++runs_)));
    EXPECT_TRUE(run->Started()) << command;
    return run;
  }
  // Waits until the model's window opened a file from folder.
  bool Opened(const char* section, const std::string& folder) {
    return WaitFor([&] {
      return ProfileValue(profile_, section, "DataDir") == Folder(folder);
    });
  }

  ScratchFolder folder_;
  const std::string profile_ = folder_.File("memtrel.ini");
  const std::string programs_ = fs::path(ZYM11_PATH).parent_path().string();
  int runs_ = 0;
};

// A bare name found through PATH (as a terminal or a menu starts it), a link
// under the FT-41's name to the one executable, and the desktop entry's Exec
// line each run the FT-41: its file opens, nothing is said of the FT-11.
TEST_F(ZymProgramTest, TheNameItWasStartedByChoosesTheModel) {
  const std::string links = Folder("links");
  fs::create_directories(links);
  fs::create_symlink(ZYM11_PATH, links + "/zym41");
  fs::create_symlink(ZYM11_PATH, links + "/ft41-memtrel");

  std::string exec_line;
  {
    std::ifstream desktop(MEMTREL_DESKTOP_FT41);
    std::string line;
    while (std::getline(desktop, line)) {
      if (line.rfind("Exec=", 0) == 0) exec_line = line.substr(5);
    }
  }
  const std::size_t field = exec_line.find("%f");
  ASSERT_NE(field, std::string::npos) << exec_line;
  const std::string desktop_command = exec_line.replace(field, 2, "FILE");

  struct Case {
    const char* name;
    std::string command;  // FILE stands for the file
    std::string path;     // PATH, before the system's folders
  };
  const std::vector<Case> cases = {
      {"through PATH", "zym41 FILE", programs_},
      {"a link found through PATH", "zym41 FILE", links},
      {"a link by its path", ShellQuoted(links + "/ft41-memtrel") + " FILE",
       "/nonexistent"},
      {"the desktop entry", desktop_command, programs_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "radios" + std::to_string(runs_);
    const std::string file = RadioFile(folder, "y.rdf", RadioModel::kFt41);
    std::string command = c.command;
    command.replace(command.find("FILE"), 4, ShellQuoted(file));
    const auto run = Start(command, c.path);
    EXPECT_TRUE(Opened("FT-41 Memtrel", folder)) << run->Errors();
    EXPECT_TRUE(run->Running()) << run->Errors();
    EXPECT_EQ(ProfileValue(profile_, "FT-11 Memtrel", "DataDir"), std::nullopt);
  }
}

// An owner of both radios has both windows open; a second start of either
// model hands its file to that model's window and ends with success.
TEST_F(ZymProgramTest, OneWindowPerModel) {
  const auto ft11 =
      Start("zym11 " + ShellQuoted(RadioFile("a", "a.rdf", RadioModel::kFt11)),
            programs_);
  ASSERT_TRUE(Opened("FT-11 Memtrel", "a")) << ft11->Errors();
  const auto ft41 =
      Start("zym41 " + ShellQuoted(RadioFile("b", "b.rdf", RadioModel::kFt41)),
            programs_);
  ASSERT_TRUE(Opened("FT-41 Memtrel", "b")) << ft41->Errors();
  EXPECT_TRUE(ft11->Running());

  struct Case {
    const char* program;
    RadioModel model;
    const char* section;
  };
  const Case cases[] = {
      {"zym11", RadioModel::kFt11, "FT-11 Memtrel"},
      {"zym41", RadioModel::kFt41, "FT-41 Memtrel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string folder = std::string("second-") + c.program;
    const auto second =
        Start(std::string(c.program) + " " +
                  ShellQuoted(RadioFile(folder, "c.rdf", c.model)),
              programs_);
    EXPECT_EQ(second->Ended(), 0) << second->Errors();
    EXPECT_TRUE(Opened(c.section, folder));
  }
  EXPECT_TRUE(ft11->Running());
  EXPECT_TRUE(ft41->Running());
}

// --help and --version print and end without starting the window system:
// no display and no QT_QPA_PLATFORM.
TEST_F(ZymProgramTest, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* command;
    const char* first_line;
  };
  const Case cases[] = {
      {"zym11 --version", "zym11 (Memtrel) " MEMTREL_VERSION},
      {"zym41 --version", "zym41 (Memtrel) " MEMTREL_VERSION},
      {"zym11 --help", "Usage: zym11 [--debug] [FILE]"},
      {"zym41 --debug --help", "Usage: zym41 [--debug] [FILE]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<std::string> environment =
        Environment({"PATH=" + programs_ + ":/usr/bin:/bin",
                     "MEMTREL_PROFILE=" + profile_});
    ProgramRun run(c.command, environment,
                   Folder("run" + std::to_string(++runs_)));
    EXPECT_EQ(run.Ended(), 0) << run.Errors();
    const std::string out = run.Output();
    EXPECT_EQ(out.substr(0, out.find('\n')), c.first_line);
    EXPECT_EQ(run.Errors(), "");
  }
  // The settings file was not touched.
  EXPECT_EQ(ProfileValue(profile_, "FT-11 Memtrel", "DataDir"), std::nullopt);
}

}  // namespace
}  // namespace memtrel::testing
