// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/codecs.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "test_support.h"

namespace memtrel {
namespace {

using testing::HexBytes;

std::vector<std::uint8_t> Bytes(const std::uint8_t* field, std::size_t size) {
  return {field, field + size};
}

std::string Text(const AlphaText& text) {
  return std::string(text.data());  // stops at the first NUL
}

TEST(BcdTest, PacksMostSignificantDigitFirst) {
  struct Case {
    std::int32_t value;
    int digits;
    const char* bytes;
  };
  const Case cases[] = {
      {146520, 6, "14 65 20"},
      {430000, 6, "43 00 00"},
      {600, 4, "06 00"},
      {5000, 4, "50 00"},
      {0, 6, "00 00 00"},
      // Digits above the field's width are dropped.
      {1234567, 6, "23 45 67"},
      {99999, 4, "99 99"},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 3> field;
    field.fill(0xEE);  // every byte of the field must be written whole
    PackBcd(field.data(), c.value, c.digits);
    EXPECT_EQ(Bytes(field.data(), c.digits / 2), HexBytes(c.bytes))
        << c.value << " in " << c.digits << " digits";
    if (c.digits == 4) {
      EXPECT_EQ(field[2], 0xEE) << "wrote past the field";
    }
  }
}

TEST(BcdTest, UnpacksNibblesAtFaceValue) {
  struct Case {
    const char* bytes;
    int digits;
    std::int32_t value;
  };
  const Case cases[] = {
      {"14 65 20", 6, 146520},
      {"43 00 00", 6, 430000},
      {"06 00", 4, 600},
      // Blank records of 0xFF read with nibbles 15: not rejected.
      {"FF FF FF", 6, 1666665},
      {"0A", 2, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnpackBcd(HexBytes(c.bytes).data(), c.digits), c.value)
        << c.bytes;
  }
}

TEST(ParseFrequencyTest, WorkedResults) {
  struct Case {
    const char* text;
    std::int32_t khz;
  };
  const Case cases[] = {
      {"146.52", 146520},
      {"146.520", 146520},
      {"146.5205", 146520},
      {"146.5 ", 146500},
      {"146", 146000},
      {"146520", 146520},
      {"146.52 MHz", 146520},
      {"600 KHz", 600},
      {"600 khz", 600},
      {"12.5 KHz", 12},
      {"5 MHz", 5000},
      {"600", 600000},
      {"9999", 9999000},
      {"10000", 10000},
      {".5", 500},
      {"-146.52", 0},
      {"", 0},
      {"abc", 0},
      // A non-zero fraction makes even a large number MHz.
      {"146520.5", 146520500},
      {"  +146.52", 146520},
      {"146.-5", 0},
      // Only the first 19 characters are looked at: the K is beyond them.
      {"600                 K", 600000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseFrequency(c.text), c.khz) << "'" << c.text << "'";
  }
}

TEST(ParseFrequencyTest, AbsurdlyLongNumbersDoNotOverflow) {
  EXPECT_EQ(ParseFrequency("9999999999999999999"), 2147483647);
  EXPECT_EQ(ParseFrequency("99999999999.5"), 2147483647);
}

// The command line takes a frequency only when the reader reads all of it
// and cuts nothing; the reader itself reads anything, 0 for no number.
TEST(ParseWholeFrequencyTest, AcceptsOnlyTextReadWhole) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> khz;
  };
  const Case cases[] = {
      {"146.52", 146520},
      {" 146.520 ", 146520},
      {"146.5200", 146520},
      {"+146.52", 146520},
      {"146.52MHz", 146520},
      {"146.52 mhz", 146520},
      {"146.52 M", 146520},
      {"600 KHz", 600},
      {"600k", 600},
      {"146520", 146520},  // a whole number above 9999 is kHz
      {".5", 500},
      {"0", 0},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {".", std::nullopt},
      {"abc", std::nullopt},
      {"nan", std::nullopt},
      {"-146.52", std::nullopt},
      {"147,3", std::nullopt},     // read as 147.000
      {"146.0125", std::nullopt},  // read as 146.012
      {"12.5 KHz", std::nullopt},  // read as 12 kHz
      {"146.52x", std::nullopt},
      {"146.52 MHzz", std::nullopt},
      {"146.52 Hz", std::nullopt},
      {"146 .52", std::nullopt},
      {"\xEF\xBC\x91\xEF\xBC\x94\xEF\xBC\x96", std::nullopt},  // full-width
      {"600                 K", std::nullopt},  // the K lies beyond 19 chars
      {"9999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseWholeFrequency(c.text), c.khz) << "'" << c.text << "'";
  }
}

TEST(BlankTextTest, IsBlankAndTrim) {
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank(" a "));
  EXPECT_FALSE(IsBlank("\t"));

  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"abc  ", "abc"},
                        {"  a b ", "  a b"},
                        {"   ", ""},
                        {"", ""},
                        {"x\t", "x\t"}};
  for (const Case& c : cases) {
    std::string text = c.in;
    TrimTrailingBlanks(text);
    EXPECT_EQ(text, c.out) << "'" << c.in << "'";
  }
}

