// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/page_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "document/codecs.h"
#include "tests/paging/paging_test_support.h"

namespace memtrel {
namespace {

using paging_tests::ByteMask;
using paging_tests::NoisyDocument;
using paging_tests::OnlyMaskedChanged;
using paging_tests::PagingDialogTest;

// Entries are numbered from 1 and each takes two bytes of the table, so entry 1 sits at
// kPageCodeTableOffset, entry 4 at +6 and entry 12 at +22.
constexpr std::size_t EntryOffset(int k) {
  return kPageCodeTableOffset + 2 * static_cast<std::size_t>(k - 1);
}

// The two bytes are written raw, not encoded, while the flags go through the accessors under test,
// so any test using this relies on SetPageCodePresent and SetPageCodeDecode accepting k.
void SetEntry(RadioDocument& doc, int k, std::uint8_t b0, std::uint8_t b1,
              bool present, bool decode) {
  doc.bytes[EntryOffset(k)] = b0;
  doc.bytes[EntryOffset(k) + 1] = b1;
  SetPageCodePresent(doc, k, present);
  SetPageCodeDecode(doc, k, decode);
}

// What a store of entry k may touch: its two bytes and its two flags.
ByteMask EntryMask(int k) {
  ByteMask mask;
  // MapBit picks entry k's single bit in each flag map, so OnlyMaskedChanged accepts a change
  // there and nowhere else in those maps.
  mask.Bytes(EntryOffset(k), 2)
      .MapBit(kPageCodePresentMapOffset, k)
      .MapBit(kPageCodeDecodeMapOffset, k);
  return mask;
}

// Number 0 addresses entry 10, the keypad's "0" row, while -1, 13 and 99 are ignored by every
// setter and read as false or empty by every getter.
TEST(PageCodeAccessorsTest,
     ZeroIsTheTenthEntryAndOtherNumbersOutsideDoNothing) {
  RadioDocument doc = NoisyDocument();
  // Entry 10 starts with both flags clear, so setting them through number 0 can only show up if 0
  // really reaches entry 10.
  SetEntry(doc, 10, 0x1A, 0x5F, false, false);

  SetPageCodePresent(doc, 0, true);
  SetPageCodeDecode(doc, 0, true);
  EXPECT_TRUE(PageCodePresent(doc, 10));
  EXPECT_TRUE(PageCodeDecode(doc, 10));
  // Nibbles 1, A and 5 read as '1', '0' and '5'; the low nibble F of the second byte is never
  // read.
  EXPECT_EQ(GetPageCode(doc, 0), "105");
  // Entry 10 is bit 0x40 of the second byte of each map.
  EXPECT_EQ(doc.bytes[kPageCodePresentMapOffset + 1] & 0x40, 0x40);

  // The snapshot is taken after the valid writes; the out-of-range loop below must leave it equal
  // byte for byte.
  const RadioDocument before = doc;
  for (int k : {-1, 13, 99}) {
    SetPageCodePresent(doc, k, true);
    SetPageCodeDecode(doc, k, true);
    PutPageCode(doc, k, "123");
    EXPECT_FALSE(PageCodePresent(doc, k));
    EXPECT_FALSE(PageCodeDecode(doc, k));
    EXPECT_EQ(GetPageCode(doc, k), "");
  }
  EXPECT_EQ(doc, before);
}

TEST(PageCodeAccessorsTest, NibblesBecomeCharactersFromTheDigitZero) {
  struct Case {
    std::uint8_t b0, b1;
    const char* text;
  };
  // The last case's second byte 0xF0 shows that the fourth nibble is ignored: E and F give '>' and
  // '?', and its 0 is never read.
  const Case cases[] = {
      {0x1A, 0x5F, "105"}, {0xAA, 0xAF, "000"},
      {0x99, 0x9F, "999"}, {0xFF, 0xFF, "???"},  // a blank entry
      {0x0B, 0xCF, "0;<"},  // 0x0 reads as '0' too, 0xB.. as ';', '<'
      {0xDE, 0xF0, "=>?"},
  };
  RadioDocument doc = NoisyDocument();
  // One document serves every case because each case overwrites both bytes of entry 12 before
  // reading.
  for (const Case& c : cases) {
    SetEntry(doc, 12, c.b0, c.b1, false, false);
    EXPECT_EQ(GetPageCode(doc, 12), c.text);
  }
}

// Putting text encodes digit 0 as 0xA and digits 1 to 9 as themselves, and pads with 0xF; for
// example "987" becomes 0x98 0x7F, and an empty text becomes 0xFF 0xFF.
TEST(PageCodeAccessorsTest, PutStoresDigitsWithZeroAsA) {
  struct Case {
    const char* text;
    std::uint8_t b0, b1;
  };
  const Case cases[] = {
      {"105", 0x1A, 0x5F},   {"000", 0xAA, 0xAF}, {"987", 0x98, 0x7F},
      {"", 0xFF, 0xFF},      {"1x3", 0x1A, 0x3F},  // not a digit: 0
      {"12345", 0x12, 0x3F},                       // three characters used
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh document, so the mask check compares against untouched noise.
    RadioDocument doc = NoisyDocument();
    const RadioDocument before = doc;
    PutPageCode(doc, 4, c.text);
    EXPECT_EQ(doc.bytes[EntryOffset(4)], c.b0) << c.text;
    EXPECT_EQ(doc.bytes[EntryOffset(4) + 1], c.b1) << c.text;
    // Only the two code bytes may change; putting a code leaves both flag maps alone.
    EXPECT_TRUE(
        OnlyMaskedChanged(before, doc, ByteMask().Bytes(EntryOffset(4), 2)));
  }
}

// A row is accepted when it holds exactly three ASCII digits or when it is blank, meaning empty or
// spaces only; any leading, trailing or inner space, sign, or other character is refused, as is
// the nine-byte text in the last case.
TEST(StorePageCodeRowTest, TextsAcceptedAndRefused) {
  struct Case {
    const char* text;
    PagingMessage message;
  };
  const Case cases[] = {
      {"123", PagingMessage::kNone},
      {"000", PagingMessage::kNone},
      {"", PagingMessage::kNone},
      {"   ", PagingMessage::kNone},  // spaces only: an empty row
      {"12", PagingMessage::kCodeNotThreeDigits},
      {"1234", PagingMessage::kCodeNotThreeDigits},
      {"12a", PagingMessage::kCodeNotThreeDigits},
      {" 123", PagingMessage::kCodeNotThreeDigits},
      {"123 ", PagingMessage::kCodeNotThreeDigits},
      {"1 3", PagingMessage::kCodeNotThreeDigits},
      {"1234567", PagingMessage::kCodeNotThreeDigits},
      {"    5", PagingMessage::kCodeNotThreeDigits},
      {"-12", PagingMessage::kCodeNotThreeDigits},
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93",
       PagingMessage::kCodeNotThreeDigits},
  };
  for (const Case& c : cases) {
    // Each text is tried both on an ordinary row and on the personal ID entry, which is entry 12.
    for (int k : {3, kPersonalIdEntry}) {
      SCOPED_TRACE(std::string("'") + c.text + "' in entry " +
                   std::to_string(k));
      RadioDocument doc = NoisyDocument();
      // The row starts holding a code with present set and decode clear, so a store or a clear is
      // visible in both the bytes and the flags.
      SetEntry(doc, k, 0x45, 0x6F, true, false);
      const RadioDocument before = doc;
      const RowResult result = StorePageCodeRow(doc, k, c.text, true);
      PagingMessage expected = c.message;
      // A blank text is accepted for an ordinary row but refused with kPersonalIdBlank for the
      // personal ID, so that expectation is derived here rather than listed per case.
      if (expected == PagingMessage::kNone && IsBlank(c.text) &&
          k == kPersonalIdEntry) {
        expected = PagingMessage::kPersonalIdBlank;
      }
      EXPECT_EQ(result.message, expected);
      // A refused row must leave the document as it was, and even an accepted one may touch only
      // entry k.
      if (expected != PagingMessage::kNone) {
        EXPECT_EQ(doc, before) << "a refused row stores nothing";
      }
      EXPECT_TRUE(OnlyMaskedChanged(before, doc, EntryMask(k)));
    }
  }
}

TEST(StorePageCodeRowTest, StoresCodePresentAndDecodeOnlyWhenTheyDiffer) {
  struct Case {
    const char* name;
    bool present, decode;  // before
    std::uint8_t b0, b1;   // before
    const char* text;
    bool box;
    // After.
    bool changed;
    std::uint8_t a0, a1;
    bool a_present, a_decode;
  };
  // A code is written and present is set only when the text differs from a present entry; the box
  // is stored as decode only when it differs; blanking a present row writes 0xFF 0xFF and clears
  // present but still stores the box.
  const Case cases[] = {
      {"new code", false, false, 0x55, 0x55, "105", true, true, 0x1A, 0x5F,
       true, true},
      {"same code and box", true, true, 0x1A, 0x5F, "105", true, false, 0x1A,
       0x5F, true, true},
      {"box unticked", true, true, 0x1A, 0x5F, "105", false, true, 0x1A, 0x5F,
       true, false},
      {"other code", true, false, 0x1A, 0x5F, "222", false, true, 0x22, 0x2F,
       true, false},
      {"used row cleared, box ticked", true, false, 0x1A, 0x5F, "", true, true,
       0xFF, 0xFF, false, true},
      {"used row cleared, box clear", true, true, 0x1A, 0x5F, "  ", false, true,
       0xFF, 0xFF, false, false},
      // A box ticked on a row never filled changes nothing, its decode bit
      // included.
      {"empty row never used", false, false, 0x12, 0x34, "", true, false, 0x12,
       0x34, false, false},
      {"empty row never used, decode set", false, true, 0x12, 0x34, "", false,
       false, 0x12, 0x34, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RadioDocument doc = NoisyDocument();
    SetEntry(doc, 3, c.b0, c.b1, c.present, c.decode);
    const RadioDocument before = doc;
    // changed reports whether the store altered anything, so the two cases where the row and box
    // already match expect false.
    const RowResult result = StorePageCodeRow(doc, 3, c.text, c.box);
    EXPECT_TRUE(result.accepted());
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(doc.bytes[EntryOffset(3)], c.a0);
    EXPECT_EQ(doc.bytes[EntryOffset(3) + 1], c.a1);
    EXPECT_EQ(PageCodePresent(doc, 3), c.a_present);
    EXPECT_EQ(PageCodeDecode(doc, 3), c.a_decode);
    EXPECT_TRUE(OnlyMaskedChanged(before, doc, EntryMask(3)));
  }
}

TEST(StorePageCodeRowTest, PersonalIdAlwaysGetsItsPresentAndDecodeBits) {
  RadioDocument doc = NoisyDocument();
  // Flags start clear and the bytes hold "123", so storing "456" must replace the bytes and set
  // both flags.
  SetEntry(doc, kPersonalIdEntry, 0x12, 0x3F, false, false);
  const RadioDocument before = doc;
  // The box state passed in means nothing for the personal ID.
  const RowResult result =
      StorePageCodeRow(doc, kPersonalIdEntry, "456", false);
  EXPECT_TRUE(result.accepted());
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(PersonalIdText(doc), "456");
  EXPECT_TRUE(PageCodePresent(doc, kPersonalIdEntry));
  EXPECT_TRUE(PageCodeDecode(doc, kPersonalIdEntry));
  // Entry 12 is bit 0x10 of each map's second byte.
  EXPECT_TRUE(OnlyMaskedChanged(before, doc,
                                ByteMask()
                                    .Bytes(EntryOffset(12), 2)
                                    .Bits(kPageCodePresentMapOffset + 1, 0x10)
                                    .Bits(kPageCodeDecodeMapOffset + 1, 0x10)));
}

// Entry 11, the radio's own page code, cannot be stored through a row, nor can numbers outside 0
// to 12; each is refused with kNoSuchEntry and nothing is written.
TEST(StorePageCodeRowTest, EntryElevenAndNumbersOutsideTheTableAreRefused) {
  for (int k : {kRadioOwnPageCodeEntry, -1, 13}) {
    RadioDocument doc = NoisyDocument();
    const RadioDocument before = doc;
    EXPECT_EQ(StorePageCodeRow(doc, k, "123", true).message,
              PagingMessage::kNoSuchEntry);
    EXPECT_EQ(doc, before);
  }
  RadioDocument doc = NoisyDocument();
  // Entry 10 starts blank and not present, so storing "321" through number 0 must report a change.
  SetEntry(doc, 10, 0xFF, 0xFF, false, false);
  EXPECT_TRUE(StorePageCodeRow(doc, 0, "321", false).changed);
  EXPECT_EQ(ViewPageCode(doc, 10).code, "321");
}

// A view shows the code and decode box only for entries whose present flag is set, so entry 2
// shows empty and unticked even though its decode bit is set.
TEST(PageCodeViewTest, RowsShowOnlyCodesInUse) {
  RadioDocument doc = NoisyDocument();
  SetEntry(doc, 1, 0x1A, 0x5F, true, true);
  SetEntry(doc, 2, 0x22, 0x2F, false, true);
  SetEntry(doc, kPersonalIdEntry, 0xFF, 0xFF, false, false);
  EXPECT_EQ(ViewPageCode(doc, 1).code, "105");
  EXPECT_TRUE(ViewPageCode(doc, 1).decode);
  EXPECT_EQ(ViewPageCode(doc, 2).code, "");
  EXPECT_FALSE(ViewPageCode(doc, 2).decode);
  EXPECT_EQ(ViewPageCode(doc, kPersonalIdEntry).code, "")
      << "the personal ID is no page code memory";
  // The personal ID shows whatever is stored, present or not.
  EXPECT_EQ(PersonalIdText(doc), "???");
  // Row 10 is labelled "0" to match the keypad, and every other row keeps its own number.
  EXPECT_EQ(KeypadRowLabel(10), "0");
  EXPECT_EQ(KeypadRowLabel(3), "3");
}

class PageCodesDialogTest : public PagingDialogTest {};

// Row k's code edit is control 200 + k and its decode box is 300 + k; the personal ID has its own
// edit, and entry 11 gets no row at all, yet OK must still keep its bytes.
TEST_F(PageCodesDialogTest, OpensWithStoredRowsAndOkWithoutChangesKeepsAll) {
  SetEntry(app.document, 1, 0x1A, 0x5F, true, true);
  SetEntry(app.document, 5, 0x33, 0x3F, true, false);
  // Entry 6 has decode set but is not present, so it must open as an empty row with its box clear.
  SetEntry(app.document, 6, 0x44, 0x4F, false, true);  // not in use
  SetEntry(app.document, kRadioOwnPageCodeEntry, 0x12, 0x34, true, false);
  const RadioDocument before = app.document;
  ui.ScriptDialog([](fakes::FakeDialog& d) {
    EXPECT_EQ(d.control(kPersonalIdEdit).text, "000");
    EXPECT_EQ(d.control(201).text, "105");
    EXPECT_TRUE(d.control(301).checked);
    EXPECT_EQ(d.control(205).text, "333");
    EXPECT_FALSE(d.control(305).checked);
    EXPECT_EQ(d.control(206).text, "");
    EXPECT_FALSE(d.control(306).checked);
    // The dialog is centred exactly once before the user acts.
    EXPECT_EQ(d.centered(), 1);
    d.Click(platform::kIdOk);
    EXPECT_TRUE(d.ended());
    EXPECT_EQ(d.result(), platform::kDialogOk);
  });
  EditPageCodes(app);
  // The dialog runs modally exactly once, under the resource name "DlgPageCodes".
  EXPECT_EQ(ui.modal_dialogs, std::vector<std::string>{"DlgPageCodes"});
  EXPECT_EQ(app.document, before);
  EXPECT_FALSE(app.changed);
  EXPECT_TRUE(ui.messages.empty());
}

// Three rows are edited: the personal ID, row 3 blanked with its box ticked, and row "0", which is
// control 210 and therefore entry 10.
TEST_F(PageCodesDialogTest, OkStoresTheEditedRowsAndSetsTheChangedFlag) {
  SetEntry(app.document, 3, 0x1A, 0x5F, true, false);
  SetEntry(app.document, kRadioOwnPageCodeEntry, 0x12, 0x34, true, true);
  const RadioDocument before = app.document;
  ui.ScriptDialog([](fakes::FakeDialog& d) {
    d.Type(kPersonalIdEdit, "456");
    d.Type(203, "");  // clear a used row, its box ticked
    // Setting checked directly marks the box without a click event, since the dialog reads the box
    // state only on OK.
    d.control(303).checked = true;
    d.Type(210, "789");  // row "0"
    d.Click(platform::kIdOk);
  });
  EditPageCodes(app);
  EXPECT_TRUE(app.changed);
  EXPECT_EQ(PersonalIdText(app.document), "456");
  EXPECT_EQ(app.document.bytes[EntryOffset(3)], 0xFF);
  EXPECT_EQ(app.document.bytes[EntryOffset(3) + 1], 0xFF);
  EXPECT_FALSE(PageCodePresent(app.document, 3));
  // Clearing a present row with its box ticked keeps decode set while present goes false, as in
  // the store-row rules above.
  EXPECT_TRUE(PageCodeDecode(app.document, 3));
  EXPECT_EQ(ViewPageCode(app.document, 10).code, "789");
  // The mask covers entries 3, 10 and 12; entry 11, seeded with present and decode set, must
  // survive.
  ByteMask mask = EntryMask(3);
  mask.Bytes(EntryOffset(10), 2)
      .MapBit(kPageCodePresentMapOffset, 10)
      .MapBit(kPageCodeDecodeMapOffset, 10)
      .Bytes(EntryOffset(12), 2)
      .MapBit(kPageCodePresentMapOffset, 12)
      .MapBit(kPageCodeDecodeMapOffset, 12);
  // Entry 11 and everything else survive byte for byte.
  EXPECT_TRUE(OnlyMaskedChanged(before, app.document, mask));
}

// Row 4 holds a letter, so OK stops at it: the dialog stays open, focus moves to that row's edit,
// and one stop message is shown, owned by the dialog.
TEST_F(PageCodesDialogTest, AnInvalidRowStopsOkAndCancelKeepsTheDocument) {
  const RadioDocument before = app.document;
  ui.ScriptDialog([this](fakes::FakeDialog& d) {
    d.Type(201, "111");
    d.Type(202, "222");
    d.Type(203, "333");
    d.Type(204, "12a");
    d.Type(205, "555");
    d.Click(platform::kIdOk);
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.focus(), 204);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Code Memory must be three digits");
    EXPECT_EQ(ui.messages[0].caption, "Input Error");
    EXPECT_EQ(ui.messages[0].icon, platform::Icon::kStop);
    EXPECT_EQ(ui.messages[0].owner, &d);
    // Rows before the refused one are already in the scratch copy, the rows
    // after it are not.
    EXPECT_EQ(ViewPageCode(app.scratch, 3).code, "333");
    EXPECT_EQ(ViewPageCode(app.scratch, 5).code, "");
    // Cancel drops the scratch copy, so the rows already stored there never reach the document.
    d.Click(platform::kIdCancel);
    EXPECT_EQ(d.result(), platform::kDialogCancel);
  });
  EditPageCodes(app);
  EXPECT_EQ(app.document, before);
  EXPECT_FALSE(app.changed);
}

TEST_F(PageCodesDialogTest, ABlankPersonalIdOpensAsQuestionMarksAndIsRefused) {
  SetEntry(app.document, kPersonalIdEntry, 0xFF, 0xFF, true, true);
  ui.ScriptDialog([this](fakes::FakeDialog& d) {
    EXPECT_EQ(d.control(kPersonalIdEdit).text, "???");
    d.Click(platform::kIdOk);
    EXPECT_FALSE(d.ended());
    d.Type(kPersonalIdEdit, "   ");  // spaces only: blank
    d.Click(platform::kIdOk);
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.focus(), kPersonalIdEdit);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Code Memory must be three digits",
                           "Personal ID cannot be blank\nPlease enter three "
                           "digits"}));
    // Closing the window ends the dialog with the same result as Cancel.
    d.Close();
    EXPECT_EQ(d.result(), platform::kDialogCancel);
  });
  EditPageCodes(app);
  EXPECT_FALSE(app.changed);
}

// Help asks for context 105 in this dialog's help file.
TEST_F(PageCodesDialogTest, HelpOpensItsTopic) {
  ui.ScriptDialog([](fakes::FakeDialog& d) { d.Click(platform::kIdHelp); });
  EditPageCodes(app);
  ASSERT_EQ(ui.help_calls.size(), 1u);
  EXPECT_EQ(ui.help_calls[0].file, "/opt/memtrel/zym11.hlp");
  EXPECT_EQ(ui.help_calls[0].command, platform::HelpCommand::kContext);
  EXPECT_EQ(ui.help_calls[0].context, 105);
}

}  // namespace
}  // namespace memtrel
