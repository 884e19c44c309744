// SPDX-License-Identifier: GPL-3.0-or-later
// The channel editor: the frequency test, the transmit frequency worked out
// from the offset, OK's record rebuild and change result, and the dialog on
// the scripted platform.
#include "editing/channel_editor.h"

#include <gtest/gtest.h>

#include "editing/channel_editor_dialog.h"
#include "tests/editing/editing_fixture.h"

namespace memtrel::editing_tests {
namespace {

using fakes::FakeDialog;

// Tests the channel editor, from its pure helpers up to the scripted dialog: the band test, the
// frequency reader, the transmit calculation, then record rebuilding, change detection and dialog
// behaviour on the fixture's scratch document. Most tests are tables of cases looped over, with
// each failure tagged by the inputs that produced it. The ChannelEditorTest helpers wrap the
// editor calls so a test passes only a target number p and the values. Dialog tests queue a script
// on the fake UI before the modal run; the script drives the controls and checks what is shown
// while the dialog is open.
struct FrequencyCase {
  RadioModel model;
  bool allow_any;
  std::int32_t khz;
  bool passes;
};

// The cases pin each limit from both sides: FT-11 accepts 100000 to 180000 kHz inclusive, FT-41
// accepts 420000 to 470000. With allow_any set, 60000 and 999995 pass, while 59995, 999996 and 0
// fail.
TEST(FrequencyTest, BandLimitsOfBothModelsAndAnyFrequency) {
  const FrequencyCase cases[] = {
      {RadioModel::kFt11, false, 144000, true},
      {RadioModel::kFt11, false, 99995, false},
      {RadioModel::kFt11, false, 100000, true},
      {RadioModel::kFt11, false, 180000, true},
      {RadioModel::kFt11, false, 180005, false},
      {RadioModel::kFt11, false, 440000, false},
      {RadioModel::kFt41, false, 420000, true},
      {RadioModel::kFt41, false, 470000, true},
      {RadioModel::kFt41, false, 470005, false},
      {RadioModel::kFt41, false, 419995, false},
      {RadioModel::kFt41, false, 146000, false},
      {RadioModel::kFt11, true, 60000, true},
      {RadioModel::kFt11, true, 999995, true},
      {RadioModel::kFt11, true, 59995, false},
      {RadioModel::kFt11, true, 999996, false},
      {RadioModel::kFt41, true, 146000, true},
      {RadioModel::kFt41, true, 0, false},
  };
  for (const FrequencyCase& c : cases) {
    // The second argument is built in place as the model plus the allow-any flag, the same pair
    // Apply passes from the app settings.
    EXPECT_EQ(PassesFrequencyTest(c.khz, {c.model, c.allow_any}), c.passes)
        << "model " << static_cast<int>(c.model) << " any " << c.allow_any
        << " khz " << c.khz;
  }
}

// The one reader of a frequency box every face uses.
TEST(ReadFrequencyEntryTest, CommaIsThePointAndOnlyWholeTextsAreRead) {
  using enum FrequencyEntryKind;
  struct Case {
    const char* text;
    FrequencyEntryKind kind;
    std::int32_t khz;
  };
  const Case cases[] = {
      {"", kEmpty, 0},
      {"   ", kEmpty, 0},
      {" \t ", kEmpty, 0},
      {"146.52", kFrequency, 146520},
      {"146,52", kFrequency, 146520},
      {" 146,520 MHz ", kFrequency, 146520},
      {"146520k", kFrequency, 146520},
      {"146520", kFrequency, 146520},
      {"0", kFrequency, 0},
      {"146.5231e3", kUnreadable, 0},
      {"146.0125", kUnreadable, 0},
      {"146,52,1", kUnreadable, 0},
      {"146.52x", kUnreadable, 0},
      {"abc", kUnreadable, 0},
      {",", kUnreadable, 0},
      {"-146.52", kUnreadable, 0},
  };
  for (const Case& c : cases) {
    const FrequencyEntry entry = ReadFrequencyEntry(c.text);
    EXPECT_EQ(entry.kind, c.kind) << '"' << c.text << '"';
    EXPECT_EQ(entry.khz, c.khz) << '"' << c.text << '"';
    // FrequencyEntryKhz must agree with the entry's khz, so it gives 0 for both empty and
    // unreadable text.
    EXPECT_EQ(FrequencyEntryKhz(c.text), c.khz) << '"' << c.text << '"';
  }
}

TEST(WorkOutTransmitTest, OffsetKinds) {
  struct Case {
    std::int32_t rx, typed;
    OffsetKind kind;
    std::int32_t expected;
  };
  // Each case uses the fixed offset of 600 kHz. For example, 146000 - 600 = 145400 for minus. For
  // 300 with minus, 300 - 600 = -300 is below 0, so the receive frequency is returned. For 999800
  // with plus, 1000400 is above 999999, which also falls back to receive, as does a typed 1000000.
  const Case cases[] = {
      {146000, 0, OffsetKind::kSimplex, 146000},
      {146000, 0, OffsetKind::kMinus, 145400},
      {146000, 0, OffsetKind::kPlus, 146600},
      {146000, 156000, OffsetKind::kTxFrequency, 156000},
      {300, 0, OffsetKind::kMinus, 300},       // below 0: rx
      {999800, 0, OffsetKind::kPlus, 999800},  // above 999999: rx
      {146000, 1000000, OffsetKind::kTxFrequency, 146000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorkOutTransmit(c.rx, c.typed, c.kind, 600), c.expected)
        << c.rx << " kind " << static_cast<int>(c.kind);
  }
}

// Each test's app_ and ui_ come from EditingTest. Helpers act on app_.scratch, so a test can
// compare the whole document before and after an edit.
class ChannelEditorTest : public EditingTest {
 protected:
  // Opens the editor on the scratch document with p, lets script act, and
  // returns the end value.
  int RunEditor(int p, const std::function<void(FakeDialog&)>& script) {
    DlgProcEditMemory editor(app_, p);
    // The script has to be queued before RunModalDialog, because the fake dialog runs it once the
    // editor has opened. A null script leaves the queue alone.
    if (script) ui_.ScriptDialog(script);
    // Targets of 1 and above use the memory template; the VFO and call channel constants select
    // the VFO template.
    const bool memory = p >= 1;
    return ui_.RunModalDialog(memory ? kEditMemoryTemplate : kEditVfoTemplate,
                              nullptr, editor);
  }
  EditorOutcome Apply(int p, const EditorValues& values) {
    // The band test uses the app's current model and allow-any flag, so SetAlphaNumeric or a model
    // change affects these calls too.
    return ApplyEditorValues(app_.scratch, p, values,
                             {app_.model, app_.allow_any_frequency});
  }
  EditorValues Read(int p) {
    std::optional<EditorValues> values =
        ReadEditorValues(app_.scratch, p, app_.last_tone_index);
    // A failed read is reported, and default values are returned so the test can still go on.
    EXPECT_TRUE(values.has_value());
    return values.value_or(EditorValues{});
  }
  const std::uint8_t* Record(int p) {
    return EditTargetRecord(app_.scratch, p);
  }
};

TEST_F(ChannelEditorTest, CaptionsOfEveryTarget) {
  EXPECT_EQ(EditorCaption(app_.scratch, 12), "Edit Memory Channel 12");
  // Numbers past the plain channels get letter names: 147 is L1 and 150 is U2. In alpha-numeric
  // mode the same name L1 moves down to 72.
  EXPECT_EQ(EditorCaption(app_.scratch, 147), "Edit Memory Channel L1");
  EXPECT_EQ(EditorCaption(app_.scratch, 150), "Edit Memory Channel U2");
  EXPECT_EQ(EditorCaption(app_.scratch, kEditVfoA), "Edit VFO A");
  EXPECT_EQ(EditorCaption(app_.scratch, kEditVfoB), "Edit VFO B");
  EXPECT_EQ(EditorCaption(app_.scratch, kEditCallChannel), "Edit Call Channel");
  SetAlphaNumeric(app_.scratch);
  EXPECT_EQ(EditorCaption(app_.scratch, 72), "Edit Memory Channel L1");
}

// Apply is called once so the channel holds exactly what the editor writes. Reading it back and
// applying again must then report kEditUnchanged, with the document equal byte for byte.
TEST_F(ChannelEditorTest, RoundTripWithoutChangesReportsNothingChanged) {
  // Channels written by the editor itself, then opened and confirmed as they
  // are: nothing changes, not a byte.
  SetRepeaterOffset(app_.scratch, 600);
  struct Case {
    int p;
    EditorValues values;
  };
  EditorValues minus;
  minus.receive = "146.94";
  minus.offset = OffsetKind::kMinus;
  minus.tone_index = 12;
  minus.encode = true;
  minus.page = PageMode::kTriggerPage;
  minus.skip = true;
  minus.alpha = "rpt";
  minus.comment = "Club repeater";
  EditorValues split;
  split.receive = "145.000";
  split.transmit = "150.5";
  split.offset = OffsetKind::kTxFrequency;
  split.tone_index = 0;
  split.decode = true;
  split.page = PageMode::kCode;
  split.mask = true;
  EditorValues vfo;
  vfo.receive = "147.000";
  vfo.offset = OffsetKind::kPlus;
  vfo.tone_index = 30;
  const Case cases[] = {
      {20, minus}, {147, split}, {kEditVfoA, vfo}, {kEditCallChannel, minus}};
  for (const Case& c : cases) {
    ASSERT_EQ(Apply(c.p, c.values).result, kEditChanged) << c.p;
    const RadioDocument before = app_.scratch;
    const EditorOutcome again = Apply(c.p, Read(c.p));
    EXPECT_EQ(again.result, kEditUnchanged) << c.p;
    EXPECT_TRUE(app_.scratch == before) << c.p;
  }
}

TEST_F(ChannelEditorTest, RoundTripThroughTheDialogLeavesTheDocumentAlone) {
  // The channel is programmed in the document and copied into scratch. Pressing OK at once must
  // leave scratch equal to the document it came from.
  Program(app_.document, 30, 146520, 0x48, kOffsetPlusBit, 0x10);
  app_.scratch = app_.document;
  const int result = RunEditor(30, [](FakeDialog& d) { d.Click(1); });
  EXPECT_EQ(result, kEditUnchanged);
  EXPECT_TRUE(app_.scratch == app_.document);
}

TEST_F(ChannelEditorTest, OpeningShowsTheRecord) {
  SetRepeaterOffset(app_.scratch, 600);
  // The dialog shows tone 8 with encode and decode checked from the fourth argument, minus from
  // the fifth, and trigger page from the last.
  Program(app_.scratch, 5, 146000, 0x80 | 0x40 | 8, kOffsetMinusBit, 0x20);
  // Skip is shown checked for a channel that is not scanned, so skip reads as the opposite of the
  // scanned flag.
  SetChannelScanned(app_.scratch, 5, false);
  SetChannelAlphaText(app_.scratch, 5, "HOME");
  SetChannelComment(app_.scratch, 5, "a note");
  RunEditor(5, [&](FakeDialog& d) {
    EXPECT_EQ(d.GetCaption(), "Edit Memory Channel 5");
    EXPECT_EQ(d.GetText(kEditReceive), "146.000");
    // The transmit box shows 146.000 - 0.600 = 145.400 and is disabled, because only the
    // TX-frequency offset kind lets it be typed into.
    EXPECT_EQ(d.GetText(kEditTransmit), "145.400");
    EXPECT_FALSE(d.IsEnabled(kEditTransmit));
    // The tone list has 39 entries, indexes 0 to 38, which is why index 45 elsewhere falls outside
    // the table.
    EXPECT_EQ(d.ListCount(kEditTone), 39);
    EXPECT_EQ(d.ListItemText(kEditTone, 0), "67.0");
    EXPECT_EQ(d.ListItemText(kEditTone, 38), "250.3");
    EXPECT_EQ(d.ListSelection(kEditTone), 8);
    EXPECT_TRUE(d.IsChecked(kEditEncode));
    EXPECT_TRUE(d.IsChecked(kEditDecode));
    EXPECT_TRUE(d.IsChecked(kEditMinus));
    EXPECT_FALSE(d.IsChecked(kEditSimplex));
    EXPECT_TRUE(d.IsChecked(kEditTriggerPage));
    EXPECT_TRUE(d.IsChecked(kEditSkip));
    EXPECT_FALSE(d.IsChecked(kEditMask));
    EXPECT_EQ(d.GetText(kEditAlpha), "HOME");
    EXPECT_EQ(d.GetText(kEditComment), "a note");
    // The box limits are 6 characters for the name, 31 for the comment and 10 for the receive
    // frequency.
    EXPECT_EQ(d.control(kEditAlpha).limit, 6);
    EXPECT_EQ(d.control(kEditComment).limit, 31);
    EXPECT_EQ(d.control(kEditReceive).limit, 10);
    EXPECT_EQ(d.focus(), kEditReceive);
  });
}

// The name and comment boxes take only what the file's Windows-1252 holds:
// a Greek letter is refused with a beep where it is typed.
TEST_F(ChannelEditorTest, NameAndCommentBoxesRefuseWhatTheFileCannotHold) {
  Program(app_.scratch, 5, 146000);
  const int result = RunEditor(5, [](FakeDialog& d) {
    // Typing is filtered character by character. The one character in each box that the table
    // cannot hold is dropped where it is typed, and the rest of the text stays in order.
    d.Type(kEditAlpha,
           "\xC3\x89"
           "CO\xCE\xBB"
           "LE1");
    d.Type(kEditComment, "caf\xC3\xA9 \xE6\x9D\xB1");
    EXPECT_EQ(d.GetText(kEditAlpha),
              "\xC3\x89"
              "COLE1");
    EXPECT_EQ(d.GetText(kEditComment), "caf\xC3\xA9 ");
    d.Click(1);
  });
  EXPECT_EQ(result, kEditChanged);
  // One beep for each refused character: one in the name box and one in the comment box.
  EXPECT_EQ(ui_.beeps, 2);
  EXPECT_EQ(GetChannelAlphaText(app_.scratch, 5),
            "\xC3\x89"
            "COLE1");
  // Channel 5's name sits at index 4 of the name table. The character kept beyond ASCII is stored
  // there as a single byte, while GetChannelAlphaText returns it as the two-byte text that was
  // typed.
  EXPECT_EQ(ReadFixedText(app_.scratch, kAlphaOffset + 4 * kAlphaRecordSize,
                          kAlphaRecordSize),
            "\xC9"
            "COLE1");
  EXPECT_EQ(GetChannelComment(app_.scratch, 5), "caf\xC3\xA9 ");
}

TEST_F(ChannelEditorTest, InvalidTargetsEndAtOnce) {
  // Targets above the last channel, negative targets and far-off targets end the dialog at once
  // with kEditCancelled and show no message.
  for (int p : {151, -3, 1000}) {
    EXPECT_EQ(RunEditor(p, nullptr), kEditCancelled) << p;
  }
  EXPECT_TRUE(ui_.messages.empty());
  SetAlphaNumeric(app_.scratch);
  // In alpha-numeric mode fewer memory channels exist, so 76 is already out of range.
  EXPECT_EQ(RunEditor(76, nullptr), kEditCancelled);
}

TEST_F(ChannelEditorTest, EmptyReceiveFieldClearsAMemoryChannelOnly) {
  Program(app_.scratch, 7, 146000);
  EditorValues empty;
  // An empty receive field on a programmed memory channel counts as a change and clears the
  // channel.
  EXPECT_EQ(Apply(7, empty).result, kEditChanged);
  EXPECT_FALSE(IsChannelProgrammed(app_.scratch, 7));

  const RadioDocument before = app_.scratch;
  // On a channel that is already empty, the same values change nothing and report kEditUnchanged.
  EXPECT_EQ(Apply(8, empty).result, kEditUnchanged);
  EXPECT_TRUE(app_.scratch == before);

  // A text that is no frequency, a number outside the band and 0 are
  // refused, on an empty channel and on a programmed one alike.
  Program(app_.scratch, 7, 146000);
  // Unreadable text, 440.000 outside this model's band, 0, and a text with an exponent are
  // refused. The outcome sets refused, the result is kEditCancelled and no byte changes, whether
  // the channel was empty or programmed.
  for (const char* text : {"abc", "440.000", "0", "146.5231e3"}) {
    EditorValues refused_values;
    refused_values.receive = text;
    for (int k : {7, 8}) {
      const RadioDocument kept = app_.scratch;
      const EditorOutcome refused = Apply(k, refused_values);
      EXPECT_TRUE(refused.refused) << text << " " << k;
      EXPECT_EQ(refused.result, kEditCancelled) << text << " " << k;
      EXPECT_TRUE(app_.scratch == kept) << text << " " << k;
    }
  }

  // A VFO has no empty state: the message, and the dialog stays open.
  int result = RunEditor(kEditVfoA, [](FakeDialog& d) {
    d.SetText(kEditReceive, "");
    d.Click(1);
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.focus(), kEditReceive);
  });
  EXPECT_EQ(result, kEditCancelled);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "A valid receive frequency is required");
  EXPECT_EQ(ui_.messages[0].caption, "FT-11 Memtrel");
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kStop);
}