TEST(HexDigitTest, BothDirections) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('G'), 0);
  EXPECT_EQ(HexDigitValue(' '), 0);
  EXPECT_EQ(HexDigitChar(0), '0');
  EXPECT_EQ(HexDigitChar(10), 'A');
  EXPECT_EQ(HexDigitChar(0x1F), 'F');  // only the low nibble counts
}

TEST(AlphaTest, EncodesWorkedExamples) {
  struct Case {
    const char* text;
    int nibbles;
    const char* bytes;
    bool complete;
  };
  const Case cases[] = {
      {"ab-1", 14, "2D 2E 10 1C CC CC CC", true},
      {"ab-1", 12, "2D 2E 10 1C CC CC", true},
      {"10", 14, "1A CC CC CC CC CC CC", true},
      {"Q1", 14, "1D 1C CC CC CC CC CC", true},
      {"", 14, "CC CC CC CC CC CC CC", true},
      {"", 12, "CC CC CC CC CC CC", true},
      // '!' is outside the set and is stored as '-'.
      {"HELLO!", 14, "4E 3E 5F 5F 6F 10 CC", false},
      // Cut after six characters; six letters fill a 12-nibble field.
      {"ABCDEFG", 12, "2D 2E 2F 3D 3E 3F", false},
      {"0 ()+", 14, "A1 FA DA EA FC CC CC", true},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 8> field;
    field.fill(0x55);
    EXPECT_EQ(EncodeAlpha(field.data(), c.text, c.nibbles), c.complete)
        << c.text;
    EXPECT_EQ(Bytes(field.data(), c.nibbles / 2), HexBytes(c.bytes)) << c.text;
    EXPECT_EQ(field[c.nibbles / 2], 0x55) << c.text << ": wrote past field";
  }
}

// A letter beyond ASCII takes one place of the six and one "-", however many
// bytes UTF-8 gives it; a byte of an 8-bit character set is one letter too.
TEST(AlphaTest, ALetterBeyondAsciiIsOneDash) {
  const struct {
    const char* text;
    const char* as_dashes;
  } cases[] = {
      {"\xC3\x89"
       "CO",
       "-CO"},
      {"\xC3\x89"
       "COLE1",
       "-COLE1"},
      {"\xE2\x82\xAC"
       "5",
       "-5"},
      {"CAF\xE9"
       "S",
       "CAF-S"},
      {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89X", "------X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.as_dashes);
    std::array<std::uint8_t, 7> got{};
    std::array<std::uint8_t, 7> want{};
    EXPECT_FALSE(EncodeAlpha(got.data(), c.text, 14));
    EncodeAlpha(want.data(), c.as_dashes, 14);
    EXPECT_EQ(got, want);
  }
}

TEST(AlphaTest, DecodesWorkedExamples) {
  struct Case {
    const char* bytes;
    const char* text;
    bool recognised;
  };
  const Case cases[] = {
      {"2D 2E 10 1C CC CC CC", "AB-1", true},
      {"2D 2E 10 1C CC CC", "AB-1", true},
      // 1,A is the two digits 1 and 0, not a symbol.
      {"1A CC CC CC CC CC CC", "10", true},
      {"1D 1C CC CC CC CC CC", "Q1", true},
      {"CF FF FF FF FF FF FF", "", true},
      {"FF FF FF FF FF FF FF", "------", false},
      // 0xB never begins a character.
      {"B1 CC CC CC CC CC CC", "-1", false},
      // Six characters at most, even with more nibbles before the filler.
      {"12 34 56 78 9A CC CC", "123456", true},
  };
  for (const Case& c : cases) {
    AlphaText text;
    text.fill('x');
    EXPECT_EQ(DecodeAlpha(text, HexBytes(c.bytes).data()), c.recognised)
        << c.bytes;
    EXPECT_EQ(Text(text), c.text) << c.bytes;
    for (std::size_t i = std::string(c.text).size(); i < text.size(); ++i) {
      EXPECT_EQ(text[i], '\0') << c.bytes << " byte " << i;
    }
  }
}

TEST(AlphaTest, EveryCharacterOfTheSetRoundTrips) {
  const std::string charset =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ()+-=*/^#[:";
  for (std::size_t i = 0; i < charset.size(); i += 6) {
    const std::string chunk = charset.substr(i, 6);
    std::array<std::uint8_t, 7> field;
    ASSERT_TRUE(EncodeAlpha(field.data(), chunk, 14)) << chunk;
    AlphaText text;
    EXPECT_TRUE(DecodeAlpha(text, field.data())) << chunk;
    // Trailing spaces survive too: the text is not trimmed.
    EXPECT_EQ(Text(text), chunk);
  }
}

}  // namespace
}  // namespace memtrel
