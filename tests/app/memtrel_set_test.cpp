// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel set and the settings and paging memories memtrel info lists: the
// built tool run as a user runs it, its files, its output and its status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "document/settings.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/tx_messages.h"
#include "shell/panel.h"
#include "tests/app/memtrel_run.h"
#include "tests/document/test_support.h"
#include "tests/shell/shell_test_support.h"

namespace memtrel {
namespace {

using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

using Outcome = testing::MemtrelOutcome;

std::vector<std::uint8_t> Bytes(const RadioDocument& doc) {
  return testing::DocumentBytes(doc);
}

// Runs memtrel with args in this process.
Outcome Memtrel(const ScratchFolder& /*folder*/,
                const std::vector<std::string>& args) {
  return testing::RunMemtrelHere(args);
}

// The identity of the file at path: a save replaces it by a new file, so an
// unchanged inode says it was not written.
ino_t Inode(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// An FT-11 document as a save leaves it (channel summary built), with paging
// memories in use and settings off their blank values.
RadioDocument Fixture() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  EXPECT_TRUE(StorePageCodeRow(doc, kPersonalIdEntry, "123", true).accepted());
  EXPECT_TRUE(StorePageCodeRow(doc, 3, "456", true).accepted());
  EXPECT_TRUE(StorePageCodeRow(doc, 5, "555", false).accepted());
  EXPECT_TRUE(StorePageCodeRow(doc, 10, "900", true).accepted());
  EXPECT_TRUE(StoreTxMessageRow(doc, 1, "HELLO").accepted());
  EXPECT_TRUE(StoreTxMessageRow(doc, 10, "QRT").accepted());
  EXPECT_TRUE(StoreAutodialRow(doc, 1, "HOME", "5551234").accepted());
  EXPECT_TRUE(StoreAutodialRow(doc, 10, "", "*12#").accepted());
  EXPECT_EQ(SetPagingOption(doc, "page-alert", "3-rings"),
            SetOptionResult::kStored);
  EXPECT_EQ(SetPagingOption(doc, "answer-back", "on"),
            SetOptionResult::kStored);
  SetTransmitPower(doc, 4);  // Low 2
  SetRepeaterOffset(doc, 5000);
  SetTuneStep(doc, 9);      // beyond the list: shows 50 KHz
  SetBatterySaver(doc, 4);  // shows 1:5
  SetAutoPowerOff(doc, 2);
  SetRadioSwitch(doc, RadioSwitch::kLockDial, true);
  SetRadioSwitch(doc, RadioSwitch::kBeeperToneDtmf, true);
  SetRadioSwitch(doc, RadioSwitch::kResumeScanAfter5s, false);
  SetDocumentComment(doc, "Club set");
  BuildChannelSummary(doc);
  return doc;
}

void ExpectLines(const std::string& out,
                 const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    EXPECT_NE(out.find(line), std::string::npos)
        << "missing: " << line << "\nin:\n"
        << out;
  }
}

class MemtrelSetTest : public ::testing::Test {
 protected:
  // Writes doc as the test's file and returns its path.
  std::string Write(const RadioDocument& doc) {
    WriteBytes(path_, Bytes(doc));
    return path_;
  }
  Outcome Run(std::vector<std::string> args) { return Memtrel(folder_, args); }
  ScratchFolder folder_;
  std::string path_ = folder_.File("radio.rdf");
};

TEST_F(MemtrelSetTest, InfoListsTheSettingsAndPagingMemoriesAsShown) {
  Write(Fixture());
  const Outcome run = Run({"info", path_});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ExpectLines(run.out, {
                           "\nTransmit Power:            Low 2\n",
                           "\nRepeater Offset:           5.000 MHz\n",
                           "\nTune Step:                 50 KHz\n",
                           "\nBattery Saver:             1:5\n",
                           "\nAuto Power Off:            20 minutes\n",
                           "\nComment:                   Club set\n",
                           "\nPL - Push to talk:         off\n",
                           "\nDL - Dial:                 on\n",
                           "\nKeypad Beeper:             DTMF\n",
                           "\nAuto Power Off Alert:      Built In\n",
                           "\nResume scan in 5 seconds:  off\n",
                           "\nDTMF fast playback:        ",
                           "\nMemory A/N display:        off\n",
                           "\nPersonal ID:               123\n",
                           "\n2\n3    456   yes\n4\n5    555   -\n",
                           "\n9\n0    900   yes\n",
                           "Mem  Message\n1    HELLO\n2\n",
                           "\n10   QRT\n",
                           "\nPage Alert:                3 Rings\n",
                           "\nAnswer back:               on\n",
                           "\nOne Touch paging:          off\n",
                           "Mem  Name    Number\n1    HOME    555-1234\n2\n",
                           "\n0            *12#\n",
                       });
}

// The settings info lists are the panel's own captions: the panel on the
// scripted platform shows the same document, control by control.
class InfoAgreesWithPanelTest : public shell_tests::ShellTest {};

TEST_F(InfoAgreesWithPanelTest, EverySettingLineIsWhatThePanelShows) {
  ScratchFolder folder;
  const std::string path = folder.File("radio.rdf");
  for (std::uint8_t power : {0, 2, 8, 9}) {
    for (int saver : {0, 3, 5, 15}) {
      RadioDocument doc = Fixture();
      SetTransmitPower(doc, power);
      SetBatterySaver(doc, saver);
      SetTuneStep(doc, saver % 7);
      SetAutoPowerOff(doc, saver % 4);
      SetRepeaterOffset(doc, saver * 100);
      WriteBytes(path, Bytes(doc));
      const Outcome run = Memtrel(folder, {"info", path});
      ASSERT_EQ(run.status, 0) << run.err;

      app_.document = doc;
      ShowPanelSettings(app_);
      const auto list = [&](int id) {
        return panel_->ListItemText(id, panel_->ListSelection(id));
      };
      const auto line = [](std::string label, const std::string& value) {
        label += ":";
        label.resize(27, ' ');
        return "\n" + label + value + "\n";
      };
      const auto check = [](bool on) { return on ? "on" : "off"; };
      std::vector<std::string> lines = {
          line("Transmit Power", list(kPanelPower)),
          line("Repeater Offset", panel_->GetText(kPanelRepeaterOffset)),
          line("Tune Step", list(kPanelTuneStep)),
          line("Battery Saver", list(kPanelBatterySaver)),
          line("Auto Power Off", list(kPanelAutoPowerOff)),
          line("Comment", panel_->GetText(kPanelComment)),
          line("Keypad Beeper",
               panel_->IsChecked(kPanelBeeperDtmf) ? "DTMF" : "Musical"),
          line("Auto Power Off Alert", panel_->IsChecked(kPanelAlertDtmfMem0)
                                           ? "DTMF Mem 0"
                                           : "Built In"),
      };
      for (const auto& [id, label] : std::vector<std::pair<int, std::string>>{
               {kPanelLockPtt, "PL - Push to talk"},
               {kPanelLockDial, "DL - Dial"},
               {kPanelBeeperOn, "Keypad Beeper On"},
               {kPanelResumeScan, "Resume scan in 5 seconds"},
               {kPanelDtmfFast, "DTMF fast playback"},
               {kPanelAlphaNumeric, "Memory A/N display"}}) {
        lines.push_back(line(label, check(panel_->IsChecked(id))));
      }
      SCOPED_TRACE("power " + std::to_string(power) + ", saver " +
                   std::to_string(saver));
      ExpectLines(run.out, lines);
    }
  }
}

// Texts from the file reach the terminal without any control character, C1
// ones included, while letters beyond ASCII stay whole.
TEST_F(MemtrelSetTest, InfoShowsNoControlCharacters) {
  struct Case {
    std::string stored;
    std::string shown;
  };
  // The file's bytes are Windows-1252; the terminal gets UTF-8.
  const Case cases[] = {
      {"a\x1b[2Jb", "a?[2Jb"},
      {"x\x7fy", "x?y"},
      // 0x9B and 0x85 are "›" and "…" in Windows-1252, no controls.
      {"x\x9b"
       "31my",
       "x\xe2\x80\xba"
       "31my"},
      {"\x85", "\xe2\x80\xa6"},
      // The unassigned bytes are the C1 controls U+0081 and U+008D.
      {"\x81\x8d", "??"},
      {"caf\xe9", "caf\xc3\xa9"},
      {"5 \x80", "5 \xe2\x82\xac"},
      {"a\x97z", "a\xe2\x80\x94z"},
      {"\xa0\xc0", "\xc2\xa0\xc3\x80"},  // no-break space, À
  };
  for (const Case& c : cases) {
    RadioDocument doc = Fixture();
    WriteFixedText(doc, kDocumentCommentOffset, kDocumentCommentSize, c.stored);
    WriteFixedText(doc, kCommentOffset, kCommentRecordSize, c.stored);
    Write(doc);
    const Outcome run = Run({"info", path_});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\nComment:                   " + c.shown + "\n"),
              std::string::npos)
        << c.shown << " in:\n"
        << run.out;
    EXPECT_NE(run.out.find("  " + c.shown + "\n"), std::string::npos)
        << "channel comment " << c.shown;
    for (const char control : {'\x1b', '\x7f', '\x81', '\x8d', '\x9b'}) {
      EXPECT_EQ(run.out.find(control), std::string::npos) << run.out;
    }
  }
}

