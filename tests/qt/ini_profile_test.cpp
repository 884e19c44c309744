// SPDX-License-Identifier: GPL-3.0-or-later
// The INI profile: classic profile matching and literal values on reading,
// and writes that change one line and keep the rest of the file intact.
#include "platform/qt/ini_profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fakes/run_as_user.h"

namespace memtrel::qt {
namespace {

namespace fs = std::filesystem;

TEST(SetIniValueTest, ChangesOnlyTheLineOfTheKey) {
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"replace, matching without case, keeping the file's spelling",
       "; my settings\n[windows]\nload=\n\n[FT-11 Memtrel]\nDataDir=C:\\old\n"
       "Com=2 ; my cable\n",
       "ft-11 memtrel", "DATADIR", "/home/me/radio",
       "; my settings\n[windows]\nload=\n\n[FT-11 Memtrel]\n"
       "DataDir=/home/me/radio\nCom=2 ; my cable\n"},
      {"new key after the section's last entry, before the next section's "
       "comment",
       "[FT-11 Memtrel]\nCom=1\n\n; the other radio\n[FT-41 Memtrel]\nCom=3\n",
       "FT-11 Memtrel", "AllowAnyFrequency", "0",
       "[FT-11 Memtrel]\nCom=1\nAllowAnyFrequency=0\n\n; the other radio\n"
       "[FT-41 Memtrel]\nCom=3\n"},
      {"new section at the end, named as given", "[windows]\nrun=\n",
       "FT-11 Memtrel", "Com", "0",
       "[windows]\nrun=\n\n[FT-11 Memtrel]\nCom=0\n"},
      {"into an empty file", "", "FT-41 Memtrel", "UseTemplate", "1",
       "[FT-41 Memtrel]\nUseTemplate=1\n"},
      {"a last line without its newline", "[FT-11 Memtrel]\nCom=1",
       "FT-11 Memtrel", "UseTemplate", "0",
       "[FT-11 Memtrel]\nCom=1\nUseTemplate=0\n"},
      {"the first of duplicate keys, as a reader takes the first",
       "[A]\nk=1\nk=2\n", "a", "K", "3", "[A]\nk=3\nk=2\n"},
      {"a commented-out key is not the key", "[A]\n;Com=5\n", "A", "Com", "1",
       "[A]\nCom=1\n;Com=5\n"},
      {"Windows line endings stay", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A",
       "z", "3", "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"leading blanks of the line stay", "[A]\n  x = 1\n", "A", "X", "2",
       "[A]\n  x=2\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetIniValue(c.before, c.section, c.key, c.value), c.after)
        << c.name;
  }
}

class IniProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("memtrel_ini_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = dir / "memtrel.ini";
  }
  void TearDown() override { fs::remove_all(dir); }
  void Put(const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Contents() {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir, path;
};

TEST_F(IniProfileTest, ReadsLikeTheClassicProfile) {
  Put("[windows]\nCom=9\n[FT-11 Memtrel]\nDataDir=C:\\RADIO\\FILES\n"
      "TemplateFile = \\\\server\\share\\t.rdf \nCom=2\nCom=4\n");
  IniProfile profile(path);
  EXPECT_EQ(profile.Get("ft-11 MEMTREL", "datadir"), "C:\\RADIO\\FILES");
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "TemplateFile"),
            "\\\\server\\share\\t.rdf");
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "Com"), "2");  // the first one
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "UseTemplate"), std::nullopt);
  EXPECT_EQ(profile.Get("FT-41 Memtrel", "Com"), std::nullopt);
  EXPECT_EQ(profile.GetString("FT-41 Memtrel", "Com", "0"), "0");
}

TEST_F(IniProfileTest, MissingFileIsEmptyAndTheFirstWriteCreatesIt) {
  path = dir / "deeper" / "memtrel" / "memtrel.ini";
  IniProfile profile(path);
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "Com"), std::nullopt);
  ASSERT_TRUE(profile.Write("FT-11 Memtrel", "AllowAnyFrequency", "0"));
  EXPECT_EQ(Contents(), "[FT-11 Memtrel]\nAllowAnyFrequency=0\n");
  EXPECT_EQ(profile.Get("ft-11 memtrel", "allowanyfrequency"), "0");
  EXPECT_EQ(IniProfile(path).Get("FT-11 Memtrel", "AllowAnyFrequency"), "0");
}