// What OK with a receive box holding no frequency would lose: the changes
// made to an empty channel. Changes with a frequency, or none at all, are
// not lost; a programmed channel cleared on purpose loses nothing either.
TEST_F(ChannelEditorTest, ChangesToAnEmptyChannelWithoutAFrequencyAreLost) {
  Program(app_.scratch, 7, 146000);
  // The opened values come from reading the empty channel 8 and the programmed channel 7, with 4
  // as the last tone index.
  const EditorValues empty = *ReadEditorValues(app_.scratch, 8, 4);
  const EditorValues programmed = *ReadEditorValues(app_.scratch, 7, 4);
  EditorValues named = empty;
  named.alpha = "X";
  EditorValues named_with_words = named;
  named_with_words.receive = "abc";
  EditorValues with_frequency = named;
  with_frequency.receive = "146.52";
  EditorValues cleared = programmed;
  cleared.receive.clear();
  // The cases hold references to the local values, which stay alive for the whole loop.
  struct Case {
    const char* what;
    const EditorValues& opened;
    const EditorValues& values;
    bool lost;
  };
  const Case cases[] = {
      {"a name alone", empty, named, true},
      // Refused as no frequency: nothing is lost, the editor stays open.
      {"a name and no number", empty, named_with_words, false},
      {"a name with a frequency", empty, with_frequency, false},
      {"no change", empty, empty, false},
      {"a programmed channel cleared", programmed, cleared, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditorChangesLost(c.opened, c.values), c.lost) << c.what;
  }
}

