// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel edit, move, insert, delete, clear and merge, run as a user runs
// them: what they print, their exit status, and the file they leave behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "editing/channel_editor.h"
#include "editing/channel_list.h"
#include "tests/app/memtrel_run.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

using Outcome = testing::MemtrelOutcome;

std::vector<std::uint8_t> Bytes(const RadioDocument& doc) {
  return testing::DocumentBytes(doc);
}

RadioDocument FromBytes(const std::vector<std::uint8_t>& bytes) {
  RadioDocument doc;
  EXPECT_EQ(bytes.size(), doc.bytes.size());
  std::copy_n(bytes.begin(), std::min(bytes.size(), doc.bytes.size()),
              doc.bytes.begin());
  return doc;
}

// Programs channel p through the editor's own OK, as a user would.
void Program(RadioDocument& doc, int p, const std::string& rx,
             OffsetKind offset = OffsetKind::kSimplex, int tone = 0,
             const std::string& comment = "") {
  EditorValues values;
  values.receive = rx;
  values.offset = offset;
  values.tone_index = tone;
  values.comment = comment;
  ASSERT_FALSE(ApplyEditorValues(doc, p, values, {}).refused) << rx;
}

// The document the tests start from: FT-11, 600 kHz repeater offset;
// channel 1 146.940 minus, channel 2 146.520, channel 12 146.760 minus
// with tone 88.5 encode, page, skipped and named RPT; channel 146 and L1
// programmed.
RadioDocument Fixture() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  PackBcd(doc.data() + kRepeaterOffsetOffset, 600, 4);
  Program(doc, 1, "146.94", OffsetKind::kMinus);
  Program(doc, 2, "146.52");
  EditorValues values;
  values.receive = "146.76";
  values.offset = OffsetKind::kMinus;
  values.tone_index = 8;  // 88.5
  values.encode = true;
  values.page = PageMode::kPage;
  values.skip = true;
  values.alpha = "rpt";
  EXPECT_FALSE(ApplyEditorValues(doc, 12, values, {}).refused);
  Program(doc, 146, "145.00");
  Program(doc, 147, "144.00");
  BuildChannelSummary(doc);
  return doc;
}

class MemtrelEditTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(file_, Bytes(Fixture())); }

  Outcome Memtrel(const std::vector<std::string>& args) {
    return testing::RunMemtrelHere(args);
  }

  RadioDocument Saved() const { return FromBytes(ReadBytes(file_)); }

  // The file the command saved: its channel summary agrees with its
  // channels, as after File > Save.
  static void ExpectSummaryRebuilt(RadioDocument doc) {
    const RadioDocument before = doc;
    BuildChannelSummary(doc);
    EXPECT_TRUE(doc.bytes == before.bytes) << "stale channel summary";
  }

  ScratchFolder folder_;
  const std::string file_ = folder_.File("mine.rdf");
};

