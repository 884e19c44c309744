// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "document/text.h"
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

class MemtrelCliTest : public ::testing::Test {
 protected:
  Outcome Memtrel(const std::vector<std::string>& args) {
    return testing::RunMemtrelHere(args);
  }

  // The blank document of the model as a save writes it, byte for byte: its
  // channel summary lists channel 1, so the file is a merge source like any
  // other the program writes.
  static RadioDocument SavedBlank(RadioModel model) {
    RadioDocument doc;
    BlankDocument(doc, model);
    BuildChannelSummary(doc);
    return doc;
  }

  ScratchFolder folder_;
};

// The built program runs the same commands on its standard output and
// error, with their exit statuses: a success, a refusal and a usage error.
TEST_F(MemtrelCliTest, TheProgramRunsTheCommandsOnItsStandardStreams) {
  const std::string path = folder_.File("new.rdf");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // a piece of standard output
    std::string err;  // a piece of standard error
  };
  const Case cases[] = {
      {{"new", "--model", "ft41", path}, 0, "", ""},
      {{"edit", "--model", "ft41", path, "5", "--rx", "446.5"},
       0,
       "Channel 5: 446.500 simplex",
       ""},
      {{"edit", "--model", "ft41", path, "5", "--rx", "446.5231e3"},
       1,
       "",
       "--rx '446.5231e3' is no frequency"},
      {{"info", path, "extra"}, 2, "", "unexpected argument 'extra'"},
      {{"--version"}, 0, "memtrel " MEMTREL_VERSION "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome run = testing::RunMemtrel(MEMTREL_CLI_PATH, folder_, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  RadioDocument saved;
  ASSERT_EQ(bytes.size(), saved.bytes.size());
  std::copy(bytes.begin(), bytes.end(), saved.bytes.begin());
  EXPECT_EQ(GetReceiveKhz(GetChannelRecord(saved, 5)), 446500);
}

// print hands its process over to memtrel-print, which writes to the real
// standard streams: run on other streams it refuses, and this process goes
// on.
TEST_F(MemtrelCliTest, PrintRunsOnlyAsTheProgram) {
  const std::string file = folder_.File("mine.rdf");
  WriteBytes(file, Bytes(SavedBlank(RadioModel::kFt11)));
  const Outcome run =
      Memtrel({"print", "--pdf", folder_.File("list.pdf"), file});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "memtrel print: runs only as the memtrel program\n");
  EXPECT_EQ(folder_.Names(), std::vector<std::string>{"mine.rdf"});
}

TEST_F(MemtrelCliTest, NewWritesTheBlankDocumentOfTheModel) {
  struct Case {
    std::vector<std::string> args;
    RadioModel model;
  };
  const std::string path = folder_.File("new.rdf");
  const Case cases[] = {
      {{"new", "--model", "ft41", path}, RadioModel::kFt41},
      {{"new", path}, RadioModel::kFt11},
      {{"new", path, "--model=FT41"}, RadioModel::kFt41},
  };
  for (const Case& c : cases) {
    std::remove(path.c_str());
    const Outcome run = Memtrel(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(path), Bytes(SavedBlank(c.model)));
  }
}

TEST_F(MemtrelCliTest, NewDoesNotReplaceAFileUnlessForced) {
  const std::string path = folder_.File("mine.rdf");
  WriteBytes(path, {1, 2, 3});
  Outcome run = Memtrel({"new", path});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("already exists"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));

  run = Memtrel({"new", "--force", path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(path), Bytes(SavedBlank(RadioModel::kFt11)));
}

TEST_F(MemtrelCliTest, NewReportsAFileThatCannotBeCreated) {
  const std::string path = folder_.File("missing/x.rdf");
  const Outcome run = Memtrel({"new", "--model", "ft41", path});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "FT-41 Memtrel: Cannot create file:\n" + path +
                         "\nNo such file or directory\n");
}

