// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel repeaters: the bytes it saves are the core's AddRepeaters saved as
// File > Save saves, on the sample directories; its report, its summary and
// its exit statuses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/radio_document.h"
#include "editing/repeaters.h"
#include "storage/document_file.h"
#include "tests/app/memtrel_run.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// Joins name to the directory that MEMTREL_REPEATER_DATA_DIR gives, so the samples are read from
// there and never from the scratch folder.
std::string Sample(std::string_view name) {
  return std::string(MEMTREL_REPEATER_DATA_DIR) + "/" + std::string(name);
}

class MemtrelRepeatersTest : public ::testing::Test {
 protected:
  // Each case starts from a blank document of the model it runs, so every expected file and every
  // unchanged-file check is measured against that blank.
  void WriteBlank(const std::string& path, RadioModel model) {
    RadioDocument doc;
    BlankDocument(doc, model);
    WriteBytes(path, testing::DocumentBytes(doc));
  }

  ScratchFolder folder_;
  const std::string file_ = folder_.File("mine.rdf");
};

// The expected bytes come from running the core in this process and saving with SaveIfChanged. The
// command is then run on a fresh blank, and its report and file must match those exactly.
TEST_F(MemtrelRepeatersTest, SavesWhatTheCoreMakesOfTheSamples) {
  struct Case {
    const char* sample;
    RadioModel model;
    std::vector<std::string> options;
    RepeaterRequest request;
  };
  // The defaults (50 km, first channel 1, max 0, decode off) stand for the options a case leaves
  // out. For example, {"--near", "FN34"} alone is compared with request("FN34", kFt11), that is 50
  // km from channel 1.
  const auto request = [](std::string location, RadioModel model,
                          double km = 50, int first = 1, int max = 0,
                          bool decode = false) {
    RepeaterRequest r;
    r.location = std::move(location);
    r.model = model;
    r.within_km = km;
    r.first_channel = first;
    r.max_channels = max;
    r.decode = decode;
    return r;
  };
  const Case cases[] = {
      {"ard-vermont.json", RadioModel::kFt11, {"--near", "FN34"},
       request("FN34", RadioModel::kFt11)},
      {"ard-vermont.json", RadioModel::kFt41,
       {"--model", "ft41", "--near", "FN34lp", "--within", "120", "--first",
        "10"},
       request("FN34lp", RadioModel::kFt41, 120, 10)},
      {"ard-rhode-island.json", RadioModel::kFt11,
       {"--near", "41.82,-71.41", "--max", "5", "--decode"},
       request("41.82,-71.41", RadioModel::kFt11, 50, 1, 5, true)},
      {"ard-idaho.json", RadioModel::kFt41,
       {"--model", "ft41", "--near", "DN42", "--within", "200"},
       request("DN42", RadioModel::kFt41, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    // The core on the document as read, saved as File > Save saves it.
    WriteBlank(file_, c.model);
    RadioDocument doc;
    // The reader's result is tested as false on success, so ASSERT_FALSE stops the case when the
    // blank cannot be read.
    ASSERT_FALSE(ReadRadioDataFile(doc, file_, c.model));
    // The copy as read lets SaveIfChanged compare the edited document with it and decide whether
    // to write.
    const RadioDocument as_read = doc;
    RepeaterDirectory directory;
    ASSERT_FALSE(ReadRepeaterDirectoryFile(Sample(c.sample), directory));
    const RepeaterOutcome outcome = AddRepeaters(doc, directory, c.request);
    // With nothing added there would be nothing to save, and the command would fail as
    // FailuresAndWrongUsage expects, so each sample must yield at least one repeater.
    ASSERT_GT(outcome.added, 0);
    const std::string expected_file = folder_.File("core.rdf");
    // The expected file also starts as a blank of the same model, so both files start alike before
    // the save.
    WriteBlank(expected_file, c.model);
    ASSERT_FALSE(SaveIfChanged(doc, as_read, expected_file).error);
    // The report is one line per candidate, then the summary, each ending in a newline; standard
    // output must equal it in full.
    std::string report;
    for (const RepeaterCandidate& candidate : outcome.candidates) {
      report += RepeaterReportLine(candidate) + "\n";
    }
    report += outcome.summary + "\n";

    // FILE goes last, after the sample and the case's own options.
    std::vector<std::string> args = {"repeaters", "--from", Sample(c.sample)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(file_);
    const testing::MemtrelOutcome run = testing::RunMemtrelHere(args);
    EXPECT_EQ(run.status, kCliOk) << run.err;
    EXPECT_EQ(run.out, report);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(file_), ReadBytes(expected_file));
  }
}

// A dry run still prints the candidates and the summary, but the file's bytes must stay as
// written.
TEST_F(MemtrelRepeatersTest, DryRunWritesNothing) {
  WriteBlank(file_, RadioModel::kFt11);
  const std::vector<std::uint8_t> before = ReadBytes(file_);
  const testing::MemtrelOutcome run = testing::RunMemtrelHere(
      {"repeaters", "--from", Sample("ard-vermont.json"), "--near", "FN34",
       "--dry-run", file_});
  EXPECT_EQ(run.status, kCliOk);
  EXPECT_NE(run.out.find("  channel 2\n"), std::string::npos);
  EXPECT_NE(run.out.find(" added, "), std::string::npos);
  EXPECT_NE(run.out.find("(dry run: nothing written)\n"), std::string::npos);
  EXPECT_EQ(ReadBytes(file_), before);
}

TEST_F(MemtrelRepeatersTest, FailuresAndWrongUsage) {
  const std::string broken = folder_.File("broken.json");
  std::ofstream(broken) << "[\n  {\"outputFrequency\": 146.94,\n";
  const std::string closed = folder_.File("closed.json");
  // One repeater marked not open: it lies within range (the report shows 0.0 km) but is not taken,
  // so nothing is added and the command fails without writing.
  std::ofstream(closed) << R"([{"outputFrequency":146.94,"latitude":44.5,)"
                           R"("longitude":-73,"isOpen":false,"callsign":"W1X"}])";
  const std::string vermont = Sample("ard-vermont.json");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of what goes to standard error
    std::string out;  // the start of the output
  };
  const Case cases[] = {
      {{"--from", broken, "--near", "FN34"},
       kCliFailed,
       "memtrel repeaters: The repeater directory is not valid JSON (line 3, "
       "column 1)",
       ""},
      {{"--from", folder_.File("none.json"), "--near", "FN34"},
       kCliFailed,
       "memtrel repeaters: Cannot open file:\n" + folder_.File("none.json"),
       ""},
      {{"--from", closed, "--near", "FN34"},
       kCliFailed,
       "memtrel repeaters: none of the repeaters could be taken; " + file_ +
           " is unchanged",
       "   0.0 km  W1X                           146.940    simplex   none  "
       "  not taken: closed\n1 repeater within 50 km of FN34: 0 added, 1 not "
       "taken\n"},
      {{"--from", vermont, "--near", "JN58"},
       kCliFailed,
       "memtrel repeaters: no repeater to add",
       "No repeater within 50 km of JN58\n"},
      {{"--from", vermont, "--near", "ZZ99"},
       kCliUsageError,
       "memtrel repeaters: Unknown location \"ZZ99\"",
       ""},
      {{"--from", vermont}, kCliUsageError, "memtrel repeaters: ", ""},
      {{"--near", "FN34"}, kCliUsageError, "memtrel repeaters: ", ""},
      {{"--from", vermont, "--near", "FN34", "--within", "-1"},
       kCliUsageError,
       "memtrel repeaters: ",
       ""},
      {{"--from", vermont, "--near", "FN34", "--first", "147"},
       kCliUsageError,
       "memtrel repeaters: ",
       ""},
  };
  for (const Case& c : cases) {
    // Every case rewrites the blank and records its bytes, so a write left by an earlier case
    // cannot hide one made by this case.
    WriteBlank(file_, RadioModel::kFt11);
    const std::vector<std::uint8_t> before = ReadBytes(file_);
    std::vector<std::string> args = {"repeaters"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(file_);
    const testing::MemtrelOutcome run = testing::RunMemtrelHere(args);
    SCOPED_TRACE(run.err);
    EXPECT_EQ(run.status, c.status);
    // Only the start of each stream is compared, so an empty expected text accepts any output, as
    // the usage cases use for their detailed messages.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
    // Every case, failing or refused as misuse, must leave the file byte for byte as it was.
    EXPECT_EQ(ReadBytes(file_), before);
  }
}

}  // namespace
}  // namespace memtrel