TEST_F(ChannelEditorTest, MinusOutsideTheBandStoresTheReceiveFrequency) {
  SetRepeaterOffset(app_.scratch, 600);
  EditorValues values;
  // The offset is 600, so 100.300 - 0.600 = 99.700 falls below FT-11's lower limit of 100000. The
  // minus kind is still stored, but the transmit digits at record + 5 hold the receive frequency,
  // the same as the receive digits at record + 2.
  values.receive = "100.300";
  values.offset = OffsetKind::kMinus;
  ASSERT_EQ(Apply(3, values).result, kEditChanged);
  const std::uint8_t* record = Record(3);
  EXPECT_EQ(GetOffsetKind(record), OffsetKind::kMinus);
  EXPECT_EQ(UnpackBcd(record + 5, 6), 100300);
  EXPECT_EQ(UnpackBcd(record + 2, 6), 100300);
}

TEST_F(ChannelEditorTest, SeparateTransmitFrequencyAndTheLargeOffsetWarning) {
  struct Case {
    const char* tx;
    bool warns;
    std::int32_t stored;
  };
  // 156.000 - 146.000 = 10.000 MHz is more than 9.95 and warns; 155.950 gives exactly 9.950 and
  // does not warn. 440.000 is outside the band, so the receive frequency is stored and no warning
  // is given.
  const Case cases[] = {{"156.000", true, 156000},
                        {"155.950", false, 155950},
                        {"440.000", false, 146000}};  // out of band: rx
  for (const Case& c : cases) {
    EditorValues values;
    values.receive = "146.000";
    values.transmit = c.tx;
    values.offset = OffsetKind::kTxFrequency;
    const EditorOutcome outcome = Apply(9, values);
    EXPECT_EQ(outcome.offset_warning, c.warns) << c.tx;
    EXPECT_EQ(GetOffsetKind(Record(9)), OffsetKind::kTxFrequency);
    EXPECT_EQ(UnpackBcd(Record(9) + 5, 6), c.stored) << c.tx;
  }
  // Through the dialog: the warning (information icon), then the dialog ends.
  ui_.messages.clear();
  // Through the dialog, "146" and "156" are read as 146000 and 156000 kHz. The warning uses the
  // information icon and does not block the change: the dialog ends with kEditChanged.
  const int result = RunEditor(10, [](FakeDialog& d) {
    d.SetText(kEditReceive, "146");
    d.Click(kEditTxFrequency);
    d.SetText(kEditTransmit, "156");
    d.Click(1);
  });
  EXPECT_EQ(result, kEditChanged);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text,
            "Warning: Transmit offset greater than 9.95 Mhz is not supported "
            "by the FT-11/41.");
  EXPECT_EQ(ui_.messages[0].icon, platform::Icon::kInformation);
  EXPECT_TRUE(IsChannelProgrammed(app_.scratch, 10));
}