TEST_F(MemtrelCliTest, InfoListsHeaderAndProgrammedChannels) {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  SetDocumentComment(doc, "Club set");
  PackBcd(doc.data() + kRepeaterOffsetOffset, 600, 4);
  std::uint8_t* record = GetChannelRecord(doc, 7);
  record[0] = 0x40 | 8;  // 88.5 Hz, encode
  PackBcd(record + 2, 146520, 6);
  record[8] = kOffsetMinusBit;
  record[9] = 0x20;  // trigger page
  SetChannelProgrammed(doc, 7, true);
  SetChannelVisible(doc, 7, true);  // scanned bit clear: skipped
  SetChannelAlphaText(doc, 7, "HOME");
  SetChannelComment(doc, 7, "club repeater");
  record = GetChannelRecord(doc, 150);
  record[0] = 0x80 | 45;  // no tone, decode
  PackBcd(record + 2, 147000, 6);
  PackBcd(record + 5, 144600, 6);
  record[8] = kOffsetTxFrequencyBit;
  record[9] = 0;
  SetChannelProgrammed(doc, 150, true);
  SetChannelScanned(doc, 150, true);
  const std::string path = folder_.File("info.rdf");
  WriteBytes(path, Bytes(doc));

  const Outcome run = Memtrel({"info", path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* line : {
           "Model tag:         FT11\n",
           "Model text:        Yaesu FT-11\n",
           "Format version:    1\n",
           "Document size:     9882\n",
           "Channel count:     150\n",
           "Record sizes:      summary 12, alpha text 7, comment 32\n",
           "Table offsets:     summary 180, image 1980, alpha text 4032, "
           "comment 5082\n",
           "Comment:                   Club set\n",
           "Channel mode:      150 channels\n",
           "Programmed:        3 of 150 channels\n",
           "Ch     Receive  Transmit  Offset   Tone   Enc  Dec  Skip  Mask  "
           "Page          Alpha   Comment\n",
           "\n1      144.000   144.000  simplex  88.5   -    -    -     -     "
           "none\n",
           "\n7      146.520   145.920  minus    88.5   yes  -    yes   -     "
           "trigger page  HOME    club repeater\n",
           "\nU2     147.000   144.600  split    none   -    yes  -     yes   "
           "none\n",
       }) {
    EXPECT_NE(run.out.find(line), std::string::npos)
        << "missing: " << line << "in:\n"
        << run.out;
  }
}

TEST_F(MemtrelCliTest, InfoShowsAlphaNumericMode) {
  RadioDocument doc = SavedBlank(RadioModel::kFt41);
  doc.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
  const std::string path = folder_.File("an.rdf");
  WriteBytes(path, Bytes(doc));
  const Outcome run = Memtrel({"info", "--model", "ft41", path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Channel mode:      75 channels, A/N mode\n"),
            std::string::npos)
      << run.out;
}

TEST_F(MemtrelCliTest, InfoRejectsEachBadFileWithItsMessage) {
  const std::vector<std::uint8_t> good = Bytes(SavedBlank(RadioModel::kFt11));
  const std::vector<std::uint8_t> other = Bytes(SavedBlank(RadioModel::kFt41));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;  // "%s": the path
  };
  std::vector<std::uint8_t> bad_size = good;
  bad_size[14] = 1;
  const Case cases[] = {
      {"short",
       {good.begin(), good.begin() + 100},
       "Not a radio data file:\n%s"},
      {"other", other, "Radio data file for for different radio:\nYaesu FT-41"},
      {"size", bad_size, "Radio data file has invalid header"},
      {"cut",
       {good.begin(), good.begin() + 5000},
       "Radio data file has invalid format"},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.File(std::string(c.name) + ".rdf");
    WriteBytes(path, c.bytes);
    std::string message = c.message;
    if (const auto at = message.find("%s"); at != std::string::npos) {
      message.replace(at, 2, path);
    }
    const Outcome run = Memtrel({"info", path});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, "FT-11 Memtrel: " + message + "\n") << c.name;
    EXPECT_EQ(run.out, "") << c.name;
  }
  const std::string missing = folder_.File("absent.rdf");
  const Outcome run = Memtrel({"info", missing});
  EXPECT_EQ(run.status, 1);
  // The system's reason on a line of its own, as for a file not created.
  EXPECT_EQ(run.err, "FT-11 Memtrel: Cannot open file:\n" + missing +
                         "\nNo such file or directory\n");
}