// Each key stores its row through the dialogs' functions, saves the file and
// says what the document now holds.
TEST_F(MemtrelSetTest, EachKeyStoresItsRowAndSaves) {
  struct Case {
    std::vector<std::string> args;  // after FILE
    std::string line;
    std::function<void(RadioDocument&)> expected;
  };
  const Case cases[] = {
      {{"page-code", "3", "789", "--decode", "off"},
       "Page code 3: 789, decode off",
       [](RadioDocument& doc) {
         PutPageCode(doc, 3, "789");
         SetPageCodeDecode(doc, 3, false);
       }},
      // Without --decode the stored flag stays, also on memory 0 (10).
      {{"page-code", "0", "111"},
       "Page code 0: 111, decode on",
       [](RadioDocument& doc) { PutPageCode(doc, 10, "111"); }},
      {{"page-code", "5", "222"},
       "Page code 5: 222, decode off",
       [](RadioDocument& doc) { PutPageCode(doc, 5, "222"); }},
      {{"--decode=on", "page-code", "7", "070"},
       "Page code 7: 070, decode on",
       [](RadioDocument& doc) {
         PutPageCode(doc, 7, "070");
         SetPageCodePresent(doc, 7, true);
         SetPageCodeDecode(doc, 7, true);
       }},
      {{"page-code", "3", ""},
       "Page code 3: not in use",
       [](RadioDocument& doc) {
         PutPageCode(doc, 3, "");
         SetPageCodePresent(doc, 3, false);
       }},
      {{"personal-id", "987"},
       "Personal ID: 987",
       [](RadioDocument& doc) { PutPageCode(doc, kPersonalIdEntry, "987"); }},
      // Upper case, as the dialog's edit takes it.
      {{"tx-message", "2", "hi the"},
       "TX message 2: HI THE",
       [](RadioDocument& doc) {
         PutTxMessage(doc, 2, "HI THE");
         SetTxMessagePresent(doc, 2, true);
       }},
      {{"tx-message", "10", " "},
       "TX message 10: not in use",
       [](RadioDocument& doc) {
         PutTxMessage(doc, 10, "");
         SetTxMessagePresent(doc, 10, false);
       }},
      // Without --name the memory keeps its name.
      {{"autodial", "1", "1-800-555-0199"},
       "Autodial 1: 1-800-555-0199, name HOME",
       [](RadioDocument& doc) { PutAutodialNumber(doc, 1, "18005550199"); }},
      {{"autodial", "4", "*9#", "--name", "bob"},
       "Autodial 4: *9#, name BOB",
       [](RadioDocument& doc) {
         PutAutodialNumber(doc, 4, "E9F");
         PutAutodialName(doc, 4, "BOB");
         SetAutodialNumberPresent(doc, 4, true);
         SetAutodialNamePresent(doc, 4, true);
       }},
      {{"autodial", "1", "5551234", "--name", " "},
       "Autodial 1: 555-1234",
       [](RadioDocument& doc) {
         PutAutodialName(doc, 1, "");
         SetAutodialNamePresent(doc, 1, false);
       }},
      {{"paging-option", "Page-Alert", "5-RINGS"},
       "Page Alert: 5 Rings",
       [](RadioDocument& doc) {
         doc.bytes[kPageAlertOffset] = static_cast<std::uint8_t>(
             (doc.bytes[kPageAlertOffset] & 0x0F) | 0x80);
       }},
      {{"paging-option", "rx-message-memory", "do-not-store-when-full"},
       "RX Message Memory: Do not store when full",
       [](RadioDocument& doc) { doc.bytes[kPagingFlagsOffset] |= 0x01; }},
      // High keeps the low level the radio returns to (Low 2: 4 | 1).
      {{"setting", "transmit-power", "high"},
       "Transmit Power: High",
       [](RadioDocument& doc) { SetTransmitPower(doc, 5); }},
      {{"setting", "transmit-power", "Low 3"},
       "Transmit Power: Low 3",
       [](RadioDocument& doc) { SetTransmitPower(doc, 8); }},
      {{"setting", "repeater-offset", "625"},
       "Repeater Offset: 650 KHz",
       [](RadioDocument& doc) { SetRepeaterOffset(doc, 650); }},
      {{"setting", "repeater-offset", "0.6"},
       "Repeater Offset: 600 KHz",
       [](RadioDocument& doc) { SetRepeaterOffset(doc, 600); }},
      {{"setting", "tune-step", "12.5"},
       "Tune Step: 12.5 KHz",
       [](RadioDocument& doc) { SetTuneStep(doc, 2); }},
      {{"setting", "battery-saver", "auto"},
       "Battery Saver: Automatic",
       [](RadioDocument& doc) { SetBatterySaver(doc, 15); }},
      {{"setting", "auto-power-off", "30 minutes"},
       "Auto Power Off: 30 minutes",
       [](RadioDocument& doc) { SetAutoPowerOff(doc, 3); }},
      {{"setting", "lock-ptt", "on"},
       "PL - Push to talk: on",
       [](RadioDocument& doc) { doc.bytes[1986] |= 0x08; }},
      // Stored inverted: checked is the bit clear.
      {{"setting", "resume-scan", "on"},
       "Resume scan in 5 seconds: on",
       [](RadioDocument& doc) { doc.bytes[1993] &= 0xBF; }},
      {{"setting", "beeper-tone", "musical"},
       "Keypad Beeper: Musical",
       [](RadioDocument& doc) { doc.bytes[1981] &= 0xEF; }},
      {{"setting", "comment", "Club \xc3\xa9t\xc3\xa9"},
       "Comment: Club \xc3\xa9t\xc3\xa9",
       [](RadioDocument& doc) {
         SetDocumentComment(doc, "Club \xc3\xa9t\xc3\xa9");
       }},
      // 78 letters and an é: 79 characters, one byte each in the file.
      {{"setting", "comment", std::string(78, 'a') + "\xc3\xa9"},
       "Comment: " + std::string(78, 'a') + "\xc3\xa9",
       [](RadioDocument& doc) {
         WriteFixedText(doc, kDocumentCommentOffset, kDocumentCommentSize,
                        std::string(78, 'a') + "\xe9");
       }},
      {{"setting", "alpha-numeric", "on"},
       "Memory A/N display: on",
       [](RadioDocument& doc) {
         ASSERT_EQ(SwitchAlphaNumericMode(doc),
                   AlphaNumericSwitch::kSwitchedOn);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Write(Fixture());
    std::vector<std::string> args = {"set", path_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.line + " (saved to " + path_ + ")\n");
    RadioDocument expected = Fixture();
    c.expected(expected);
    BuildChannelSummary(expected);
    EXPECT_EQ(ReadBytes(path_), Bytes(expected));
  }
}

// set of a paging row is its dialog's OK with that one row changed: the
// dialog stores every control as it shows it, so rows the file holds in a
// form the dialog shows otherwise are stored as shown beside the change, and
// a row the dialog would refuse refuses the command.
TEST_F(MemtrelSetTest, PagingRowsAreStoredAsTheirDialogsOkStoresThem) {
  struct Case {
    std::string what;
    std::function<void(RadioDocument&)> file;  // made of the fixture
    std::vector<std::string> args;             // after FILE
    int status;
    std::string err;  // a piece of it
    // The bytes that differ from the file afterwards: offset, value.
    std::vector<std::pair<std::size_t, std::uint8_t>> changed;
  };
  const Case cases[] = {
      {"a two-bit Page Alert nibble is stored as the choice it shows",
       [](RadioDocument& doc) {
         doc.bytes[kPageAlertOffset] = 0x5A;  // 0x5: shown "3 Rings"
       },
       {"paging-option", "answer-back", "off"},
       0,
       "",
       // Answer back (0x02 of 0x12) cleared, and the nibble made 0x4 beside
       // it; the low nibble kept.
       {{kPagingFlagsOffset, 0x10}, {kPageAlertOffset, 0x4A}}},
      {"a blank message in use is shown empty and stored so",
       [](RadioDocument& doc) {
         PutTxMessage(doc, 2, "");
         SetTxMessagePresent(doc, 2, true);  // map byte 2000: 0x80 | 0x40
       },
       {"tx-message", "1", "bye"},
       0,
       "",
       // Message 2's bit dropped from the map; message 1 "HELLO" (4E 3E 5F
       // 5F 6F) becomes "BYE": keys 2E 9F 3E and the filler.
       {{kTxMessagePresentMapOffset, 0x80},
        {kTxMessageTableOffset, 0x2E},
        {kTxMessageTableOffset + 1, 0x9F},
        {kTxMessageTableOffset + 2, 0x3E},
        {kTxMessageTableOffset + 3, 0xCC},
        {kTxMessageTableOffset + 4, 0xCC}}},
      {"a row the dialog refuses as the file holds it",
       [](RadioDocument& doc) {
         doc.bytes[kPageCodeTableOffset + 2 * 3] = 0xB1;  // memory 4: ";1?"
         SetPageCodePresent(doc, 4, true);
       },
       {"page-code", "3", "111"},
       1,
       "memtrel set: the dialog refuses page code 4 as the file holds it; "
       "nothing was changed\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioDocument file = Fixture();
    c.file(file);
    Write(file);
    std::vector<std::string> args = {"set", path_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    const std::vector<std::uint8_t> saved = ReadBytes(path_);
    ASSERT_EQ(saved.size(), file.bytes.size());
    std::vector<std::pair<std::size_t, std::uint8_t>> changed;
    for (std::size_t i = 0; i < saved.size(); ++i) {
      if (saved[i] != file.bytes[i]) changed.emplace_back(i, saved[i]);
    }
    EXPECT_EQ(changed, c.changed);
  }
}

// A refused value tells the dialog's message, exits 1 and leaves the file as
// it was.
TEST_F(MemtrelSetTest, RefusedValuesLeaveTheFileAlone) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  RadioDocument crowded = Fixture();
  SetChannelProgrammed(crowded, 100, true);
  BuildChannelSummary(crowded);
  const Case cases[] = {
      {{"page-code", "3", "12"},
       "Input Error: Code Memory must be three digits\n"},
      {{"page-code", "3", "12a"},
       "Input Error: Code Memory must be three digits\n"},
      // 11 belongs to the radio, 12 is the personal ID: neither is a memory.
      {{"page-code", "11", "123"}, "Input Error: No such memory\n"},
      {{"page-code", "12", "123"}, "Input Error: No such memory\n"},
      {{"personal-id", ""},
       "Input Error: Personal ID cannot be blank\nPlease enter three "
       "digits\n"},
      {{"personal-id", "1234"},
       "Input Error: Code Memory must be three digits\n"},
      {{"tx-message", "11", "HI"}, "Input Error: No such memory\n"},
      {{"autodial", "2", "1234567890123456"},
       "Input Error: Too many digits in phone number\nPlease limit to 15 "
       "digits\n"},
      {{"autodial", "2", "12G4"},
       "Input Error: Invalid digit in number\nPlease use 0-9, A-F, # or *\n"},
      {{"paging-option", "page-alert", "2-rings"},
       "memtrel set: unknown value '2-rings' for page-alert; use "
       "off|1-ring|3-rings|5-rings\n"},
      {{"paging-option", "ring-tone", "on"},
       "memtrel set: unknown paging option 'ring-tone'; the paging options "
       "are: one-touch-paging, long-page-tx-delay, rx-message-memory, "
       "message-receive-enable, automatic-message-display, answer-back, "
       "page-alert\n"},
      {{"setting", "tune-step", "7"},
       "memtrel set: unknown value '7' for tune-step; use "
       "5|10|12.5|15|20|25|50\n"},
      {{"setting", "lock-ptt", "yes"},
       "memtrel set: unknown value 'yes' for lock-ptt; use off|on\n"},
      // The file holds the comment in Windows-1252.
      {{"setting", "comment", "Club \xce\xb1"},
       "memtrel set: comment refused: \"\xce\xb1\" cannot be stored: radio "
       "data files hold Windows-1252 texts\n"},
      {{"setting", "comment", "\xe6\x9d\xb1\xe4\xba\xac"},
       "memtrel set: comment refused: \"\xe6\x9d\xb1\" cannot be stored: "
       "radio data files hold Windows-1252 texts\n"},
      {{"setting", "volume", "5"},
       "memtrel set: unknown setting 'volume'; the settings are: "
       "transmit-power, repeater-offset, tune-step, battery-saver, "
       "auto-power-off, comment, lock-ptt, lock-keypad, lock-dial, "
       "lock-volume, keypad-beeper, beeper-tone, power-off-alert, "
       "auto-repeater-shift, memory-only, general-coverage, dial-volume, "
       "tx-save, keypad-autodial, resume-scan, lamp-on-adapter, "
       "dtmf-fast-playback, dtmf-musical-playback, alpha-numeric\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    Write(Fixture());
    const ino_t inode = Inode(path_);
    std::vector<std::string> args = {"set", path_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(path_), Bytes(Fixture()));
    EXPECT_EQ(Inode(path_), inode);
  }

  // A/N mode with channel 100 programmed: the panel's refusal.
  Write(crowded);
  const Outcome run = Run({"set", path_, "setting", "alpha-numeric", "on"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Toggle A/N Mode: Alpha/Numeric mode limited to 71 memories.\n"
            "Move or clear Memory Channels 72 to 146 first.\n");
  EXPECT_EQ(ReadBytes(path_), Bytes(crowded));

  // A file that fails its checks is told as info tells it.
  WriteBytes(path_, {1, 2, 3});
  const Outcome bad = Run({"set", path_, "personal-id", "123"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "FT-11 Memtrel: Not a radio data file:\n" + path_ + "\n");
  EXPECT_EQ(ReadBytes(path_), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A value the document already holds writes nothing, even where the typed
// form differs from the stored one.
TEST_F(MemtrelSetTest, NoChangeLeavesTheFileUntouched) {
  const std::vector<std::vector<std::string>> cases = {
      {"page-code", "3", "456"},
      {"page-code", "3", "456", "--decode", "on"},
      {"page-code", "4", ""},  // never used: nothing to clear
      {"personal-id", "123"},
      {"tx-message", "1", "hello"},
      {"autodial", "1", "555 1234"},
      {"paging-option", "answer-back", "on"},
      {"setting", "transmit-power", "low2"},
      {"setting", "repeater-offset", "5"},
      {"setting", "lock-dial", "on"},
      {"setting", "comment", "Club set"},
      {"setting", "alpha-numeric", "off"},
  };
  for (const std::vector<std::string>& c : cases) {
    SCOPED_TRACE(c[0] + " " + c[1]);
    Write(Fixture());
    const ino_t inode = Inode(path_);
    std::vector<std::string> args = {"set", path_};
    args.insert(args.end(), c.begin(), c.end());
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" (already so; " + path_ + " not written)\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(Inode(path_), inode);
    EXPECT_EQ(ReadBytes(path_), Bytes(Fixture()));
  }
}

TEST_F(MemtrelSetTest, WrongArgumentsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;  // after FILE
    const char* message;
  };
  const Case cases[] = {
      {{}, "missing KEY"},
      {{"page-code"}, "missing VALUE..."},
      {{"volume", "5"}, "unknown key 'volume'"},
      {{"page-code", "3"}, "page-code takes N CODE [--decode on|off]"},
      {{"personal-id", "123", "456"}, "personal-id takes CODE"},
      {{"page-code", "x", "123"}, "'x' is no memory number"},
      {{"tx-message", "-1", "HI"}, "unknown option '-1'"},
      {{"page-code", "3", "123", "--decode", "yes"},
       "--decode takes on or off"},
      {{"tx-message", "3", "HI", "--decode", "on"},
       "--decode goes with page-code only"},
      {{"page-code", "3", "123", "--name", "X"},
       "--name goes with autodial only"},
      // Typed texts go into the file as typed.
      {{"tx-message", "3", "A\nB"},
       "tx-message VALUE holds a control character"},
      {{"setting", "comment", "red\x1B[31m"},
       "setting VALUE holds a control character"},
      {{"tx-message", "3", "caf\xE9"},
       "tx-message VALUE holds bytes that are no UTF-8 text"},
      {{"autodial", "2", "555", "--name", "A\tB"},
       "--name holds a control character"},
      // A message longer than the radio's six characters is refused, not
      // cut; letters are counted, not bytes.
      {{"tx-message", "3", "hi there"},
       "tx-message TEXT takes at most 6 characters, not 8 ('hi there')"},
      {{"tx-message", "3", "\xC3\xA9t\xC3\xA9 \xC3\xA0 X"},
       "tx-message TEXT takes at most 6 characters, not 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Write(Fixture());
    std::vector<std::string> args = {"set", path_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: memtrel set "), std::string::npos);
    EXPECT_EQ(ReadBytes(path_), Bytes(Fixture()));
  }
}

// --help lists every key, and every paging option with every value the
// paging code takes, so that the help cannot fall behind it.
TEST_F(MemtrelSetTest, HelpListsEveryKeyAndValue) {
  const Outcome run = Run({"set", "--help"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = {
      "usage: memtrel set [--model ft11|ft41] [--decode on|off] [--name TEXT] "
      "FILE KEY VALUE...\n",
      "\n  page-code N CODE [--decode on|off]\n",
      "\n  personal-id CODE\n",
      "\n  tx-message N TEXT\n",
      "\n  autodial N NUMBER [--name TEXT]\n",
      "\n    transmit-power low1|low2|low3|high\n",
      "\n    tune-step 5|10|12.5|15|20|25|50\n",
      "\n    alpha-numeric off|on\n",
      "\n    comment TEXT\n",
  };
  for (const PagingOptionInfo& option : PagingOptionList()) {
    std::string line = "\n    " + std::string(option.name) + " ";
    for (const PagingOptionValue& value : option.values) {
      line += std::string(value.name) + "|";
    }
    line.back() = '\n';
    lines.push_back(line);
  }
  ExpectLines(run.out, lines);
}

}  // namespace
}  // namespace memtrel