TEST_F(IniProfileTest, WriteKeepsTheRestOfTheFileAndLaterHandEdits) {
  Put("; Memtrel settings\n\n[FT-11 Memtrel]\nDataDir=/home/me\n");
  IniProfile profile(path);
  // Someone edits the file by hand while the program runs.
  Put("; Memtrel settings\n\n[FT-11 Memtrel]\nDataDir=/home/me\n"
      "; added by hand\nUseTemplate=0\n");
  ASSERT_TRUE(profile.Write("FT-11 Memtrel", "Com", "3"));
  EXPECT_EQ(Contents(),
            "; Memtrel settings\n\n[FT-11 Memtrel]\nDataDir=/home/me\n"
            "; added by hand\nUseTemplate=0\nCom=3\n");
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "UseTemplate"), "0");
  // No temporary file is left beside it.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(IniProfileTest, AHandEditCountsAtTheNextReadWithoutARestart) {
  Put("[FT-11 Memtrel]\nCom=1\n");
  IniProfile profile(path);
  EXPECT_EQ(profile.Get("Ports", "COM1"), std::nullopt);
  // The user pins the port while the program runs, and later changes it;
  // the second text is as long as the first, so only the time tells.
  Put("[FT-11 Memtrel]\nCom=1\n[Ports]\nCOM1=/dev/ttyUSB0\n");
  EXPECT_EQ(profile.Get("Ports", "COM1"), "/dev/ttyUSB0");
  fs::last_write_time(path,
                      fs::last_write_time(path) - std::chrono::seconds(5));
  Put("[FT-11 Memtrel]\nCom=1\n[Ports]\nCOM1=/dev/ttyUSB1\n");
  EXPECT_EQ(profile.Get("ports", "com1"), "/dev/ttyUSB1");
  // The file taken away: nothing is pinned any more.
  fs::remove(path);
  EXPECT_EQ(profile.Get("Ports", "COM1"), std::nullopt);
}

TEST_F(IniProfileTest, LinesAfterADamagedStretchStillCount) {
  // A stray NUL byte (a damaged file) hides nothing after it, and the byte
  // itself is kept when the program writes.
  const std::string damaged("[A]\nx=1\0\0\n[FT-11 Memtrel]\nCom=2\n", 32);
  Put(damaged);
  IniProfile profile(path);
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "Com"), "2");
  ASSERT_TRUE(profile.Write("FT-11 Memtrel", "DataDir", "/d"));
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "DataDir"), "/d");
  EXPECT_EQ(IniProfile(path).Get("FT-11 Memtrel", "DataDir"), "/d");
  EXPECT_EQ(Contents(), damaged + "DataDir=/d\n");
}

TEST_F(IniProfileTest, KeyBehindANulByteIsReplacedNotDoubled) {
  // Reader and writer see the same key, so the written value is the one read.
  Put(std::string("[A]\n\0x=1\ny=2\n", 13));
  IniProfile profile(path);
  EXPECT_EQ(profile.Get("A", "x"), "1");
  ASSERT_TRUE(profile.Write("A", "x", "3"));
  EXPECT_EQ(Contents(), std::string("[A]\n\0x=3\ny=2\n", 13));
  EXPECT_EQ(IniProfile(path).Get("A", "x"), "3");
}

TEST_F(IniProfileTest, UnclosedSectionNameIsNoSectionToReaderOrWriter) {
  Put("[A]\n[B\nx=1\n");
  IniProfile profile(path);
  EXPECT_EQ(profile.Get("A", "x"), "1");
  ASSERT_TRUE(profile.Write("A", "y", "2"));
  EXPECT_EQ(Contents(), "[A]\n[B\nx=1\ny=2\n");
  EXPECT_EQ(IniProfile(path).Get("A", "y"), "2");
}

TEST_F(IniProfileTest, LoneCarriageReturnEndsALineForReaderAndWriter) {
  // Reader and writer both see "Com=5" as a line of its own, so a written
  // Com replaces it instead of being shadowed by it.
  Put("[A]\nx\rCom=5\n");
  IniProfile profile(path);
  EXPECT_EQ(profile.Get("A", "Com"), "5");
  ASSERT_TRUE(profile.Write("A", "Com", "7"));
  EXPECT_EQ(Contents(), "[A]\nx\rCom=7\n");
  EXPECT_EQ(IniProfile(path).Get("A", "Com"), "7");
}

