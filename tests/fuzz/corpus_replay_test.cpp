// SPDX-License-Identifier: GPL-3.0-or-later
// Replays every stored input of tests/corpus/<target>/ through its fuzz
// target, so that each input that once broke something stays fixed. A broken
// rule aborts the test program with the target and the rule named; the file
// being replayed is in the trace just before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace memtrel::fuzz {

// Names a target in the test's messages (in place of its bytes).
void PrintTo(const FuzzTarget& target, std::ostream* out) {
  *out << target.name;
}

namespace {

namespace fs = std::filesystem;

class CorpusReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(CorpusReplay, EveryStoredInputKeepsItsRules) {
  const fs::path folder =
      fs::path(MEMTREL_CORPUS_DIR) / std::string(GetParam().name);
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no corpus in " << folder;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const auto bytes = ReadWholeFile(file.string());
    ASSERT_TRUE(bytes.has_value());
    fprintf(stderr, "replaying %s\n", file.c_str());
    EXPECT_EQ(GetParam().run(bytes->data(), bytes->size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay,
                         ::testing::ValuesIn(FuzzTargets().begin(),
                                             FuzzTargets().end()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace memtrel::fuzz
