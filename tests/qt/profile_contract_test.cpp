// SPDX-License-Identifier: GPL-3.0-or-later
// The same expectations on both profiles: the in-memory fake the behaviour
// tests run on, and the INI file the program keeps. What a test settles on
// the fake (a value written and read back, a key matched without regard to
// case, a write refused) holds for the file too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/qt/ini_profile.h"
#include "tests/fakes/fake_profile.h"

namespace memtrel {
namespace {

namespace fs = std::filesystem;

// Reopened hands back the same object, so a value counts as kept by a later run as soon as the
// fake holds it.
class FakeStore {
 public:
  platform::Profile& profile() { return profile_; }
  // The same profile as a later run of the program finds it.
  const platform::Profile& Reopened() { return profile_; }

 private:
  fakes::FakeProfile profile_;
};

class IniStore {
 public:
  // The directory name carries the process id, and the comma expression clears any leftover
  // directory before profile_ is built on it; this works only because dir_ is declared, and so
  // initialised, before profile_.
  IniStore()
      : dir_(fs::temp_directory_path() /
             ("memtrel_profile_contract_" + std::to_string(::getpid()))),
        profile_((fs::remove_all(dir_), dir_ / "memtrel.ini")) {}
  ~IniStore() { fs::remove_all(dir_); }
  platform::Profile& profile() { return profile_; }
  // Each call builds a second IniProfile on the same path, as a later run would, and emplace
  // replaces any earlier one.
  const platform::Profile& Reopened() {
    reopened_.emplace(dir_ / "memtrel.ini");
    return *reopened_;
  }

 private:
  fs::path dir_;
  qt::IniProfile profile_;
  std::optional<qt::IniProfile> reopened_;
};

template <typename Store>
class ProfileContractTest : public testing::Test {
 protected:
  Store store;
  // Bound after store is built, since members initialise in declaration order; declared above
  // store, it would call profile() on an unbuilt object.
  platform::Profile& profile = store.profile();
};

using Stores = testing::Types<FakeStore, IniStore>;
// Every TYPED_TEST below runs twice, once on each store.
TYPED_TEST_SUITE(ProfileContractTest, Stores);

TYPED_TEST(ProfileContractTest, AMissingKeyHasNoValueAndTheFallbackStands) {
  EXPECT_EQ(this->profile.Get("FT-11 Memtrel", "Com"), std::nullopt);
  // With the key missing, GetString returns the given fallback "0".
  EXPECT_EQ(this->profile.GetString("FT-11 Memtrel", "Com", "0"), "0");
}

TYPED_TEST(ProfileContractTest, ValuesAreKeptLiterallyAndMatchedWithoutCase) {
  struct Case {
    const char* key;
    const char* value;
  };
  // The values hold backslashes, INI-like delimiters, UTF-8 bytes and nothing, and each must come
  // back byte for byte.
  const Case cases[] = {
      {"DataDir", "C:\\RADIO\\FILES"},
      {"TemplateFile", "\\\\server\\share\\t.rdf"},
      {"Comment", "a=b; c # d [e]"},
      {"Name", "Caf\xC3\xA9"},
      {"Empty", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(this->profile.Write("FT-11 Memtrel", c.key, c.value)) << c.key;
  }
  const platform::Profile& later = this->store.Reopened();
  for (const Case& c : cases) {
    std::string upper = c.key;
    // Reading with "DATADIR" under "ft-11 MEMTREL" checks that both key and section match without
    // regard to case.
    for (char& letter : upper) letter = static_cast<char>(std::toupper(letter));
    EXPECT_EQ(later.Get("ft-11 MEMTREL", upper), c.value) << c.key;
  }
}

TYPED_TEST(ProfileContractTest, AWriteReplacesOnlyItsOwnKey) {
  ASSERT_TRUE(this->profile.Write("FT-11 Memtrel", "Com", "1"));
  ASSERT_TRUE(this->profile.Write("FT-41 Memtrel", "Com", "2"));
  ASSERT_TRUE(this->profile.Write("FT-11 Memtrel", "UseTemplate", "1"));
  // Same section and key in other case, so "3" replaces "1" instead of adding a key.
  ASSERT_TRUE(this->profile.Write("ft-11 memtrel", "COM", "3"));
  const platform::Profile& later = this->store.Reopened();
  EXPECT_EQ(later.Get("FT-11 Memtrel", "Com"), "3");
  EXPECT_EQ(later.Get("FT-41 Memtrel", "Com"), "2");
  EXPECT_EQ(later.Get("FT-11 Memtrel", "UseTemplate"), "1");
}

TYPED_TEST(ProfileContractTest, WritesThatWouldBreakTheFileAreRefused) {
  ASSERT_TRUE(this->profile.Write("A", "x", "1"));
  struct Case {
    const char* what;
    std::string_view section, key, value;
  };
  const Case cases[] = {
      {"a line break in the value", "A", "x", "two\nlines"},
      {"a carriage return in the key", "A", "x\r", "1"},
      {"an equals sign in the key", "A", "k=v", "1"},
      {"blanks around the key", "A", " x", "1"},
      {"a bracket closing the section", "A]", "x", "1"},
      {"no section", "", "x", "1"},
      {"no key", "A", "", "1"},
      {"a NUL byte in the value", "A", "x", std::string_view("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(this->profile.Write(c.section, c.key, c.value)) << c.what;
  }
  // The refused writes leave the earlier "1" unchanged.
  EXPECT_EQ(this->store.Reopened().Get("A", "x"), "1");
}

}  // namespace
}  // namespace memtrel
