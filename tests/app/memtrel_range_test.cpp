// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel sort, and clear, delete, move, copy and paste of a range: the file
// each leaves is byte for byte the core's operation on the document (with
// the operating record refreshed, as the channel list's OK does, and saved
// as File > Save saves), and a
// range the document does not have is refused with exit 2, nothing written.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/radio_document.h"
#include "editing/channel_editor.h"
#include "editing/channel_ranges.h"
#include "tests/app/memtrel_run.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// FT-11: channels 1-10 and 140-146 and L1 programmed, with frequencies out
// of order, names, comments and tones.
RadioDocument Fixture() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  const auto program = [&doc](int k, const std::string& rx,
                              const std::string& name,
                              const std::string& comment, int tone,
                              bool encode) {
    EditorValues values;
    values.receive = rx;
    values.alpha = name;
    values.comment = comment;
    values.tone_index = tone;
    values.encode = encode;
    ASSERT_FALSE(ApplyEditorValues(doc, k, values, {}).refused) << k;
  };
  const char* names[] = {"home", "Rpt", "", "club", "ALPHA"};
  for (int k = 1; k <= 10; ++k) {
    program(k, std::to_string(147 - k % 4) + "." + std::to_string(100 + 5 * k),
            names[k % 5], k % 3 == 0 ? "" : "note " + std::to_string(20 - k),
            k % 7, k % 2 == 0);
  }
  for (int k = 140; k <= 147; ++k) {
    program(k, "145." + std::to_string(100 + 5 * (147 - k)), "", "", 0,
            false);
  }
  return doc;
}

class MemtrelRangeTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(file_, testing::DocumentBytes(before_)); }
  std::vector<std::uint8_t> Bytes() const { return ReadBytes(file_); }

  ScratchFolder folder_;
  const std::string file_ = folder_.File("ranges.rdf");
  const RadioDocument before_ = Fixture();
};

// What the window would have saved: the core's operation, OK's refresh of
// the operating record, and the channel summary every save builds.
using CoreOperation = std::function<RangeOutcome(RadioDocument&)>;

TEST_F(MemtrelRangeTest, EachCommandEqualsTheCoreByteForByte) {
  const struct {
    std::vector<std::string> args;  // after the command's name and FILE
    CoreOperation core;
    std::string out;
  } cases[] = {
      {{"sort"},
       [](RadioDocument& doc) {
         return SortChannels(doc, {1, 146}, SortKey::kFrequency, false);
       },
       "Sort 1-146 by frequency\n"},
      {{"sort", "--by", "NAME", "--descending", "--from", "2", "--to", "10"},
       [](RadioDocument& doc) {
         return SortChannels(doc, {2, 10}, SortKey::kName, true);
       },
       "Sort 2-10 by name, descending\n"},
      {{"sort", "--by", "comment", "--to", "12"},
       [](RadioDocument& doc) {
         return SortChannels(doc, {1, 12}, SortKey::kComment, false);
       },
       "Sort 1-12 by comment\n"},
      {{"sort", "--by", "tone", "--from", "3"},
       [](RadioDocument& doc) {
         return SortChannels(doc, {3, 146}, SortKey::kTone, false);
       },
       "Sort 3-146 by tone\n"},
      {{"clear", "3-5"},
       [](RadioDocument& doc) { return ClearChannels(doc, {3, 5}); },
       "Clear 3-5\n"},
      {{"delete", "2-4"},
       [](RadioDocument& doc) { return DeleteChannels(doc, {2, 4}); },
       "Delete 2-4\n"},
      {{"delete", "140-146"},
       [](RadioDocument& doc) { return DeleteChannels(doc, {140, 146}); },
       "Delete 140-146\n"},
      {{"move", "2-4", "down"},
       [](RadioDocument& doc) { return MoveChannelsBy(doc, {2, 4}, false); },
       "Move 2-4 to 3\n"},
      {{"move", "140-146", "UP"},
       [](RadioDocument& doc) { return MoveChannelsBy(doc, {140, 146}, true); },
       "Move 140-146 to 139\n"},
      {{"move", "2-10", "--to", "137"},
       [](RadioDocument& doc) { return MoveChannels(doc, {2, 10}, 137); },
       "Move 2-10 to 137\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {c.args[0], file_};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    WriteBytes(file_, testing::DocumentBytes(before_));
    const testing::MemtrelOutcome run = testing::RunMemtrelHere(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    RadioDocument expected = before_;
    ASSERT_TRUE(c.core(expected).Done());
    RefreshOperatingRecord(expected);
    BuildChannelSummary(expected);
    EXPECT_EQ(Bytes(), testing::DocumentBytes(expected));
  }
}

TEST_F(MemtrelRangeTest, RefusedRangesWriteNothing) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"sort", "--from", "140", "--to", "L1"}, 2,
       "The band-edge channel L1 cannot be part of a range"},
      {{"sort", "--from", "20", "--to", "10"}, 2,
       "The range 20-10 is reversed"},
      {{"clear", "140-150"}, 2, "The band-edge channel U2"},
      {{"delete", "5-3"}, 2, "The range 5-3 is reversed"},
      {{"delete", "100-200"}, 2, "There is no channel 200"},
      {{"move", "140-146", "down"}, 1,
       "Channels 140-146 cannot move to start at 141"},
      {{"move", "2-4", "--to", "L2"}, 2, "The band-edge channel L2"},
      {{"move", "2-4", "up", "--to", "9"}, 2, "give up|down or --to, not both"},
      {{"move", "2-4"}, 2, "give up|down or --to CHANNEL"},
      {{"move", "2", "--to", "9"}, 2, "--to moves a range A-B"},
      {{"delete", "2-x"}, 2, "'2-x' is no range of memory channels"},
      {{"copy", "147-148"}, 2, "The band-edge channel L1"},
      {{"copy", "20-30"}, 1, "channels 20-30 hold no programmed channel"},
      // Deleting channel 1 and the channels after it empties channel 1,
      // which the list's OK refuses.
      {{"delete", "1-10"}, 1, "Memory channel 1 must always be programmed"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {c.args[0], file_};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    SCOPED_TRACE(c.message);
    const testing::MemtrelOutcome run = testing::RunMemtrelHere(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Bytes(), testing::DocumentBytes(before_));
  }
}

