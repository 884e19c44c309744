// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/autodial.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/paging/paging_test_support.h"

namespace memtrel {
namespace {

using paging_tests::ByteMask;
using paging_tests::NoisyDocument;
using paging_tests::OnlyMaskedChanged;
using paging_tests::PagingDialogTest;

using Number = std::array<std::uint8_t, 8>;
using Name = std::array<std::uint8_t, 6>;

// Each number takes 8 bytes and memory 1 starts at the table offset, so memory 3 is at table + 16;
// k is not range-checked.
constexpr std::size_t NumberOffset(int k) {
  return kAutodialNumberTableOffset + 8 * static_cast<std::size_t>(k - 1);
}
// Each name takes 6 bytes, so memory 10 starts at table + 54.
constexpr std::size_t NameOffset(int k) {
  return kAutodialNameTableOffset + 6 * static_cast<std::size_t>(k - 1);
}

// Copies N document bytes starting at offset, so a test can compare a field with a whole array.
template <std::size_t N>
std::array<std::uint8_t, N> Bytes(const RadioDocument& doc,
                                  std::size_t offset) {
  std::array<std::uint8_t, N> bytes;
  for (std::size_t i = 0; i < N; ++i) bytes[i] = doc.bytes[offset + i];
  return bytes;
}

template <std::size_t N>
void SetBytes(RadioDocument& doc, std::size_t offset,
              const std::array<std::uint8_t, N>& bytes) {
  for (std::size_t i = 0; i < N; ++i) doc.bytes[offset + i] = bytes[i];
}

// A memory with both fields set and flagged as the test says.
void SetMemory(RadioDocument& doc, int k, const Number& number, bool number_on,
               const Name& name, bool name_on) {
  // The raw bytes are written first and the two presence bits are then set on their own, so a test
  // can build states the dialog would not make.
  SetBytes(doc, NumberOffset(k), number);
  SetBytes(doc, NameOffset(k), name);
  SetAutodialNumberPresent(doc, k, number_on);
  SetAutodialNamePresent(doc, k, name_on);
}

// These are the bytes one memory's row may change: its 8 number bytes, its 6 name bytes and its
// bit in each presence map.
ByteMask MemoryMask(int k) {
  ByteMask mask;
  mask.Bytes(NumberOffset(k), 8)
      .Bytes(NameOffset(k), 6)
      .MapBit(kAutodialNumberPresentMapOffset, k)
      .MapBit(kAutodialNamePresentMapOffset, k);
  return mask;
}

// A number is stored as its digit count in the high nibble of byte 0, then one digit per nibble,
// then filler 0xC nibbles; with count 0 the first byte is 0x0C.
constexpr Number kEmptyNumber = {0x0C, 0xCC, 0xCC, 0xCC,
                                 0xCC, 0xCC, 0xCC, 0xCC};
constexpr Name kEmptyName = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
// Seven digits: count 7 with the first 5 gives 0x75, then 55, 12, 34, then filler.
constexpr Number k5551234 = {0x75, 0x55, 0x12, 0x34, 0xCC, 0xCC, 0xCC, 0xCC};
constexpr Name kHome = {0x4E, 0x6F, 0x6D, 0x3E, 0xCC, 0xCC};  // H O M E
// The old bytes hold no filler, so a test can see whether a store really rewrote the field.
constexpr Number kOldNumber = {0x31, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
constexpr Name kOldName = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};

TEST(DialTextTest, FormatStripAndStarHash) {
  struct Format {
    const char* digits;
    const char* shown;
  };
  // Seven digits get the 3-4 dash form and eleven digits get the 1-3-3-4 form; every other length
  // is shown unchanged.
  const Format formats[] = {
      {"1234567", "123-4567"},
      {"12345678901", "1-234-567-8901"},
      {"1234567890", "1234567890"},
      {"123456", "123456"},
      {"", ""},
      {"123456789012345", "123456789012345"},
  };
  for (const Format& f : formats)
    EXPECT_EQ(FormatDialNumber(f.digits), f.shown);

  // Only spaces and dashes are stripped.
  EXPECT_EQ(StripDialNumber(" 1-234 567--8 "), "12345678");
  std::string text = "*9#-E F";
  StarHashToEF(text);
  EXPECT_EQ(text, "E9F-E F");
  // The way back turns every E and F into * and #, including those typed as letters, so "*9#-E F"
  // returns as "*9#-* #".
  EFToStarHash(text);
  EXPECT_EQ(text, "*9#-* #");
}

TEST(AutodialAccessorsTest, DigitCodesBothWays) {
  // Nibble 0 is D, nibbles 1 to 9 are those digits, 10 is '0', and 11 to 15 are E, F, A, B and C;
  // lower-case letters, *, #, blanks and dashes have no code, so they give -1.
  const std::string digits = "D1234567890EFABC";
  for (int nibble = 0; nibble < 16; ++nibble) {
    EXPECT_EQ(DialNibbleDigit(nibble),
              digits[static_cast<std::size_t>(nibble)]);
    EXPECT_EQ(DialDigitNibble(digits[static_cast<std::size_t>(nibble)]),
              nibble);
  }
  for (char c : {'G', 'a', '*', '#', ' ', '-'})
    EXPECT_EQ(DialDigitNibble(c), -1);
}

// Each case stores into memory 10 of a noisy document and checks that only its 8 bytes moved; for
// example, "D0" gives count 2 with D as 0, so 0x20, then '0' as A and filler C, so 0xAC.
TEST(AutodialAccessorsTest, PutWritesCountDigitsAndFillerInsideItsEightBytes) {
  struct Case {
    const char* digits;
    Number bytes;
    const char* read_back;
  };
  const Case cases[] = {
      {"", kEmptyNumber, ""},
      {"5551234", k5551234, "5551234"},
      {"E9F", {0x3B, 0x9C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, "E9F"},
      {"D0", {0x20, 0xAC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, "D0"},
      {"123456789012345",
       {0xF1, 0x23, 0x45, 0x67, 0x89, 0xA1, 0x23, 0x45},
       "123456789012345"},
      // Cut to fifteen; a character that is no digit is stored as 0.
      {"1234567890123456",
       {0xF1, 0x23, 0x45, 0x67, 0x89, 0xA1, 0x23, 0x45},
       "123456789012345"},
      {"1G", {0x21, 0xAC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    RadioDocument doc = NoisyDocument();
    const RadioDocument before = doc;
    PutAutodialNumber(doc, 10, c.digits);
    EXPECT_EQ(Bytes<8>(doc, NumberOffset(10)), c.bytes);
    EXPECT_EQ(GetAutodialNumber(doc, 0), c.read_back);
    EXPECT_TRUE(
        OnlyMaskedChanged(before, doc, ByteMask().Bytes(NumberOffset(10), 8)));
  }
}

// -1 and 11 are the entry numbers just outside 1 to 10: the setters and putters ignore them, the
// getters give false or empty, and a row store is refused with kNoSuchEntry, so the document stays
// byte-for-byte the same.
TEST(AutodialAccessorsTest, NumbersOutsideOneToTenReadAndWriteNothing) {
  RadioDocument doc = NoisyDocument();
  const RadioDocument before = doc;
  for (int k : {-1, 11}) {
    SetAutodialNumberPresent(doc, k, true);
    SetAutodialNamePresent(doc, k, true);
    PutAutodialNumber(doc, k, "123");
    PutAutodialName(doc, k, "HOME");
    EXPECT_FALSE(AutodialNumberPresent(doc, k));
    EXPECT_FALSE(AutodialNamePresent(doc, k));
    EXPECT_EQ(GetAutodialNumber(doc, k), "");
    EXPECT_EQ(GetAutodialName(doc, k), "");
    EXPECT_EQ(StoreAutodialRow(doc, k, "HOME", "123").message,
              PagingMessage::kNoSuchEntry);
  }
  EXPECT_EQ(doc, before);
}

// Memory 4 starts with old bytes and both flags off, so each accepted number counts as a change,
// sets only the number flag, and shows the two display forms; for example, "abcd" is uppercased
// and stored as count 4 and A (0x4D), B and C (0xEF), D and filler (0x0C).
TEST(StoreAutodialRowTest, NumbersAcceptedWithTheirStoredBytesAndShownText) {
  struct Case {
    const char* typed;
    Number bytes;
    const char* shown_star_hash;
    const char* shown_ef;
  };
  const Case cases[] = {
      {"555 1234", k5551234, "555-1234", "555-1234"},
      {"555-1234", k5551234, "555-1234", "555-1234"},
      {"5551234", k5551234, "555-1234", "555-1234"},
      {"12345678901",
       {0xB1, 0x23, 0x45, 0x67, 0x89, 0xA1, 0xCC, 0xCC},
       "1-234-567-8901",
       "1-234-567-8901"},
      {"1234567890",
       {0xA1, 0x23, 0x45, 0x67, 0x89, 0xAC, 0xCC, 0xCC},
       "1234567890",
       "1234567890"},
      {"*9#", {0x3B, 0x9C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, "*9#", "E9F"},
      {"E9F", {0x3B, 0x9C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, "*9#", "E9F"},
      {"abcd",
       {0x4D, 0xEF, 0x0C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
       "ABCD",
       "ABCD"},
      {"1-2-3-4-5-6-7-8-9-0-1-2-3-4-5",
       {0xF1, 0x23, 0x45, 0x67, 0x89, 0xA1, 0x23, 0x45},
       "123456789012345",
       "123456789012345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RadioDocument doc = NoisyDocument();
    SetMemory(doc, 4, kOldNumber, false, kOldName, false);
    const RadioDocument before = doc;
    const RowResult result = StoreAutodialRow(doc, 4, "", c.typed);
    EXPECT_TRUE(result.accepted());
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(Bytes<8>(doc, NumberOffset(4)), c.bytes);
    EXPECT_TRUE(AutodialNumberPresent(doc, 4));
    EXPECT_FALSE(AutodialNamePresent(doc, 4));
    EXPECT_EQ(ViewAutodial(doc, 4, true).number, c.shown_star_hash);
    EXPECT_EQ(ViewAutodial(doc, 4, false).number, c.shown_ef);
    EXPECT_TRUE(OnlyMaskedChanged(before, doc, MemoryMask(4)));
  }
}

// Memory 2 is in use with a name, and each refused number must leave the whole document as it was,
// including the name "WORK" typed beside it.
TEST(StoreAutodialRowTest, NumbersRefusedWithTheirMessage) {
  struct Case {
    const char* typed;
    PagingMessage message;
  };
  const Case cases[] = {
      {"1234567890123456", PagingMessage::kTooManyDigits},
      {"123 456 789 012 345 6", PagingMessage::kTooManyDigits},
      // The length is tested before the characters.
      {"123456789012345G", PagingMessage::kTooManyDigits},
      {"G", PagingMessage::kInvalidDigit},
      {"555.1234", PagingMessage::kInvalidDigit},
      {"555_1234", PagingMessage::kInvalidDigit},
      {"12\xC3\xA9", PagingMessage::kInvalidDigit},
      // Fourteen digits and a letter beyond ASCII are fifteen characters,
      // not sixteen: the letter is what is wrong.
      {"12345678901234\xC3\xA9", PagingMessage::kInvalidDigit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RadioDocument doc = NoisyDocument();
    SetMemory(doc, 2, k5551234, true, kHome, true);
    const RadioDocument before = doc;
    EXPECT_EQ(StoreAutodialRow(doc, 2, "WORK", c.typed).message, c.message);
    EXPECT_EQ(doc, before);
  }
}

// Memory 7 starts with k5551234 and kHome under the given flags; the a_ fields are the expected
// bytes and flags afterwards, and changed is what the row must report.
TEST(StoreAutodialRowTest, NumberAndNameChangeTogether) {
  struct Case {
    const char* what;
    bool number_on, name_on;  // before, on k5551234 and kHome
    const char* name;
    const char* number;
    bool changed;
    Number a_number;
    bool a_number_on;
    Name a_name;
    bool a_name_on;
  };
  const Case cases[] = {
      {"same number and name", true, true, "HOME", "555-1234", false, k5551234,
       true, kHome, true},
      {"name added", true, false, "HOME", "5551234", true, k5551234, true,
       kHome, true},
      {"name removed", true, true, "", "5551234", true, k5551234, true,
       kEmptyName, false},
      {"name of spaces removed", true, true, "  ", "5551234", true, k5551234,
       true, kEmptyName, false},
      {"no name, none before", true, false, "", "5551234", false, k5551234,
       true, kHome, false},
      {"new number keeps name", true, true, "HOME", "*9#", true,
       Number{0x3B, 0x9C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, true, kHome,
       true},
      // A name beside an empty number is dropped: a number in use is cleared
      // with its name...
      {"number cleared, name typed", true, true, "HOME", "", true, kEmptyNumber,
       false, kEmptyName, false},
      // ...and a memory not in use is left as it is, name bit included.
      {"nothing in use, name typed", false, true, "HOME", " - ", false,
       k5551234, false, kHome, true},
      {"new number and name", false, false, "home", "555 1234", true, k5551234,
       true, kHome, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioDocument doc = NoisyDocument();
    SetMemory(doc, 7, k5551234, c.number_on, kHome, c.name_on);
    // With both flags off, the stored bytes are replaced with old ones, so a case that stores
    // 5551234 and HOME must really write them.
    if (!c.number_on && !c.name_on) {
      SetBytes(doc, NumberOffset(7), kOldNumber);
      SetBytes(doc, NameOffset(7), kOldName);
    }
    const RadioDocument before = doc;
    const RowResult result = StoreAutodialRow(doc, 7, c.name, c.number);
    EXPECT_TRUE(result.accepted());
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(Bytes<8>(doc, NumberOffset(7)), c.a_number);
    EXPECT_EQ(AutodialNumberPresent(doc, 7), c.a_number_on);
    EXPECT_EQ(Bytes<6>(doc, NameOffset(7)), c.a_name);
    EXPECT_EQ(AutodialNamePresent(doc, 7), c.a_name_on);
    EXPECT_TRUE(OnlyMaskedChanged(before, doc, MemoryMask(7)));
  }
}

// A name is shown only when its number is in use: memory 1 has only the name bit set and shows
// nothing, and memory 2 has the number without the name bit and shows no name.
TEST(AutodialViewTest, ANameWithoutItsNumberIsNotShown) {
  RadioDocument doc = NoisyDocument();
  SetMemory(doc, 1, k5551234, false, kHome, true);
  SetMemory(doc, 2, k5551234, true, kHome, false);
  SetMemory(doc, 3, k5551234, true, kHome, true);
  EXPECT_EQ(ViewAutodial(doc, 1, true).name, "");
  EXPECT_EQ(ViewAutodial(doc, 1, true).number, "");
  EXPECT_EQ(ViewAutodial(doc, 2, true).name, "");
  EXPECT_EQ(ViewAutodial(doc, 3, true).name, "HOME");
  EXPECT_EQ(ViewAutodial(doc, 3, true).number, "555-1234");
}

class AutoDialDialogTest : public PagingDialogTest {};

// Box 200+k holds memory k's name, with limit 6, and box 300+k holds its number, with limit 20;
// memory 3, whose number flag is off, opens empty, and pressing OK without edits must leave the
// document and the changed flag untouched.
TEST_F(AutoDialDialogTest, OpensWithMemoriesInUseAndOkWithoutChangesKeepsAll) {
  SetMemory(app.document, 1, k5551234, true, kHome, true);
  SetMemory(app.document, 2,
            Number{0x3B, 0x9C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, true, kHome,
            false);
  SetMemory(app.document, 3, k5551234, false, kHome, true);
  SetMemory(app.document, 10, k5551234, true, kEmptyName, false);
  const RadioDocument before = app.document;
  ui.ScriptDialog([](fakes::FakeDialog& d) {
    EXPECT_EQ(d.control(201).text, "HOME");
    EXPECT_EQ(d.control(301).text, "555-1234");
    EXPECT_EQ(d.control(202).text, "");
    EXPECT_EQ(d.control(302).text, "*9#");
    EXPECT_EQ(d.control(203).text, "");
    EXPECT_EQ(d.control(303).text, "");
    EXPECT_EQ(d.control(310).text, "555-1234");
    for (int k = 1; k <= 10; ++k) {
      EXPECT_EQ(d.control(200 + k).limit, 6);
      EXPECT_EQ(d.control(300 + k).limit, 20);
    }
    EXPECT_TRUE(d.control(kUseStarHashCheck).checked);
    EXPECT_EQ(d.centered(), 1);
    d.Click(platform::kIdOk);
    EXPECT_EQ(d.result(), platform::kDialogOk);
  });
  EditAutodial(app);
  EXPECT_EQ(app.document, before);
  EXPECT_FALSE(app.changed);
}

// With auto-check on, each click on the box flips app.use_star_hash at once and rewrites every
// number box, typed text included, between * and # and E and F; three clicks leave the setting
// off, and Cancel keeps that setting while discarding the document edits.
TEST_F(AutoDialDialogTest, StarHashBoxConvertsTheNumbersAndHoldsForTheRun) {
  SetMemory(app.document, 2,
            Number{0x3B, 0x9C, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC}, true, kHome,
            false);
  const RadioDocument before = app.document;
  ui.ScriptDialog([this](fakes::FakeDialog& d) {
    d.SetAutoCheck(kUseStarHashCheck);
    d.Type(305, "1-*#E F");
    d.Click(kUseStarHashCheck);
    EXPECT_FALSE(app.use_star_hash);
    EXPECT_EQ(d.control(302).text, "E9F");
    EXPECT_EQ(d.control(305).text, "1-EFE F") << "dashes and spaces stay";
    d.Click(kUseStarHashCheck);
    EXPECT_TRUE(app.use_star_hash);
    EXPECT_EQ(d.control(302).text, "*9#");
    d.Click(kUseStarHashCheck);
    d.Click(platform::kIdCancel);
  });
  EditAutodial(app);
  EXPECT_EQ(app.document, before);
  EXPECT_FALSE(app.changed);
  EXPECT_FALSE(app.use_star_hash);

  // The next opening shows E and F, and typing either form stores the same.
  ui.ScriptDialog([](fakes::FakeDialog& d) {
    EXPECT_FALSE(d.control(kUseStarHashCheck).checked);
    EXPECT_EQ(d.control(302).text, "E9F");
    d.Type(303, "*9#");
    d.Click(platform::kIdOk);
  });
  EditAutodial(app);
  EXPECT_EQ(GetAutodialNumber(app.document, 3), "E9F");
  EXPECT_TRUE(app.changed);
}

// OK checks rows in order and stops at the first refused one, focusing its number box and showing
// its message; rows before it are already in app.scratch, and after 303 is fixed the next OK stops
// at 304; Cancel then discards the scratch copy.
TEST_F(AutoDialDialogTest, AnInvalidRowStopsOkWithItsMessage) {
  const RadioDocument before = app.document;
  ui.ScriptDialog([this](fakes::FakeDialog& d) {
    d.Type(201, "HOME");
    d.Type(301, "5551234");
    d.Type(203, "WORK");
    d.Type(303, "1234567890123456");
    d.Type(304, "G");
    d.Click(platform::kIdOk);
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.focus(), 303);
    EXPECT_EQ(GetAutodialNumber(app.scratch, 1), "5551234")
        << "rows before the refused one are in the scratch copy";
    d.Type(303, "123");
    d.Click(platform::kIdOk);
    EXPECT_FALSE(d.ended());
    EXPECT_EQ(d.focus(), 304);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text,
              "Too many digits in phone number\nPlease limit to 15 digits");
    EXPECT_EQ(ui.messages[1].text,
              "Invalid digit in number\nPlease use 0-9, A-F, # or *");
    for (const auto& m : ui.messages) {
      EXPECT_EQ(m.caption, "Input Error");
      EXPECT_EQ(m.icon, platform::Icon::kStop);
      EXPECT_EQ(m.owner, &d);
    }
    d.Click(platform::kIdHelp);
    d.Click(platform::kIdCancel);
  });
  EditAutodial(app);
  EXPECT_EQ(app.document, before);
  EXPECT_FALSE(app.changed);
  // Help opens context 108 once.
  ASSERT_EQ(ui.help_calls.size(), 1u);
  EXPECT_EQ(ui.help_calls[0].context, 108);
}

// All number flags start off in a noisy document, so only memories 1 and 6 are in use; clearing
// memory 6's number also clears its name, and the mask allows changes in memories 1 and 6 only.
TEST_F(AutoDialDialogTest, OkStoresRowsAndTouchesNothingElse) {
  app.document = NoisyDocument();
  for (int k = 1; k <= 10; ++k) {
    SetAutodialNumberPresent(app.document, k, false);
  }
  SetMemory(app.document, 6, k5551234, true, kHome, true);
  const RadioDocument before = app.document;
  ui.ScriptDialog([](fakes::FakeDialog& d) {
    d.Type(201, "HOME");
    d.Type(301, "555 1234");
    d.Type(306, "");  // a name beside an empty number: both cleared
    d.Click(platform::kIdOk);
  });
  EditAutodial(app);
  EXPECT_TRUE(app.changed);
  EXPECT_EQ(Bytes<8>(app.document, NumberOffset(1)), k5551234);
  EXPECT_EQ(Bytes<6>(app.document, NameOffset(1)), kHome);
  EXPECT_EQ(Bytes<8>(app.document, NumberOffset(6)), kEmptyNumber);
  EXPECT_FALSE(AutodialNamePresent(app.document, 6));
  ByteMask mask = MemoryMask(1);
  mask.Bytes(NumberOffset(6), 8)
      .Bytes(NameOffset(6), 6)
      .MapBit(kAutodialNumberPresentMapOffset, 6)
      .MapBit(kAutodialNamePresentMapOffset, 6);
  EXPECT_TRUE(OnlyMaskedChanged(before, app.document, mask));
}

}  // namespace
}  // namespace memtrel
