#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "tests/document/test_support.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::vector<std::uint8_t> Bytes(const RadioDocument& doc) {
  return {doc.bytes.begin(), doc.bytes.end()};
}

class MemtrelCliTest : public ::testing::Test {
 protected:
  Outcome Memtrel(const std::vector<std::string>& args) {
    std::string command = Quoted(MEMTREL_CLI_PATH);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    const std::string out = folder_.File("stdout.txt");
    const std::string err = folder_.File("stderr.txt");
    command += " >" + Quoted(out) + " 2>" + Quoted(err);
    const int raw = std::system(command.c_str());
    Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ""};
    const auto text = [](const std::string& path) {
      const std::vector<std::uint8_t> bytes = ReadBytes(path);
      return std::string(bytes.begin(), bytes.end());
    };
    run.out = text(out);
    run.err = text(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return run;
  }

  // The blank document of the model, byte for byte.
  static RadioDocument SavedBlank(RadioModel model) {
    RadioDocument doc;
    BlankDocument(doc, model);
    return doc;
  }

  ScratchFolder folder_;
};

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
  EXPECT_EQ(run.err, "FT-41 Memtrel: Cannot create file:\n" + path + "\n");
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
           "Comment:           Club set\n",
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
  EXPECT_EQ(run.err, "FT-11 Memtrel: Cannot open file:\n" + missing + "\n");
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
      {{"new", "x.rdf", "--model"}, "--model needs a value"},
      {{"info", "a.rdf", "b.rdf"}, "unexpected argument 'b.rdf'"},
      {{"info", "--force", "a.rdf"}, "unknown option '--force'"},
      // A transfer option whose value was left out does not take the next
      // option as its device or file.
      {{"receive", "--port", "--model", "ft41", "x.rdf"},
       "--port needs a value"},
      {{"send", "--port", "/dev/null", "--template", "--model", "ft11",
        "x.rdf"},
       "--template needs a value"},
      {{"receive", "--port", "/dev/null", "--wait-seconds"},
       "--wait-seconds needs a value"},
  };
  for (const Case& c : cases) {
    const Outcome run = Memtrel(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos)
        << c.message << " not in: " << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(folder_.Names().empty()) << "a wrong command wrote a file";
}

TEST_F(MemtrelCliTest, HelpListsTheCommands) {
  for (const char* flag : {"--help", "-h", "help"}) {
    const Outcome run = Memtrel({flag});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("memtrel new [--model ft11|ft41]"),
              std::string::npos);
    EXPECT_NE(run.out.find("memtrel info [--model ft11|ft41] FILE"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace memtrel