TEST_F(IniProfileTest, RefusesWhatWouldBreakTheFileAndKeepsItUnchanged) {
  Put("[A]\nx=1\n");
  IniProfile profile(path);
  EXPECT_FALSE(profile.Write("A", "x", "two\nlines"));
  EXPECT_FALSE(profile.Write("A", "k=v", "1"));
  EXPECT_FALSE(profile.Write("A]", "x", "1"));
  EXPECT_FALSE(profile.Write("", "x", "1"));
  // A NUL byte would cut the value short when the file is read back.
  EXPECT_FALSE(profile.Write("A", "x", std::string_view("a\0b", 3)));
  EXPECT_FALSE(profile.Write("A", std::string_view("x\0", 2), "1"));
  EXPECT_EQ(Contents(), "[A]\nx=1\n");
  EXPECT_EQ(profile.Get("A", "x"), "1");
}

TEST_F(IniProfileTest, UnwritableProfileReportsFailure) {
  // The folder the profile should live in is a file.
  std::ofstream(dir / "config") << "not a folder";
  IniProfile profile(dir / "config" / "memtrel.ini");
  EXPECT_FALSE(profile.Write("A", "x", "1"));
  EXPECT_EQ(profile.Get("A", "x"), std::nullopt);
}

TEST_F(IniProfileTest, WriteTakesEffectInAFileSavedWithAUtf8Mark) {
  // Editors on Windows put the mark before the first section header; the
  // reader skips it, and so must the writer, or the key lands in a second
  // copy of the section that the reader never looks at.
  Put("\xEF\xBB\xBF[FT-11 Memtrel]\nCom=1\n");
  IniProfile profile(path);
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "Com"), "1");
  ASSERT_TRUE(profile.Write("FT-11 Memtrel", "Com", "2"));
  EXPECT_EQ(Contents(), "\xEF\xBB\xBF[FT-11 Memtrel]\nCom=2\n");
  EXPECT_EQ(IniProfile(path).Get("FT-11 Memtrel", "Com"), "2");
}

TEST_F(IniProfileTest, AProfileThatCannotBeReadIsNeverReplaced) {
  Put("[FT-11 Memtrel]\nDataDir=/home/me/radio\n; mine\n");
  // Root reads every file: the check runs as an unprivileged owner of the
  // folder and the file.
  fakes::GiveToCheckUser(dir.string());
  fakes::GiveToCheckUser(path.string());
  fs::permissions(path, fs::perms::owner_write);
  EXPECT_TRUE(fakes::RunAsUnprivilegedUser([&]() -> std::string {
    IniProfile profile(path);
    // The folder is writable, so a write could put a new file in its place.
    if (profile.Write("FT-11 Memtrel", "AllowAnyFrequency", "0")) {
      return "an unreadable profile was written";
    }
    return {};
  }));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Contents(), "[FT-11 Memtrel]\nDataDir=/home/me/radio\n; mine\n");
}

