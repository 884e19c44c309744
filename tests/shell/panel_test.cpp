// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/panel.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/channels.h"
#include "document/panel_model.h"
#include "document/radio_document.h"
#include "tests/shell/shell_test_support.h"

namespace memtrel::shell_tests {
namespace {

using fakes::FakeDialog;

// Offsets into app_.document.bytes that the tests set and check directly. In the cases below, the
// step byte also changes with the battery saver choice, and the power byte also changes with the
// auto power off choice.
constexpr std::size_t kPowerByte = 1988;
constexpr std::size_t kStepByte = 1989;

// Byte-level helpers on top of ShellTest. Each helper works on app_.document in place, so a test
// can set bytes up before the panel shows them.
class PanelTest : public ShellTest {
 protected:
  // Shows the document and stores it once, so that a test starts from a
  // document the panel agrees with and an unchanged flag.
  void Settle() {
    ShowPanelSettings(app_);
    StorePanelSettings(app_);
    app_.changed = false;
  }
  // Returns a reference, so a test can read or assign any document byte. The offset is not
  // range-checked here.
  std::uint8_t& Byte(std::size_t offset) { return app_.document.bytes[offset]; }
  // Programs channel k with a record whose bytes all hold fill.
  void Program(int k, std::uint8_t fill) {
    // record points into the document, so the fill writes kChannelRecordSize bytes in place.
    // Marking the channel programmed is a separate step that the fill does not do.
    std::uint8_t* record = GetChannelRecord(app_.document, k);
    std::fill(record, record + kChannelRecordSize, fill);
    SetChannelProgrammed(app_.document, k, true);
  }
  // Returns a copy, so later edits to the document leave the returned bytes as they were when the
  // test took them.
  std::vector<std::uint8_t> Record(int k) {
    const std::uint8_t* record = GetChannelRecord(app_.document, k);
    return {record, record + kChannelRecordSize};
  }
};

// Checks the list items and text limits the panel's controls carry after fixture set-up, with no
// test-specific document changes.
TEST_F(PanelTest, InitialisationFillsTheListsAndLimits) {
  FakeDialog& panel = *panel_;
  // Order matters because the tests select by index: for example, index 3 is "High" and index 0 is
  // "Low 1".
  EXPECT_EQ(panel.control(kPanelPower).items,
            (std::vector<std::string>{"Low 1", "Low 2", "Low 3", "High"}));
  EXPECT_EQ(panel.control(kPanelRepeaterOffset).items,
            (std::vector<std::string>{"600 KHz", "1 MHz"}));
  EXPECT_EQ(panel.control(kPanelRepeaterOffset).limit, 20);
  EXPECT_EQ(panel.control(kPanelTuneStep).items,
            (std::vector<std::string>{"5 KHz", "10 KHz", "12.5 KHz", "15 KHz",
                                      "20 KHz", "25 KHz", "50 KHz"}));
  EXPECT_EQ(panel.control(kPanelBatterySaver).items,
            (std::vector<std::string>{"Off", "1:1", "1:2", "1:3", "1:5",
                                      "Automatic"}));
  EXPECT_EQ(panel.control(kPanelAutoPowerOff).items,
            (std::vector<std::string>{"Off", "10 minutes", "20 minutes",
                                      "30 minutes"}));
  // The limit of 79 matches the 79 characters the comment test below expects to be kept.
  EXPECT_EQ(panel.control(kPanelComment).limit, 79);
}

// The controls show what the panel model reads and hand back what the user
// chose: the rules themselves are the model's (panel_model_test.cpp).
TEST_F(PanelTest, ControlsShowTheModelsValuesAndStoreThroughIt) {
  // Each case sets the two bytes, selects list indices and types an offset. It then expects the
  // two bytes after storing and the text the offset box shows afterwards.
  struct Case {
    const char* what;
    std::uint8_t power_byte;
    std::uint8_t step_byte;
    int power, step, saver, power_off;  // chosen in the lists
    const char* offset;                 // typed
    std::uint8_t stored_power_byte;
    std::uint8_t stored_step_byte;
    const char* offset_shown;  // the box after storing
  };
  // Trace of "offset retyped": the document offset starts at 1234 kHz and "1.5" is typed. After
  // storing, the box reads "1.500 MHz", so the box is rewritten from the stored value. In "every
  // list moved", "0.6" likewise comes back as "600 KHz".
  const Case cases[] = {
      {"as shown", 0x23, 0x32, 3, 3, 2, 2, "600 KHz", 0x23, 0x32, "600 KHz"},
      {"High over Low 2", 0x04, 0x00, 3, 0, 0, 0, "600 KHz", 0x05, 0x00,
       "600 KHz"},
      {"every list moved", 0x08, 0x94, 0, 6, 5, 3, "0.6", 0x32, 0x6F,
       "600 KHz"},
      {"offset retyped", 0x02, 0x00, 0, 0, 0, 0, "1.5", 0x02, 0x00,
       "1.500 MHz"},
  };
  // There is no NewDocument between cases. Each case sets the bytes it checks itself, and
  // everything else carries over from the previous case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Byte(kPowerByte) = c.power_byte;
    Byte(kStepByte) = c.step_byte;
    // Resetting the offset to 1234 kHz in every case makes the box read "1.234 MHz" before typing.
    // It also makes every typed offset differ from the stored one.
    Byte(kRepeaterOffsetOffset) = 0x12;  // 1234 kHz
    Byte(kRepeaterOffsetOffset + 1) = 0x34;
    ShowPanelSettings(app_);
    // Expected selections come from ReadPanelValues, so this only checks that the panel mirrors
    // the model, not how the model decodes the bytes.
    const PanelValues shown = ReadPanelValues(app_.document);
    for (const auto& [id, list] :
         {std::pair{kPanelPower, PanelList::kTransmitPower},
          std::pair{kPanelTuneStep, PanelList::kTuneStep},
          std::pair{kPanelBatterySaver, PanelList::kBatterySaver},
          std::pair{kPanelAutoPowerOff, PanelList::kAutoPowerOff}}) {
      // id is streamed so that a failure names the control that disagrees.
      EXPECT_EQ(panel_->ListSelection(id), shown.list(list)) << id;
    }
    EXPECT_EQ(panel_->GetText(kPanelRepeaterOffset), "1.234 MHz");

    panel_->Select(kPanelPower, c.power);
    panel_->Select(kPanelTuneStep, c.step);
    panel_->Select(kPanelBatterySaver, c.saver);
    panel_->Select(kPanelAutoPowerOff, c.power_off);
    panel_->Type(kPanelRepeaterOffset, c.offset);
    // Cleared after showing and typing, so the flag reflects only this store.
    app_.changed = false;
    StorePanelSettings(app_);
    EXPECT_EQ(Byte(kPowerByte), c.stored_power_byte);
    EXPECT_EQ(Byte(kStepByte), c.stored_step_byte);
    EXPECT_EQ(panel_->GetText(kPanelRepeaterOffset), c.offset_shown);
    EXPECT_TRUE(app_.changed);  // the offset changed at least
  }
}

// A different text for the same value leaves both the box and the document untouched. Compare
// "every list moved" above, where the value changed and the box was rewritten.
TEST_F(PanelTest, RepeaterOffsetUnchangedKeepsTheTypedText) {
  Byte(kRepeaterOffsetOffset) = 0x06;
  Byte(kRepeaterOffsetOffset + 1) = 0x00;
  // Settle leaves panel and document in agreement, so the typed text is the only edit.
  Settle();
  EXPECT_EQ(panel_->GetText(kPanelRepeaterOffset), "600 KHz");
  panel_->Type(kPanelRepeaterOffset, "0.6");
  StorePanelSettings(app_);
  EXPECT_EQ(panel_->GetText(kPanelRepeaterOffset), "0.6");
  // Nothing is marked changed because 0.6 MHz equals the stored 600 kHz.
  EXPECT_FALSE(app_.changed);
}

// memtrel receive writes what Get data and Save As write: its panel-free
// round trip must leave every document exactly as showing it in the panel
// and storing it back does, including the settings the panel cannot show.
TEST_F(PanelTest, NormalizingWithoutAPanelMatchesShowingAndStoring) {
  // Each case writes its bytes at one offset of a fresh document; the rest stays as NewDocument
  // leaves it.
  struct Case {
    const char* what;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"already as the panel shows it", kPowerByte, {0x23}},
      {"power nibble 0", kPowerByte, {0x30}},
      {"power nibble 6", kPowerByte, {0x16}},
      {"tune step 9, battery saver 4", kStepByte, {0x94}},
      {"battery saver 7", kStepByte, {0x27}},
      {"offset 625 kHz", kRepeaterOffsetOffset, {0x06, 0x25}},
      {"offset 9990 kHz", kRepeaterOffsetOffset, {0x99, 0x90}},
      {"offset of no decimal digits", kRepeaterOffsetOffset, {0xFA, 0xBC}},
      {"comment of 80 characters", kDocumentCommentOffset,
       std::vector<std::uint8_t>(80, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewDocument(app_);
    std::copy(c.bytes.begin(), c.bytes.end(),
              app_.document.bytes.begin() + c.offset);
    // Normalizing runs on a copy while app_.document goes through show and store. The two results
    // are then compared whole with operator==.
    RadioDocument normalized = app_.document;
    // The flag returned here must match what the panel round trip does to app_.changed.
    const bool normalizing_changed = NormalizePanelSettings(normalized);

    // Reset after NewDocument, so only the store can set the flag.
    app_.changed = false;
    ShowPanelSettings(app_);
    StorePanelSettings(app_);
    EXPECT_TRUE(normalized == app_.document);
    EXPECT_EQ(normalizing_changed, app_.changed);
    // Once normalized, a document stays as it is.
    EXPECT_FALSE(NormalizePanelSettings(normalized));
  }
}

// When no item is selected in any list, storing must write nothing for those lists and report no
// change.
TEST_F(PanelTest, NoListSelectionLeavesTheDocumentAlone) {
  Byte(kPowerByte) = 0x00;  // would become 3 if "High" were stored
  Byte(kStepByte) = 0x74;
  for (int id :
       {kPanelPower, kPanelTuneStep, kPanelBatterySaver, kPanelAutoPowerOff}) {
    // Index -1 leaves the list with no selection.
    panel_->ListSelect(id, -1);
  }
  // The snapshot is taken after deselecting. The next line puts the document's own offset text in
  // the box, so nothing but the empty lists could alter the document.
  const RadioDocument before = app_.document;
  panel_->SetText(kPanelRepeaterOffset,
                  RepeaterOffsetText(GetRepeaterOffsetKhz(app_.document)));
  StorePanelSettings(app_);
  EXPECT_EQ(app_.document, before);
  EXPECT_FALSE(app_.changed);
}

// One check box, the document byte and mask it controls, and whether a checked box means the bit
// is clear (inverted).
struct BitCase {
  int id;
  std::size_t offset;
  std::uint8_t mask;
  bool inverted;
};

// For each box, one click must set exactly its mask in its byte and touch no other byte. A second
// action must restore the document.
TEST_F(PanelTest, EachCheckBoxTogglesItsOwnBitOnly) {
  const BitCase cases[] = {
      {kPanelLockPtt, 1986, 0x08, false},
      {kPanelLockKeypad, 1986, 0x04, false},
      {kPanelLockDial, 1986, 0x02, false},
      {kPanelLockVolume, 1986, 0x01, false},
      {kPanelBeeperOn, 1993, 0x02, true},
      {kPanelBeeperDtmf, 1981, 0x10, false},
      {kPanelAlertDtmfMem0, 1981, 0x40, false},
      {kPanelAutoRepeaterShift, 1980, 0x10, true},
      {kPanelGeneralCoverage, 1994, 0x04, false},
      {kPanelDialVolume, 1993, 0x10, false},
      {kPanelTxSave, 1994, 0x80, false},
      {kPanelKeypadAutodial, 1994, 0x01, false},
      {kPanelResumeScan, 1993, 0x40, true},
      {kPanelLampOnAdapter, 1980, 0x40, false},
      {kPanelDtmfFast, 1981, 0x08, true},
      {kPanelDtmfMusical, 1981, 0x20, false},
  };
  for (const BitCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Zeroing all five bytes the cases use makes the expected byte after the click equal to the
    // mask alone.
    for (std::size_t offset : {1980, 1981, 1986, 1993, 1994}) Byte(offset) = 0;
    Settle();
    // With the bit clear, an inverted box shows checked and a plain one unchecked.
    EXPECT_EQ(panel_->IsChecked(c.id), c.inverted);

    const RadioDocument before = app_.document;
    panel_->Click(c.id);
    StorePanelSettings(app_);
    EXPECT_TRUE(app_.changed);
    // Scans the whole document, so a click that also moves a neighbouring bit or byte fails with
    // that byte's index and value.
    for (std::size_t i = 0; i < kDocumentSize; ++i) {
      // Example: kPanelBeeperOn goes from checked to unchecked, and byte 1993 becomes 0x02 because
      // the box is inverted.
      const std::uint8_t expected = i == c.offset ? c.mask : before.bytes[i];
      if (app_.document.bytes[i] != expected) {
        // int{} makes the value print as a number rather than as a character.
        ADD_FAILURE() << "byte " << i << " is " << int{app_.document.bytes[i]};
      }
    }

    // Reset so the second store is judged on its own.
    app_.changed = false;
    // A second click toggles a check box back; a radio button stays checked
    // and its partner is the one the user clicks.
    int undo = c.id;
    if (c.id == kPanelBeeperDtmf) undo = kPanelBeeperMusical;
    if (c.id == kPanelAlertDtmfMem0) undo = kPanelAlertBuiltIn;
    panel_->Click(undo);
    StorePanelSettings(app_);
    EXPECT_EQ(app_.document, before);
    EXPECT_TRUE(app_.changed);
  }
}

// Both pairs read byte 1981: the beeper pair uses bit 0x10 and the alert pair uses bit 0x40, as
// the check box cases map them. Each pair shows exactly one button checked.
TEST_F(PanelTest, RadioPairsShowTheirBit) {
  Byte(1981) = 0x10;  // beeper tone DTMF, alert built in
  ShowPanelSettings(app_);
  EXPECT_TRUE(panel_->IsChecked(kPanelBeeperDtmf));
  EXPECT_FALSE(panel_->IsChecked(kPanelBeeperMusical));
  EXPECT_TRUE(panel_->IsChecked(kPanelAlertBuiltIn));
  EXPECT_FALSE(panel_->IsChecked(kPanelAlertDtmfMem0));
}

TEST_F(PanelTest, CommentKeepsSeventyNineCharactersAndReadsBackUnchanged) {
  std::string accents;  // 79 characters of two UTF-8 bytes each, as typed
  for (int i = 0; i < 79; ++i) accents += "\xC3\xA9";
  // Per case: the UTF-8 text typed, the text the document returns, and the raw bytes in the
  // comment field.
  const struct {
    const char* name;
    std::string typed;
    std::string stored;
    std::string bytes;  // in the file: Windows-1252, one byte a character
  } cases[] = {
      {"plain", std::string(85, 'x'), std::string(79, 'x'),
       std::string(79, 'x')},
      {"accented", accents + "\xC3\xA9", accents, std::string(79, '\xE9')},
      {"accent after 78 plain", std::string(78, 'x') + "\xC3\xA9",
       std::string(78, 'x') + "\xC3\xA9", std::string(78, 'x') + "\xE9"},
      // A letter Windows-1252 cannot hold is refused where it is typed.
      {"Greek", "a\xCE\xB1z", "az", "az"},
  };
  // NewDocument runs every case, so each comment starts from a fresh document.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewDocument(app_);
    // The limit counts characters, not bytes. Eighty typed "é" are 160 UTF-8 bytes, of which 79
    // characters are kept, each stored as the single byte 0xE9.
    panel_->Type(kPanelComment, c.typed);
    StorePanelSettings(app_);
    EXPECT_EQ(GetDocumentComment(app_.document), c.stored);
    EXPECT_EQ(ReadFixedText(app_.document, kDocumentCommentOffset,
                            kDocumentCommentSize),
              c.bytes);
    // Every case stores text that differs from the fresh document's comment, so the flag must be
    // set.
    EXPECT_TRUE(app_.changed);
    // The box shows what was kept, not what was typed.
    EXPECT_EQ(panel_->GetText(kPanelComment), c.stored);

    // As after saving and opening the file again: nothing is edited, so
    // nothing may count as changed.
    ShowPanelSettings(app_);
    // Cleared after showing, so reading the field back must give the same text or the store would
    // count as a change.
    app_.changed = false;
    StorePanelSettings(app_);
    EXPECT_EQ(GetDocumentComment(app_.document), c.stored);
    EXPECT_FALSE(app_.changed);
  }
}

// Clicking Memory Only must set bit 0x08 of byte 1993 and put the radio in memory mode. If the
// current channel is empty, the only programmed channel, 3, replaces it. The operating record must
// then hold channel 3's bytes.
TEST_F(PanelTest, MemoryOnlyModeMovesTheRadioOffTheVfo) {
  struct Case {
    const char* name;
    std::uint8_t mode;     // byte 2038 before
    int current;           // byte 2042 before
    int expected_current;  // the channel the radio starts on
  };
  const Case cases[] = {
      {"on VFO A, current channel programmed", 0x00, 3, 3},
      {"on VFO A, current channel empty", 0x00, 1, 3},
      {"on the call channel", kCallModeBit, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDocument(app_);
    // With every channel cleared first, channel 3 is the only programmed one. That is why the
    // empty-current case expects 3.
    for (int k = 1; k <= kMaxChannels; ++k) ClearChannel(app_.document, k);
    Program(3, 0x33);
    Byte(kOperatingModeOffset) = c.mode;
    Byte(kVfoSelectOffset) = kVfoABit;
    Byte(kCurrentChannelOffset) = static_cast<std::uint8_t>(c.current);
    // Clears bit 0x08 so the click turns memory-only on rather than off.
    Byte(1993) &= static_cast<std::uint8_t>(~0x08);
    Settle();
    panel_->Click(kPanelMemoryOnly);
    StorePanelSettings(app_);
    EXPECT_EQ(Byte(1993) & 0x08, 0x08);
    // Only kMemoryModeBit may remain of the two bits, so even a document on the call channel ends
    // in memory mode.
    EXPECT_EQ(Byte(kOperatingModeOffset) & (kMemoryModeBit | kCallModeBit),
              kMemoryModeBit);
    EXPECT_EQ(Byte(kCurrentChannelOffset), c.expected_current);
    // Compares the first 10 bytes at kOperatingRecordOffset with channel 3's record, which is all
    // 0x33.
    EXPECT_EQ(std::vector<std::uint8_t>(
                  app_.document.bytes.begin() + kOperatingRecordOffset,
                  app_.document.bytes.begin() + kOperatingRecordOffset + 10),
              Record(3));
  }
}

// Channel 100 lies in the range the message names, so the click is refused. A stop message owned
// by the main window is shown, and the document and flag stay as before.
TEST_F(PanelTest, AlphaNumericModeIsRefusedWhileHighChannelsAreProgrammed) {
  Program(100, 0x10);
  Settle();
  const RadioDocument before = app_.document;
  panel_->Click(kPanelAlphaNumeric);
  ASSERT_EQ(ui_.messages.size(), 1u);
  const auto& message = ui_.messages[0];
  EXPECT_EQ(message.text,
            "Alpha/Numeric mode limited to 71 memories.\nMove or clear Memory "
            "Channels 72 to 146 first.");
  EXPECT_EQ(message.caption, "Toggle A/N Mode");
  EXPECT_EQ(message.icon, platform::Icon::kStop);
  EXPECT_EQ(message.owner, window_);
  // The box auto-checks on click, so false here means the panel unchecked it again after refusing.
  EXPECT_FALSE(panel_->IsChecked(kPanelAlphaNumeric));
  EXPECT_EQ(app_.document, before);
  EXPECT_FALSE(app_.changed);
}

// Channels 1–71 and 147–150 are programmed, each filled with its own number. Turning the mode on
// must bring 147–150 down to 72–75; turning it off must put them back and leave 72–146 empty.
TEST_F(PanelTest, AlphaNumericModeOnAndOffKeepsChannelsAndMovesBandEdges) {
  for (int k = 1; k <= 71; ++k) Program(k, static_cast<std::uint8_t>(k));
  for (int k = 147; k <= 150; ++k) Program(k, static_cast<std::uint8_t>(k));
  SetChannelAlphaText(app_.document, 1, "AB-1");
  SetChannelAlphaText(app_.document, 71, "HOME");
  Settle();

  panel_->Click(kPanelAlphaNumeric);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(app_.changed);
  ASSERT_TRUE(IsAlphaNumericMode(app_.document));
  EXPECT_EQ(GetChannelCount(app_.document), 75);
  for (int k = 72; k <= 75; ++k) {
    EXPECT_TRUE(IsChannelProgrammed(app_.document, k)) << k;
    // Example: channel 72 holds 72 + 75 = 147 in every byte, which is the record that was channel
    // 147.
    EXPECT_EQ(Record(k), std::vector<std::uint8_t>(10, k + 75)) << k;
  }
  // Channel 1's name in the radio's keypad code, channel 2 has none.
  EXPECT_TRUE(HasRadioAlpha(app_.document, 1));
  // The name field starts right after the 10-byte record and is 7 bytes long.
  const std::uint8_t* field = GetChannelRecord(app_.document, 1) + 10;
  EXPECT_EQ(
      std::vector<std::uint8_t>(field, field + 7),
      (std::vector<std::uint8_t>{0x2D, 0x2E, 0x10, 0x1C, 0xCC, 0xCC, 0xCC}));
  EXPECT_FALSE(HasRadioAlpha(app_.document, 2));
  field = GetChannelRecord(app_.document, 2) + 10;
  EXPECT_EQ(std::vector<std::uint8_t>(field, field + 7),
            std::vector<std::uint8_t>(7, 0xCC));
  // Storing the panel now keeps the mode: box and bit agree.
  StorePanelSettings(app_);
  EXPECT_TRUE(IsAlphaNumericMode(app_.document));

  // Reset so the second click's change is seen on its own.
  app_.changed = false;
  panel_->Click(kPanelAlphaNumeric);
  EXPECT_TRUE(app_.changed);
  ASSERT_FALSE(IsAlphaNumericMode(app_.document));
  EXPECT_EQ(GetChannelCount(app_.document), 150);
  for (int k = 1; k <= 71; ++k) {
    EXPECT_TRUE(IsChannelProgrammed(app_.document, k)) << k;
    EXPECT_EQ(Record(k), std::vector<std::uint8_t>(10, k)) << k;
  }
  for (int k = 72; k <= 146; ++k) {
    EXPECT_FALSE(IsChannelProgrammed(app_.document, k)) << k;
  }
  for (int k = 147; k <= 150; ++k) {
    EXPECT_TRUE(IsChannelProgrammed(app_.document, k)) << k;
    EXPECT_EQ(Record(k), std::vector<std::uint8_t>(10, k)) << k;
  }
  // Names set before switching the mode on survive the switch on and back off.
  EXPECT_EQ(GetChannelAlphaText(app_.document, 1), "AB-1");
  EXPECT_EQ(GetChannelAlphaText(app_.document, 71), "HOME");
  EXPECT_FALSE(panel_->IsChecked(kPanelAlphaNumeric));
}

// Closing nulls both panel pointers and posts one close to the main window. The typed comment is
// never stored.
TEST_F(PanelTest, ClosingThePanelClosesTheProgramAndLeavesTheDocument) {
  panel_->Type(kPanelComment, "typed but never stored");
  app_.changed = false;
  const RadioDocument before = app_.document;
  panel_->Close();
  EXPECT_EQ(app_.panel, nullptr);
  EXPECT_EQ(ui_.panel(), nullptr);
  EXPECT_EQ(window_->posted_closes(), 1);

  // Without a panel neither storing nor showing touches anything.
  StorePanelSettings(app_);
  ShowPanelSettings(app_);
  EXPECT_EQ(app_.document, before);
  EXPECT_FALSE(app_.changed);

  // Delivering the posted close through main_procedure_ destroys the window without showing any
  // message.
  window_->DeliverPostedCloses(main_procedure_);
  EXPECT_TRUE(window_->destroyed());
  EXPECT_TRUE(ui_.messages.empty());
}

}  // namespace
}  // namespace memtrel::shell_tests