TEST_F(ChannelEditorTest, StoredRecordKeepsOnlyItsOwnBits) {
  // Bits of bytes 8 and 9 other than the offset kind and page mode go.
  Program(app_.scratch, 4, 146000, 0, 0x8F, 0xCF);
  EditorValues values = Read(4);
  values.page = PageMode::kPage;
  ASSERT_EQ(Apply(4, values).result, kEditChanged);
  EXPECT_EQ(Record(4)[8], 0x00);
  EXPECT_EQ(Record(4)[9], 0x10);
}

TEST_F(ChannelEditorTest, ToneIndexBeyondTheTableOpensAsFirstTone) {
  // The third argument stores tone index 45, which is outside the 39-entry table. Reading gives 0,
  // and writing that 0 back counts as a change.
  Program(app_.scratch, 6, 146000, 45);
  const EditorValues values = Read(6);
  EXPECT_EQ(values.tone_index, 0);
  EXPECT_EQ(Apply(6, values).result, kEditChanged);
  EXPECT_EQ(GetToneIndex(Record(6)), 0);
}

TEST_F(ChannelEditorTest, AlphaTextIsCutUpperCasedAndEncodedInAlphaMode) {
  EditorValues values;
  values.receive = "146.000";
  // Eight letters are cut to six and upper-cased to "ABCDEF".
  values.alpha = "abcdefgh";
  Apply(2, values);
  EXPECT_EQ(GetChannelAlphaText(app_.scratch, 2), "ABCDEF");

  SetAlphaNumeric(app_.scratch);
  values.alpha = "ab";
  Apply(3, values);
  EXPECT_EQ(GetChannelAlphaText(app_.scratch, 3), "AB");
  EXPECT_TRUE(HasRadioAlpha(app_.scratch, 3));
  AlphaText decoded{};
  // In alpha-numeric mode the radio's own alpha field follows the channel record, at Record(p) +
  // kChannelRecordSize, and holds the encoded name.
  DecodeAlpha(decoded, Record(3) + kChannelRecordSize);
  EXPECT_STREQ(decoded.data(), "AB");

  // A name of spaces only clears both the table name and the radio alpha flag. The 7 bytes after
  // the record must then equal the encoding of an empty name.
  values.alpha = "   ";
  EXPECT_EQ(Apply(3, values).result, kEditChanged);
  EXPECT_EQ(GetChannelAlphaText(app_.scratch, 3), "");
  EXPECT_FALSE(HasRadioAlpha(app_.scratch, 3));
  std::uint8_t filler[7];
  EncodeAlpha(filler, "", 14);
  EXPECT_TRUE(std::equal(filler, filler + 7, Record(3) + kChannelRecordSize));
}