// Standard input as a stream the test fills, for paste.
class StandardInput {
 public:
  explicit StandardInput(const std::string& text)
      : text_(text), saved_(std::cin.rdbuf(text_.rdbuf())) {}
  ~StandardInput() {
    std::cin.rdbuf(saved_);
    std::cin.clear();
  }

 private:
  std::istringstream text_;
  std::streambuf* saved_;
};

// copy writes the rows the list's Copy puts on the clipboard; paste writes
// them as the core's paste does, stopping at the last ordinary channel and
// reporting the row that did not fit.
TEST_F(MemtrelRangeTest, CopyThenPasteEqualTheCore) {
  const testing::MemtrelOutcome copy =
      testing::RunMemtrelHere({"copy", file_, "1-3"});
  EXPECT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(copy.out, CopyChannelRange(before_, {1, 3}));
  EXPECT_EQ(Bytes(), testing::DocumentBytes(before_));

  testing::MemtrelOutcome paste;
  {
    StandardInput input(copy.out);
    paste = testing::RunMemtrelHere({"paste", file_, "145"});
  }
  EXPECT_EQ(paste.status, 0) << paste.err;
  EXPECT_NE(paste.out.find("not imported, more channels than fit"),
            std::string::npos)
      << paste.out;
  EXPECT_NE(paste.out.find("Paste 145-146\n"), std::string::npos);
  RadioDocument expected = before_;
  ChannelPaste core;
  ASSERT_TRUE(
      PasteChannelRange(expected, 145, copy.out, {RadioModel::kFt11}, core)
          .Done());
  EXPECT_EQ(core.placed, 2);
  RefreshOperatingRecord(expected);
  BuildChannelSummary(expected);
  EXPECT_EQ(Bytes(), testing::DocumentBytes(expected));

  // At a band-edge channel: refused, nothing written.
  WriteBytes(file_, testing::DocumentBytes(before_));
  {
    StandardInput input(copy.out);
    paste = testing::RunMemtrelHere({"paste", file_, "L1"});
  }
  EXPECT_EQ(paste.status, 2);
  EXPECT_NE(paste.err.find("The band-edge channel L1"), std::string::npos);
  EXPECT_EQ(Bytes(), testing::DocumentBytes(before_));
}

}  // namespace
}  // namespace memtrel