// Arguments come back in messages: a control character in one (an escape
// sequence, a bell, a line end) or bytes that are no UTF-8 are shown as '?',
// never sent to the terminal raw.
TEST_F(MemtrelCliTest, MessagesShowArgumentsSafely) {
  const std::string file = folder_.File("mine.rdf");
  ASSERT_EQ(Memtrel({"new", file}).status, 0);
  const std::string odd = "a\x1B[31m\x07\xFF\xC3(b";
  const std::string shown = "a?[31m???(b";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{odd}, 2, "unknown command '" + shown + "'"},
      {{"info", folder_.File(odd)}, 1, folder_.File(shown) + "\n"},
      {{"new", folder_.File(odd + "/x.rdf")}, 1, shown + "/x.rdf\n"},
      {{"edit", file, odd, "--rx", "146.52"}, 2, "'" + shown + "' is no"},
      {{"edit", file, "2", "--rx", odd}, 1, "--rx '" + shown + "' is no"},
      {{"edit", file, "2", "--tone", odd}, 1, "'" + shown + "' Hz is not"},
      {{"move", file, "2", odd}, 2, "up or down, not '" + shown + "'"},
      {{"set", file, odd, "1"}, 2, "unknown key '" + shown + "'"},
      {{"merge", folder_.File(odd), file}, 1, folder_.File(shown)},
      {{"import", file, folder_.File(odd)}, 1, folder_.File(shown)},
      {{"export", file, file, "--model", odd}, 2, "model '" + shown + "'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome run = Memtrel(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(IsUtf8Text(run.err)) << run.err;
    for (char ch : run.err) {
      EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20)
          << run.err;
    }
  }
}

// The header's model text is ASCII in every file the radios' software
// writes: a byte of 0x80 and above is shown as '?', as a control character.
TEST_F(MemtrelCliTest, InfoShowsNoRawBytesOfTheModelText) {
  RadioDocument doc = SavedBlank(RadioModel::kFt11);
  const std::string text = "Yaesu\xE9\x9B\xFF\x1B";
  std::copy(text.begin(), text.end(), doc.data() + kModelTextOffset);
  const std::string path = folder_.File("odd.rdf");
  WriteBytes(path, Bytes(doc));
  const Outcome run = Memtrel({"info", path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Model text:        Yaesu????"), std::string::npos)
      << run.out;
  EXPECT_TRUE(IsUtf8Text(run.out));
}

TEST_F(MemtrelCliTest, WrongArgumentsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "usage: memtrel COMMAND"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"info"}, "memtrel info: missing FILE"},
      {{"new", "--model", "ft99", "x.rdf"}, "unknown model 'ft99'"},
      {{"new", "--model=", "x.rdf"}, "unknown model ''"},
      {{"new", "x.rdf", "--model"}, "--model needs a value"},
      {{"info", "a.rdf", "b.rdf"}, "unexpected argument 'b.rdf'"},
      {{"info", "--force", "a.rdf"}, "unknown option '--force'"},
      {{"new", "--force=yes", "x.rdf"}, "--force takes no value"},
      {{"send", "--wait-seconds", "5", "--port", "/dev/null", "x.rdf"},
       "unknown option '--wait-seconds'"},
      {{"receive", "--template", "t.rdf", "--port", "/dev/null", "x.rdf"},
       "unknown option '--template'"},
      {{"receive", "x.rdf"}, "missing --port DEVICE"},
      {{"send", "--port", "/dev/null"}, "missing FILE"},
      // An option whose value was left out does not take the next option as
      // its device or file.
      {{"receive", "--port", "--model", "ft41", "x.rdf"},
       "--port needs a value"},
      {{"send", "--port", "/dev/null", "--template", "--model", "ft11",
        "x.rdf"},
       "--template needs a value"},
      {{"receive", "--port", "/dev/null", "--wait-seconds"},
       "--wait-seconds needs a value"},
      {{"receive", "--port", "/dev/null", "--wait-seconds", "0", "x.rdf"},
       "--wait-seconds needs a whole number from 1 to 86400, not '0'"},
      {{"receive", "--port", "/dev/null", "--wait-seconds=5s", "x.rdf"},
       "not '5s'"},
      {{"receive", "--port=/dev/null", "--wait-seconds", "86401", "x.rdf"},
       "not '86401'"},
  };
  for (const Case& c : cases) {
    const Outcome run = Memtrel(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos)
        << c.message << " not in: " << run.err;
    if (!c.args.empty() && c.args[0] != "frobnicate") {
      // The usage of the command follows what was wrong.
      EXPECT_NE(run.err.find("usage: memtrel "), std::string::npos) << run.err;
    }
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(folder_.Names().empty()) << "a wrong command wrote a file";
}