// A letter beyond ASCII takes one place of the six: the name table keeps
// the name as typed where it fits its six bytes, and the radio shows a "-"
// for the letter.
TEST_F(ChannelEditorTest, NameWithALetterBeyondAsciiTakesOneByteOfSix) {
  SetAlphaNumeric(app_.scratch);
  // The name table holds Windows-1252, one byte a character; the radio's
  // own alpha field shows a "-" for a letter outside its set.
  const struct {
    const char* typed;
    const char* table;
    const char* table_bytes;
    const char* radio;
  } cases[] = {
      {"\xC3\xA9"
       "co",
       "\xC3\xA9"
       "CO",
       "\xE9"
       "CO",
       "-CO"},
      {"\xC3\x89"
       "cole1",
       "\xC3\x89"
       "COLE1",
       "\xC9"
       "COLE1",
       "-COLE1"},
      {"\xC3\x89"
       "cole12",
       "\xC3\x89"
       "COLE1",
       "\xC9"
       "COLE1",
       "-COLE1"},
      {"\xE2\x82\xAC"
       "5",
       "\xE2\x82\xAC"
       "5",
       "\x80"
       "5",
       "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EditorValues values;
    values.receive = "146.000";
    values.alpha = c.typed;
    Apply(4, values);
    EXPECT_EQ(GetChannelAlphaText(app_.scratch, 4), c.table);
    EXPECT_EQ(ReadFixedText(app_.scratch, kAlphaOffset + 3 * kAlphaRecordSize,
                            kAlphaRecordSize),
              c.table_bytes);
    AlphaText decoded{};
    DecodeAlpha(decoded, Record(4) + kChannelRecordSize);
    EXPECT_STREQ(decoded.data(), c.radio);
    // Nothing edited: nothing changes.
    EXPECT_EQ(Apply(4, values).result, kEditUnchanged);
  }
}

TEST_F(ChannelEditorTest, CommentLongerThanItsEntryIsNotAChangeEveryTime) {
  EditorValues values;
  values.receive = "146.000";
  // Forty characters are cut to the 31 the comment holds. Because the comparison uses the cut
  // text, applying the same 40 characters again reports kEditUnchanged.
  values.comment = std::string(40, 'x');
  ASSERT_EQ(Apply(2, values).result, kEditChanged);
  EXPECT_EQ(GetChannelComment(app_.scratch, 2), std::string(31, 'x'));
  EXPECT_EQ(Apply(2, values).result, kEditUnchanged);
}

TEST_F(ChannelEditorTest, LastToneIndexIsPreselectedForAnEmptyChannel) {
  // OK on an empty channel with tone 12 chosen stores 12 as last_tone_index. The next empty
  // channel then opens on tone 12, with simplex, no page, an empty receive box and a disabled
  // transmit box.
  RunEditor(11, [](FakeDialog& d) {
    d.SetText(kEditReceive, "146.000");
    d.ListSelect(kEditTone, 12);  // 100.0 Hz
    d.Click(1);
  });
  EXPECT_EQ(app_.last_tone_index, 12);
  RunEditor(12, [](FakeDialog& d) {
    EXPECT_EQ(d.ListSelection(kEditTone), 12);
    EXPECT_EQ(d.ListItemText(kEditTone, 12), "100.0");
    EXPECT_TRUE(d.IsChecked(kEditSimplex));
    EXPECT_TRUE(d.IsChecked(kEditPageNone));
    EXPECT_FALSE(d.IsEnabled(kEditTransmit));
    EXPECT_EQ(d.GetText(kEditReceive), "");
  });
  // Cancel and a cleared channel leave it alone.
  RunEditor(11, [](FakeDialog& d) {
    d.ListSelect(kEditTone, 3);
    d.Click(2);
  });
  RunEditor(11, [](FakeDialog& d) {
    d.ListSelect(kEditTone, 4);
    d.SetText(kEditReceive, "");
    d.Click(1);
  });
  EXPECT_EQ(app_.last_tone_index, 12);
}

TEST_F(ChannelEditorTest, LeavingAFrequencyFieldTidiesBothFields) {
  SetRepeaterOffset(app_.scratch, 600);
  struct Case {
    int offset_button;
    const char* rx;
    const char* tx;
    const char* shown_rx;
    const char* shown_tx;
  };
  // The offset is 600, and focus leaves the receive box. Readable receive text is rewritten with
  // three decimals, and the transmit box is refilled from the offset kind. For example, 0.3 with
  // minus gives 300 - 600 < 0, so the receive frequency is shown. An empty receive box empties the
  // transmit box even in TX-frequency mode, and unreadable text stays as typed.
  const Case cases[] = {
      {kEditSimplex, "146.52", "", "146.520", "146.520"},
      {kEditSimplex, "146520k", "", "146.520", "146.520"},
      {kEditMinus, "146", "", "146.000", "145.400"},
      {kEditPlus, "146", "", "146.000", "146.600"},
      {kEditTxFrequency, "146", "147.1", "146.000", "147.100"},
      {kEditTxFrequency, "", "147.1", "", ""},
      {kEditMinus, "0.3", "", "0.300", "0.300"},
      {kEditSimplex, "146,52", "", "146.520", "146.520"},
      {kEditTxFrequency, "146,52", "147,1", "146.520", "147.100"},
      // No frequency: kept as typed for OK to refuse, never emptied.
      {kEditSimplex, "abc", "", "abc", ""},
      {kEditPlus, "146.5231e3", "", "146.5231e3", ""},
  };
  for (const Case& c : cases) {
    RunEditor(kEditVfoB, [&](FakeDialog& d) {
      d.Click(c.offset_button);
      d.SetText(kEditReceive, c.rx);
      d.SetText(kEditTransmit, c.tx);
      d.LoseFocus(kEditReceive);
      EXPECT_EQ(d.GetText(kEditReceive), c.shown_rx) << c.rx;
      EXPECT_EQ(d.GetText(kEditTransmit), c.shown_tx) << c.rx << " " << c.tx;
    });
  }
}

// The window's editor (and the page's, which runs the same procedure):
// "146,52" is stored as 146.520; a text the reader does not read whole is
// refused with the editor's message, the editor stays open and the channel
// keeps what it had.
TEST_F(ChannelEditorTest, TypedFrequenciesAreReadWholeOrRefused) {
  Program(app_.scratch, 9, 147000);
  // The same script runs on a memory channel and on VFO A, because both go through the same editor
  // procedure. In each case "146,52" is stored as 146520 kHz.
  for (int p : {9, kEditVfoA}) {
    EXPECT_EQ(RunEditor(p,
                        [](FakeDialog& d) {
                          d.SetText(kEditReceive, "146,52");
                          d.LoseFocus(kEditReceive);
                          d.Click(1);
                        }),
              kEditChanged)
        << p;
    EXPECT_EQ(GetReceiveKhz(Record(p)), 146520) << p;
  }
  for (const char* text : {"abc", "146.5231e3", "146.52x"}) {
    for (int p : {9, kEditVfoA}) {
      const RadioDocument before = app_.scratch;
      ui_.messages.clear();
      // Unreadable text survives focus loss. OK shows kInvalidReceiveText and returns focus to the
      // receive box, and only Cancel (button 2) ends the dialog, so nothing is written and channel
      // 9 stays programmed.
      const int result = RunEditor(p, [&](FakeDialog& d) {
        d.SetText(kEditReceive, text);
        d.LoseFocus(kEditReceive);
        EXPECT_EQ(d.GetText(kEditReceive), text);
        d.Click(1);
        EXPECT_FALSE(d.ended()) << text;
        EXPECT_EQ(d.focus(), kEditReceive);
        d.Click(2);
      });
      EXPECT_EQ(result, kEditCancelled) << text << " " << p;
      ASSERT_EQ(ui_.messages.size(), 1u) << text << " " << p;
      EXPECT_EQ(ui_.messages[0].text, kInvalidReceiveText);
      EXPECT_TRUE(app_.scratch == before) << text << " " << p;
      EXPECT_TRUE(IsChannelProgrammed(app_.scratch, 9));
    }
  }
}

TEST_F(ChannelEditorTest, ChoosingAnOffsetRewritesTheTransmitField) {
  SetRepeaterOffset(app_.scratch, 600);
  // Each offset button rewrites the transmit box at once. Minus gives 145.400 and plus gives
  // 146.600. TX-frequency enables the box and keeps the text already there. Simplex copies the
  // receive frequency, and with an empty receive box minus leaves the transmit box empty.
  RunEditor(kEditVfoA, [](FakeDialog& d) {
    d.SetText(kEditReceive, "146.000");
    d.Click(kEditMinus);
    EXPECT_EQ(d.GetText(kEditTransmit), "145.400");
    EXPECT_FALSE(d.IsEnabled(kEditTransmit));
    EXPECT_TRUE(d.IsChecked(kEditMinus));
    d.Click(kEditPlus);
    EXPECT_EQ(d.GetText(kEditTransmit), "146.600");
    EXPECT_FALSE(d.IsChecked(kEditMinus));
    d.Click(kEditTxFrequency);
    EXPECT_EQ(d.GetText(kEditTransmit), "146.600");  // as typed
    EXPECT_TRUE(d.IsEnabled(kEditTransmit));
    d.Click(kEditSimplex);
    EXPECT_EQ(d.GetText(kEditTransmit), "146.000");
    EXPECT_FALSE(d.IsEnabled(kEditTransmit));
    d.SetText(kEditReceive, "");
    d.Click(kEditMinus);
    EXPECT_EQ(d.GetText(kEditTransmit), "");
  });
}

TEST_F(ChannelEditorTest, HelpContextDependsOnTheTemplate) {
  // Control 998 asks for help. The memory template and the VFO template record different contexts,
  // 107 and 111, and both use the app's help file path.
  RunEditor(1, [](FakeDialog& d) { d.Click(998); });
  RunEditor(kEditCallChannel, [](FakeDialog& d) { d.Click(998); });
  ASSERT_EQ(ui_.help_calls.size(), 2u);
  EXPECT_EQ(ui_.help_calls[0].context, 107);
  EXPECT_EQ(ui_.help_calls[1].context, 111);
  EXPECT_EQ(ui_.help_calls[0].file, app_.help_path);
}

TEST_F(ChannelEditorTest, VfoCommandsTakeOverOnlyConfirmedChanges) {
  // Cancel: nothing changes, whatever was typed.
  ui_.ScriptDialog([](FakeDialog& d) {
    d.SetText(kEditReceive, "145.000");
    d.Click(2);
  });
  EXPECT_EQ(EditVfoOrCallChannel(app_, kEditVfoA), kEditCancelled);
  EXPECT_FALSE(app_.changed);
  EXPECT_EQ(ui_.modal_dialogs.back(), "DlgEditVfo");

  // OK without a change: the document and its changed flag stay.
  const RadioDocument before = app_.document;
  ui_.ScriptDialog([](FakeDialog& d) { d.Click(1); });
  // OK without an edit returns kEditUnchanged, and neither the document nor its changed flag is
  // touched.
  EXPECT_EQ(EditVfoOrCallChannel(app_, kEditCallChannel), kEditUnchanged);
  EXPECT_FALSE(app_.changed);
  EXPECT_TRUE(app_.document == before);

  // OK with a change: taken over.
  ui_.ScriptDialog([](FakeDialog& d) {
    EXPECT_EQ(d.GetCaption(), "Edit VFO B");
    d.SetText(kEditReceive, "145.000");
    d.Click(1);
  });
  // Only a confirmed change reaches app_.document: VFO B's receive field at kVfoBOffset then reads
  // 145000, and the changed flag is set.
  EXPECT_EQ(EditVfoOrCallChannel(app_, kEditVfoB), kEditChanged);
  EXPECT_TRUE(app_.changed);
  EXPECT_EQ(GetReceiveKhz(app_.document.data() + kVfoBOffset), 145000);

  // Only the three menu targets.
  EXPECT_EQ(EditVfoOrCallChannel(app_, 5), kEditCancelled);
}

}  // namespace
}  // namespace memtrel::editing_tests