// Options not given keep the channel's values; the line printed and the list
// line of the saved channel show the result.
TEST_F(MemtrelEditTest, EditChangesOnlyWhatIsGiven) {
  struct Case {
    std::vector<std::string> args;
    std::string printed;
    int channel;
    std::string list_line;
  };
  const Case cases[] = {
      {{"12", "--rx", "147.0"},
       "Channel 12: 147.000 minus, tone 88.5 encode, page, skip, name \"RPT\"",
       12,
       "12\t147.000-\tP\tE\tS\t\t"},
      {{"12", "--offset", "plus", "--tone", "100", "--encode", "off",
        "--decode", "on"},
       "Channel 12: 146.760 plus, tone 100.0 decode, page, skip, name \"RPT\"",
       12,
       "12\t146.760+\tP\tD\tS\t\t"},
      {{"12", "--tx=146.16", "--page", "TRIGGER", "--skip", "off", "--mask",
        "on", "--name", "ab", "--comment", "hill top"},
       "Channel 12: 146.760 split 146.160, tone 88.5 encode, trigger page, "
       "mask, name \"AB\", comment \"hill top\"",
       12,
       "12\t146.760\xC2\xB1\tTP\tE\t\tM\t"},
      // An empty band-edge channel, named by its label in any case.
      {{"u1", "--rx", "144.5", "--tone", "88.50"},
       "Channel U1: 144.500 simplex, tone 88.5",
       149,
       "U1\t144.500\t\t\t\t\t"},
      {{"12", "--clear"}, "Channel 12: empty", 12, "12"},
      {{"2", "--rx", "446.0", "--allow-any-frequency"},
       "Channel 2: 446.000 simplex, tone 67.0",
       2,
       "2\t446.000\t\t\t\t\t"},
      // A comma is the decimal point, as in the editors.
      {{"2", "--rx", "146,52", "--tx", "147,1"},
       "Channel 2: 146.520 split 147.100, tone 67.0",
       2,
       "2\t146.520\xC2\xB1\t\t\t\t\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    WriteBytes(file_, Bytes(Fixture()));
    std::vector<std::string> args = {"edit", file_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Memtrel(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.printed + "\n");
    const RadioDocument saved = Saved();
    EXPECT_EQ(FormatChannelListLine(saved, c.channel), c.list_line);
    EXPECT_EQ(FormatChannelListLine(saved, 1),
              FormatChannelListLine(Fixture(), 1));
    ExpectSummaryRebuilt(saved);
  }
}

TEST_F(MemtrelEditTest, EditReachesTheVfosAndTheCallChannel) {
  Outcome run = Memtrel({"edit", file_, "VFO-B", "--rx", "145.5", "--offset",
                         "minus", "--tone", "123.0", "--encode", "on"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "VFO B: 145.500 minus, tone 123.0 encode\n");
  const RadioDocument saved = Saved();
  const std::uint8_t* vfo_b = saved.data() + kVfoBOffset;
  EXPECT_EQ(GetReceiveKhz(vfo_b), 145500);
  EXPECT_EQ(GetOffsetKind(vfo_b), OffsetKind::kMinus);
  EXPECT_EQ(vfo_b[0], 0x40 | 18);  // encode, tone index of 123.0

  run = Memtrel({"edit", file_, "call", "--rx", "146.0"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(GetReceiveKhz(Saved().data() + kCallChannelOffset), 146000);
}

// A refused value, or arguments that are wrong, leave the file as it was,
// byte for byte, and print no result line.
TEST_F(MemtrelEditTest, RefusedEditsWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string invalid_rx =
      "FT-11 Memtrel: A valid receive frequency is required\n";
  const Case cases[] = {
      {{"12", "--rx", "99.995"}, 1, invalid_rx},
      {{"12", "--rx", "180.005"}, 1, invalid_rx},
      {{"12", "--rx", "59.995", "--allow-any-frequency"}, 1, invalid_rx},
      {{"vfo-a", "--clear"}, 1, invalid_rx},
      // An empty channel needs its receive frequency first.
      {{"20", "--name", "x"}, 1, invalid_rx},
      {{"12", "--tone", "88.6"}, 1, "'88.6' Hz is not a CTCSS tone"},
      {{"12", "--tone", "high"}, 1, "'high' Hz is not a CTCSS tone"},
      {{"151", "--rx", "146.0"}, 1, "no channel 151"},
      {{"1", "--clear"},
       1,
       "FT-11 Memtrel: Memory channel 1 must always be programmed\n"},
      {{"12", "--offset", "sideways"}, 2, "--offset takes simplex"},
      {{"12", "--encode", "yes"}, 2, "--encode takes on or off"},
      {{"12", "--page", "all"}, 2, "--page takes none"},
      {{"12", "--tx", "147.0", "--offset", "plus"}, 2, "exclude each other"},
      {{"12", "--clear", "--rx", "146.0"}, 2, "--clear takes no other"},
      {{"vfo-a", "--skip", "on"}, 2, "belong to memory channels"},
      {{"x9", "--rx", "146.0"}, 2, "'x9' is no channel"},
      // Channel 0 is none; the call channel is named "call".
      {{"0", "--rx", "146.0"}, 1, "no channel 0 (channels 1 to 150)"},
      // A receive text the reader would not read whole is refused, as the
      // editors refuse it; an empty one would empty the channel unseen.
      {{"12", "--rx", "abc"}, 1, "--rx 'abc' is no frequency (146.52,"},
      {{"12", "--rx", "  "}, 1, "--rx '  ' is no frequency: an empty one"},
      {{"12", "--rx", "nan"}, 1, "'nan' is no frequency"},
      {{"12", "--rx", "-146.52"}, 1, "'-146.52' is no frequency"},
      {{"12", "--rx", "."}, 1, "'.' is no frequency"},
      {{"12", "--rx", "\xEF\xBC\x91\xEF\xBC\x94\xEF\xBC\x97"},
       1,
       "is no frequency"},
      {{"12", "--rx", "146.5231e3"}, 1, "'146.5231e3' is no frequency"},
      {{"12", "--rx", "146.0125"}, 1, "'146.0125' is no frequency"},
      {{"12", "--rx", "146.52x"}, 1, "'146.52x' is no frequency"},
      // Zero is a frequency outside the band (--clear empties a channel).
      {{"2", "--rx", "0"}, 1, invalid_rx},
      {{"2", "--rx", "0.0"}, 1, invalid_rx},
      {{"12", "--tx", "147.0q"}, 1, "--tx '147.0q' is no frequency"},
      // A transmit frequency the editor would replace is not stored.
      {{"2", "--tx", "190.0"},
       1,
       "transmit frequency '190.0' is not valid for the FT-11"},
      // Typed texts go into the file as typed: no control characters, no
      // bytes that are not UTF-8, nothing cut.
      {{"12", "--name", "A\nB"}, 2, "--name holds a control character"},
      {{"12", "--comment", "red\x1B[31m"}, 2, "--comment holds a control"},
      {{"12", "--comment", "caf\xE9"}, 2, "--comment holds bytes that are no"},
      {{"12", "--name", "ABCDEFG"}, 2, "--name takes at most 6 characters"},
      {{"12", "--comment", std::string(32, 'c')},
       2,
       "--comment takes at most 31 characters, not 32"},
      // Names and comments are Windows-1252 in the file: a Greek or CJK
      // letter is refused with a word, never stored as something else.
      {{"12", "--name", "\xCE\xB1\xCE\xB2"},
       1,
       "--name refused: \"\xCE\xB1\" cannot be stored"},
      {{"12", "--comment", "Tokyo \xE6\x9D\xB1"},
       1,
       "--comment refused: \"\xE6\x9D\xB1\" cannot be stored"},
  };
  const std::vector<std::uint8_t> before = ReadBytes(file_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args = {"edit", file_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Memtrel(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(file_), before);
  }
}

// Zero is out of every band: typed for a receive frequency it is refused as
// any other frequency outside the band is, never read as an emptied box
// (--clear empties a channel).
TEST_F(MemtrelEditTest, ZeroIsRefusedAsOutOfBand) {
  const std::vector<std::uint8_t> before = ReadBytes(file_);
  for (const std::string channel : {"2", "20", "vfo-a"}) {
    for (const std::string zero : {"0", "0.0", "00", "+0", " 0 MHz", "0k"}) {
      SCOPED_TRACE(channel + " --rx '" + zero + "'");
      const Outcome run = Memtrel({"edit", file_, channel, "--rx", zero});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err,
                "FT-11 Memtrel: A valid receive frequency is required\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(ReadBytes(file_), before);
    }
  }
  const Outcome tx = Memtrel({"edit", file_, "2", "--tx", "0"});
  EXPECT_EQ(tx.status, 1);
  EXPECT_NE(tx.err.find("transmit frequency '0' is not valid"),
            std::string::npos)
      << tx.err;
  EXPECT_EQ(ReadBytes(file_), before);
}

// The file holds one Windows-1252 byte a character; every command shows the
// texts as UTF-8.
TEST_F(MemtrelEditTest, TextsAreOneByteACharacterInTheFile) {
  std::string accents;
  for (int i = 0; i < 31; ++i) accents += "\xC3\xA9";
  const std::string ecole =
      "\xC3\x89"
      "COLE1";
  const Outcome edit = Memtrel({"edit", file_, "5", "--rx", "146.1", "--name",
                                ecole, "--comment", accents});
  ASSERT_EQ(edit.status, 0) << edit.err;
  EXPECT_EQ(edit.err, "");
  const RadioDocument saved = Saved();
  EXPECT_EQ(ReadFixedText(saved, kAlphaOffset + 4 * kAlphaRecordSize,
                          kAlphaRecordSize),
            "\xC9"
            "COLE1");
  EXPECT_EQ(ReadFixedText(saved, kCommentOffset + 4 * kCommentRecordSize,
                          kCommentRecordSize),
            std::string(31, '\xE9'));

  const Outcome info = Memtrel({"info", file_});
  EXPECT_NE(info.out.find(ecole), std::string::npos) << info.out;
  EXPECT_NE(info.out.find(accents), std::string::npos) << info.out;
  const Outcome list = Memtrel({"list", file_});
  EXPECT_NE(list.out.find(accents), std::string::npos) << list.out;
  const std::string csv = folder_.File("out.csv");
  ASSERT_EQ(Memtrel({"export", file_, csv}).status, 0);
  const std::vector<std::uint8_t> bytes = ReadBytes(csv);
  const std::string exported(bytes.begin(), bytes.end());
  EXPECT_NE(exported.find(ecole), std::string::npos) << exported;
  EXPECT_NE(exported.find(accents), std::string::npos) << exported;
}

TEST_F(MemtrelEditTest, FrequencyBandFollowsTheModel) {
  RadioDocument ft41;
  BlankDocument(ft41, RadioModel::kFt41);
  WriteBytes(file_, Bytes(ft41));
  Outcome run = Memtrel({"edit", "--model", "ft41", file_, "1", "--rx", "146"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "FT-41 Memtrel: A valid receive frequency is required\n");
  EXPECT_EQ(ReadBytes(file_), Bytes(ft41));
  run = Memtrel({"edit", "--model", "ft41", file_, "1", "--rx", "470"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Channel 1: 470.000 simplex, tone ", 0), 0u)
      << run.out;
}

// The 9.95 MHz warning is told and the channel is stored all the same.
TEST_F(MemtrelEditTest, WarningsDoNotStopTheEdit) {
  Outcome run = Memtrel({"edit", file_, "2", "--tx", "156.6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "FT-11 Memtrel: Warning: Transmit offset greater than 9.95 Mhz is "
            "not supported by the FT-11/41.\n");
  EXPECT_EQ(run.out, "Channel 2: 146.520 split 156.600, tone 67.0\n");
}

// A command that changes nothing does not rewrite the file: the same inode
// (a save replaces the file by a new one) and the same bytes.
TEST_F(MemtrelEditTest, UnchangedInputLeavesTheFileAlone) {
  const std::vector<std::vector<std::string>> commands = {
      {"edit", file_, "12", "--rx", "146.760", "--tone", "88.5"},
      {"edit", file_, "12"},
      {"edit", file_, "30"},
      {"clear", file_, "30"},
      {"move", file_, "30", "down"},
      {"edit", file_, "12", "--name", "rpt"},
  };
  struct stat before {};
  ASSERT_EQ(::stat(file_.c_str(), &before), 0);
  const std::vector<std::uint8_t> bytes = ReadBytes(file_);
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[2]);
    const Outcome run = Memtrel(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("nchanged"), std::string::npos) << run.out;
    struct stat after {};
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(file_), bytes);
  }
  // A change does replace it.
  EXPECT_EQ(Memtrel({"clear", file_, "12"}).status, 0);
  struct stat after {};
  ASSERT_EQ(::stat(file_.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
}

// The list's buttons: what each command did to which channels, and where the
// list would beep, the reason and status 1 with the file untouched.
TEST_F(MemtrelEditTest, ListCommandsFollowTheListButtons) {
  const RadioDocument fixture = Fixture();
  const auto line = [&fixture](int k) {
    return FormatChannelListLine(fixture, k);
  };
  const auto relabel = [](std::string text, const std::string& label) {
    return label + text.substr(text.find('\t'));
  };
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string printed;  // stdout, or a piece of stderr when refused
    std::vector<std::pair<int, std::string>> lines;  // after the command
  };
  const Case cases[] = {
      {{"move", "2", "up"},
       0,
       "Moved channel 2 up to 1\n",
       {{1, relabel(line(2), "1")}, {2, relabel(line(1), "2")}}},
      {{"move", "146", "DOWN"},
       0,
       "Moved channel 146 down to L1\n",
       {{146, relabel(line(147), "146")}, {147, relabel(line(146), "L1")}}},
      {{"move", "1", "up"}, 1, "channel 1 is the first channel", {}},
      {{"move", "U2", "down"}, 1, "channel U2 is the last channel", {}},
      {{"delete", "2"},
       0,
       "Deleted channel 2\n",
       {{2, "2"},
        {11, relabel(line(12), "11")},
        {12, "12"},
        {146, "146"},
        {147, line(147)}}},
      {{"delete", "L1"}, 1, "not L1", {}},
      {{"clear", "l1"}, 0, "Cleared channel L1\n", {{147, "L1"}}},
      {{"insert", "3", "--yes"},
       0,
       "Inserted a blank channel at 3\n",
       {{3, "3"},
        {13, relabel(line(12), "13")},
        {146, "146"},
        {147, line(147)}}},
      {{"insert", "U1"}, 1, "not at U1", {}},
      {{"clear", "151"}, 1, "no channel 151", {}},
      {{"clear", "vfo-a"}, 2, "'vfo-a' is no memory channel", {}},
      {{"move", "2", "left"}, 2, "up or down", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    WriteBytes(file_, Bytes(fixture));
    std::vector<std::string> args = {c.args[0], file_};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const Outcome run = Memtrel(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out, c.printed);
      const RadioDocument saved = Saved();
      for (const auto& [k, text] : c.lines) {
        EXPECT_EQ(FormatChannelListLine(saved, k), text) << k;
      }
      ExpectSummaryRebuilt(saved);
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(c.printed), std::string::npos) << run.err;
      EXPECT_EQ(ReadBytes(file_), Bytes(fixture));
    }
  }
}

// The list's OK keeps channel 1 programmed whatever the file held: on a file
// whose channel 1 is empty every command of the list, and an edit of a memory
// channel, is refused unless it programs channel 1. A VFO or the call channel
// is edited without the list, and is not held to it.
TEST_F(MemtrelEditTest, ChannelOneStaysRequiredWhenTheFileHadItEmpty) {
  RadioDocument no_channel_one = Fixture();
  ClearChannel(no_channel_one, 1);
  BuildChannelSummary(no_channel_one);
  const std::string required =
      "FT-11 Memtrel: Memory channel 1 must always be programmed\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"move", "3", "up"}, 1, required},
      {{"edit", "5", "--rx", "147.3"}, 1, required},
      {{"edit", "12", "--tone", "100"}, 1, required},
      {{"insert", "5", "--yes"}, 1, required},
      {{"delete", "5"}, 1, required},
      {{"clear", "5"}, 1, required},
      {{"clear", "1"}, 1, required},
      // Programming channel 1 is what the rule asks for.
      {{"edit", "1", "--rx", "146.0"}, 0, ""},
      {{"move", "2", "up"}, 0, ""},
      {{"edit", "vfo-a", "--rx", "145.0"}, 0, ""},
      {{"edit", "call", "--rx", "145.0"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    WriteBytes(file_, Bytes(no_channel_one));
    std::vector<std::string> args = {c.args[0], file_};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    const Outcome run = Memtrel(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, c.err);
    if (c.status != 0) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(ReadBytes(file_), Bytes(no_channel_one));
    } else {
      EXPECT_NE(ReadBytes(file_), Bytes(no_channel_one));
    }
  }
}

// Insert Blank's question: asked when the last ordinary channel is
// programmed (146, or 71 in A/N mode); without --yes its text is printed and
// nothing is written; with an empty last channel there is no question.
TEST_F(MemtrelEditTest, InsertAsksBeforeLosingTheLastOrdinaryChannel) {
  RadioDocument alpha_numeric;
  BlankDocument(alpha_numeric, RadioModel::kFt11);
  alpha_numeric.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
  Program(alpha_numeric, 1, "146.0");
  Program(alpha_numeric, 71, "147.0");
  struct Case {
    RadioDocument doc;
    int asked_for;  // 0: no question
  };
  RadioDocument last_empty = Fixture();
  ClearChannel(last_empty, 146);
  const Case cases[] = {{Fixture(), 146}, {alpha_numeric, 71}, {last_empty, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked_for);
    WriteBytes(file_, Bytes(c.doc));
    const Outcome run = Memtrel({"insert", file_, "5"});
    if (c.asked_for == 0) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, "Inserted a blank channel at 5\n");
      EXPECT_FALSE(IsChannelProgrammed(Saved(), 146));
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("Memory channel " + std::to_string(c.asked_for) +
                                " is active and will be deleted\nProceed?\n",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(ReadBytes(file_), Bytes(c.doc));
  }
}

class MemtrelMergeTest : public MemtrelEditTest {
 protected:
  // A source of this program: 146.52 "Club simplex", 147.3 plus "club
  // repeater", 440.0 (outside the FT-11 band), 145.0 "Hilltop".
  void SetUp() override {
    MemtrelEditTest::SetUp();
    RadioDocument source;
    BlankDocument(source, RadioModel::kFt11);
    PackBcd(source.data() + kRepeaterOffsetOffset, 600, 4);
    Program(source, 1, "146.52", OffsetKind::kSimplex, 8, "Club simplex");
    Program(source, 2, "147.3", OffsetKind::kPlus, 0, "club REPEATER");
    ApplyEditorValues(source, 3, {.receive = "440.0"},
                      {.allow_any_frequency = true});
    Program(source, 4, "145.0", OffsetKind::kSimplex, 0, "Hilltop");
    BuildChannelSummary(source);
    WriteBytes(source_, Bytes(source));
  }

  const std::string source_ = folder_.File("source.rdf");
};

TEST_F(MemtrelMergeTest, MergesTheSelectedChannels) {
  struct Case {
    std::vector<std::string> options;
    std::string printed;
    std::vector<std::pair<int, std::string>> comments;
  };
  const Case cases[] = {
      // The proposed start: the longest free run, 13..145, before 3..11.
      {{},
       "Merged 3 channels into 13..15\n",
       {{13, "Club simplex"}, {14, "club REPEATER"}, {15, "Hilltop"}}},
      {{"--key", "CLUB", "--first", "20"},
       "Merged 2 channels into 20..21\n",
       {{20, "Club simplex"}, {21, "club REPEATER"}, {22, ""}}},
      {{"--ham-only", "--key=top", "--first=40"},
       "Merged 1 channel into 40\n",
       {{40, "Hilltop"}}},
      // Overwrite: programmed channels 146 and L1 are replaced.
      {{"--first", "146", "--overwrite"},
       "Merged 3 channels into 146..L2\n",
       {{146, "Club simplex"}, {147, "club REPEATER"}, {148, "Hilltop"}}},
      {{"--allow-any-frequency", "--first", "60"},
       "Merged 4 channels into 60..63\n",
       {{62, ""}, {63, "Hilltop"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    WriteBytes(file_, Bytes(Fixture()));
    std::vector<std::string> args = {"merge", source_, file_};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome run = Memtrel(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.printed);
    const RadioDocument saved = Saved();
    for (const auto& [k, comment] : c.comments) {
      EXPECT_EQ(GetChannelComment(saved, k), comment) << k;
    }
    ExpectSummaryRebuilt(saved);
  }
  // The merged 146.52 kept its tone.
  const RadioDocument saved = Saved();
  EXPECT_EQ(GetToneIndex(GetChannelRecord(saved, 60)), 8);
}

// The three checks of the dialog's OK and the source's read messages, each
// told once with status 1 and the target untouched.
TEST_F(MemtrelMergeTest, RefusedMergesWriteNothing) {
  const std::string missing = folder_.File("missing.rdf");
  const std::string short_file = folder_.File("short.rdf");
  WriteBytes(short_file, {'R', 'D', 'F', 0, 1, 2});
  struct Case {
    std::string source;
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {source_, {"--first", "150"}, "Illegal Start Channel"},
      {source_, {"--first", "0"}, "Illegal Start Channel"},
      {source_, {"--first", "vfo-a"}, "Illegal Start Channel"},
      {source_, {"--key", "nowhere"}, "No memories selected for merge"},
      {source_,
       {"--first", "U1"},  // free, but only U1 and U2
       "Cannot fit selected memories.\nUse lower start channel, and/or "
       "select overwrite."},
      {source_,
       {"--first", "10"},  // 10 and 11 are free, 12 is not
       "Cannot fit selected memories."},
      {missing, {}, "Cannot open file:\n" + missing},
      {short_file, {}, "Not a radio data file:\n" + short_file},
  };
  const std::vector<std::uint8_t> before = ReadBytes(file_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"merge", c.source, file_};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome run = Memtrel(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("FT-11 Memtrel: " + c.message, 0), 0u) << run.err;
    EXPECT_EQ(ReadBytes(file_), before);
  }
}

}  // namespace
}  // namespace memtrel