// Every command reads "--opt value" and "--opt=value" alike, with the model
// named in any case: the FT-41 file is accepted only when FT-41 was asked
// for, and the transfers get as far as their port.
TEST_F(MemtrelCliTest, EveryCommandTakesBothOptionFormsAndAnyCaseOfModel) {
  const std::string ft41 = folder_.File("ft41.rdf");
  WriteBytes(ft41, Bytes(SavedBlank(RadioModel::kFt41)));
  const std::string none = folder_.File("no-device");
  const std::string got = folder_.File("got.rdf");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"info", "--model", "FT41", ft41}, 0, ""},
      {{"info", "--model=Ft41", ft41}, 0, ""},
      {{"info", "--", ft41}, 1, "different radio"},  // FT-11 by default
      {{"new", "--force", "--model=FT41", ft41}, 0, ""},
      {{"receive", "--port", none, "--model", "FT41", got},
       1,
       none + ": no such device"},
      {{"receive", "--port=" + none, "--model=ft41", "--wait-seconds=3", got},
       1,
       none + ": no such device"},
      {{"send", "--port", none, "--model", "FT41", ft41},
       1,
       none + ": no such device"},
      {{"send", "--model=ft41", "--port=" + none, "--template=" + ft41, ft41},
       1,
       none + ": no such device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome run = Memtrel(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadBytes(got), std::vector<std::uint8_t>{});
}

// A port that cannot be opened is told once, naming the device the user
// typed (not the COM1 it stands for inside the program).
TEST_F(MemtrelCliTest, PortFailureIsToldOnceNamingTheDevice) {
  const std::string file = folder_.File("mine.rdf");
  WriteBytes(file, Bytes(SavedBlank(RadioModel::kFt11)));
  const std::string none = folder_.File("no-device");
  struct Case {
    std::string command;
    std::string device;
    std::string line;
  };
  const Case cases[] = {
      {"receive", none, "memtrel receive: " + none + ": no such device\n"},
      {"send", none, "memtrel send: " + none + ": no such device\n"},
      // A device that is no serial port.
      {"receive", "/dev/null",
       "memtrel receive: /dev/null: Unsupported device.\n"},
      {"send", "/dev/null", "memtrel send: /dev/null: Unsupported device.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.device);
    const std::string target =
        c.command == "receive" ? folder_.File("got.rdf") : file;
    const Outcome run = Memtrel({c.command, "--port", c.device, target});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(ReadBytes(folder_.File("got.rdf")), std::vector<std::uint8_t>{});
}

TEST_F(MemtrelCliTest, HelpListsTheCommands) {
  for (const char* flag : {"--help", "-h", "help"}) {
    const Outcome run = Memtrel({flag});
    EXPECT_EQ(run.status, 0);
    for (const char* usage :
         {"memtrel new [--model ft11|ft41] [--force] FILE\n",
          "memtrel info [--model ft11|ft41] FILE\n",
          "memtrel receive --port DEVICE [--model ft11|ft41] [--wait-seconds "
          "N] [--force] FILE\n",
          "memtrel send --port DEVICE [--model ft11|ft41] [--template T.rdf] "
          "FILE\n"}) {
      EXPECT_NE(run.out.find(usage), std::string::npos) << usage;
    }
  }
}

// Each command's --help (also in the middle of other arguments, even wrong
// ones, and as "memtrel help COMMAND") shows its usage line and one line for
// each of its options, and nothing else happens.
TEST_F(MemtrelCliTest, EachCommandHasItsOwnHelp) {
  struct Case {
    const char* command;
    std::vector<std::string> options;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"new", {"--model ft11|ft41", "--force"}, {"--port"}},
      {"info", {"--model ft11|ft41"}, {"--force", "--port"}},
      {"receive",
       {"--port DEVICE", "--model ft11|ft41", "--wait-seconds N", "--force"},
       {"--template"}},
      {"send",
       {"--port DEVICE", "--model ft11|ft41", "--template T.rdf"},
       {"--force", "--wait-seconds"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string file = folder_.File("x.rdf");
    const std::vector<std::vector<std::string>> asks = {
        {c.command, "--help"},
        {c.command, file, "-h"},
        {c.command, "--bogus-later", "--help"},
        {"help", c.command},
    };
    std::string first;
    for (const auto& ask : asks) {
      const Outcome run = Memtrel(ask);
      // --help ends the reading where it stands: an option after it is not
      // looked at, one before it is.
      if (ask[1] == "--bogus-later") {
        EXPECT_EQ(run.status, 2);
        continue;
      }
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out.rfind(std::string("usage: memtrel ") + c.command, 0),
                0u)
          << run.out;
      for (const std::string& option : c.options) {
        EXPECT_NE(run.out.find("\n  " + option + " "), std::string::npos)
            << option << " not in:\n"
            << run.out;
      }
      for (const std::string& option : c.absent) {
        EXPECT_EQ(run.out.find(option), std::string::npos) << option;
      }
      if (first.empty()) first = run.out;
      EXPECT_EQ(run.out, first);
    }
    EXPECT_TRUE(folder_.Names().empty()) << "--help wrote a file";
  }
}

}  // namespace
}  // namespace memtrel