// The profile is saved the way every file is: what the user set up around
// it (links, owner, mode) stays as it was.
TEST_F(IniProfileTest, WritesKeepLinksOwnerAndModeOfTheProfile) {
  const fs::path real = dir / "kept" / "settings.ini";
  fs::create_directories(real.parent_path());
  std::ofstream(real, std::ios::binary) << "[A]\nx=1\n";
  const fs::path hard = dir / "hard.ini";
  fs::create_hard_link(real, hard);
  fs::create_symlink(real, path);
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write |
                            fs::perms::group_read);
  if (::geteuid() == 0) {
    ASSERT_EQ(
        ::chown(real.c_str(), fakes::kUnprivilegedUid, fakes::kUnprivilegedGid),
        0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(real.c_str(), &before), 0);

  IniProfile profile(path);
  ASSERT_TRUE(profile.Write("A", "y", "2"));
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(Contents(), "[A]\nx=1\ny=2\n");
  std::ifstream through_hard(hard, std::ios::binary);
  std::ostringstream hard_text;
  hard_text << through_hard.rdbuf();
  EXPECT_EQ(hard_text.str(), "[A]\nx=1\ny=2\n");  // still the same file
  struct stat after {};
  ASSERT_EQ(::stat(real.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 0640u);

  // A dangling link gets its file made where it points.
  fs::remove(path);
  fs::create_symlink(dir / "later.ini", path);
  ASSERT_TRUE(IniProfile(path).Write("B", "z", "3"));
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_TRUE(fs::is_regular_file(dir / "later.ini"));
}

// The reader and the writer must agree on where a line ends, whatever ends
// it: a write that the reader does not see, or one that swallows a
// neighbouring key, loses the user's settings.
TEST_F(IniProfileTest, WriterAndReaderAgreeOnEveryKindOfLine) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;  // the file once Com is set to 7
  };
  using namespace std::string_literals;
  const std::vector<Case> cases = {
      {"lines ended by a lone CR (old Mac editors)",
       "[FT-11 Memtrel]\rCom=1\rDataDir=/radio\r",
       "[FT-11 Memtrel]\rCom=7\rDataDir=/radio\r"},
      {"a lone CR inside a line of LF-ended lines",
       "[FT-11 Memtrel]\nCom=1\rDataDir=/radio\n",
       "[FT-11 Memtrel]\nCom=7\rDataDir=/radio\n"},
      {"a NUL byte before later keys",
       "[FT-11 Memtrel]\nUseTemplate=0\0\nDataDir=/radio\nCom=1\n"s,
       "[FT-11 Memtrel]\nUseTemplate=0\0\nDataDir=/radio\nCom=7\n"s},
      {"a new key in a CR-ended file ends as its lines do",
       "[FT-11 Memtrel]\rDataDir=/radio\r",
       "[FT-11 Memtrel]\rDataDir=/radio\rCom=7\r"},
      {"LF CR is two line ends, not one",
       "[FT-11 Memtrel]\n\rDataDir=/radio\n\rCom=1\n\r",
       "[FT-11 Memtrel]\n\rDataDir=/radio\n\rCom=7\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.before);
    IniProfile profile(path);
    EXPECT_EQ(profile.Get("FT-11 Memtrel", "DataDir"), "/radio");
    ASSERT_TRUE(profile.Write("FT-11 Memtrel", "Com", "7"));
    EXPECT_EQ(Contents(), c.after);
    IniProfile reread(path);
    EXPECT_EQ(reread.Get("FT-11 Memtrel", "Com"), "7");
    EXPECT_EQ(reread.Get("FT-11 Memtrel", "DataDir"), "/radio");
  }
  // What the reader would take for a line end is refused inside a value.
  Put("[A]\nx=1\n");
  IniProfile profile(path);
  EXPECT_FALSE(profile.Write("A", "x", "a\rb"));
  EXPECT_FALSE(profile.Write("A", "x", "a\0b"s));
  EXPECT_EQ(Contents(), "[A]\nx=1\n");
}

// A profile the user made read-only stays exactly as it is: the start's
// write of AllowAnyFrequency fails quietly, and reading works on.
TEST_F(IniProfileTest, AReadOnlyProfileIsLeftAsItIs) {
  Put("[FT-11 Memtrel]\nCom=1\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read |
                            fs::perms::others_read);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  IniProfile profile(path);
  EXPECT_FALSE(profile.Write("FT-11 Memtrel", "AllowAnyFrequency", "0"));
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "AllowAnyFrequency"), std::nullopt);
  EXPECT_EQ(profile.Get("FT-11 Memtrel", "Com"), "1");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced by a new file
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(Contents(), "[FT-11 Memtrel]\nCom=1\n");
}

TEST_F(IniProfileTest, DefaultPathHonoursMemtrelProfile) {
  const char* saved = std::getenv("MEMTREL_PROFILE");
  std::string saved_value = saved ? saved : "";
  ::setenv("MEMTREL_PROFILE", path.c_str(), 1);
  EXPECT_EQ(IniProfile::DefaultPath(), path);
  ::unsetenv("MEMTREL_PROFILE");
  const char* home = std::getenv("HOME");
  if (home != nullptr && std::getenv("XDG_CONFIG_HOME") == nullptr) {
    EXPECT_EQ(IniProfile::DefaultPath(),
              fs::path(home) / ".config" / "memtrel" / "memtrel.ini");
  }
  if (saved) ::setenv("MEMTREL_PROFILE", saved_value.c_str(), 1);
}

}  // namespace
}  // namespace memtrel::qt
