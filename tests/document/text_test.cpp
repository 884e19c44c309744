// SPDX-License-Identifier: GPL-3.0-or-later
// The shared text rules: numbers as the faces write them, UTF-8 counts and
// cuts, ASCII case folding.
#include "document/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace memtrel {
namespace {

// The kHz value is written as MHz with exactly three decimals. -500 gives "-0.500", keeping the
// sign even though the whole part is zero, and the int64 minimum is written out in full.
TEST(FormatFrequency, ThreeDecimalsAndTheSignAlways) {
  const struct {
    std::int64_t khz;
    const char* text;
  } cases[] = {
      {146520, "146.520"},
      {0, "0.000"},
      {5, "0.005"},
      {999999, "999.999"},
      {1000, "1.000"},
      // A negative value below one MHz keeps its sign (an older copy lost it).
      {-500, "-0.500"},
      {-1500, "-1.500"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775.808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.khz);
    EXPECT_EQ(FormatFrequency(c.khz), c.text);
  }
}

// At least three decimals are always shown, and more only as far as they are not zero. 446006250
// Hz is 446.006250 MHz, whose last zero is dropped to give "446.00625". 146520000 Hz keeps three
// decimals as "146.520".
TEST(FormatHzAsMhz, TrailingZerosBeyondTheThirdDecimalGo) {
  const struct {
    std::int64_t hz;
    const char* text;
  } cases[] = {
      {146520000, "146.520"},    {446006250, "446.00625"},
      {146520001, "146.520001"}, {0, "0.000"},
      {-500, "-0.0005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(FormatHzAsMhz(c.hz), c.text);
  }
}

// The value is in tenths, so 885 gives "88.5", and a value below ten still gets a leading "0", as
// 5 gives "0.5".
TEST(FormatToneTenths, OneDecimal) {
  EXPECT_EQ(FormatToneTenths(670), "67.0");
  EXPECT_EQ(FormatToneTenths(885), "88.5");
  EXPECT_EQ(FormatToneTenths(2541), "254.1");
  EXPECT_EQ(FormatToneTenths(5), "0.5");
}

// Cuts to at most max_bytes bytes, backing up to the start of any character the limit would split.
// A cut at 3 inside a four-byte letter leaves nothing. Bytes that are not UTF-8 are cut as plain
// bytes.
TEST(CutUtf8, NeverEndsInsideACharacter) {
  const std::string e_acute = "\xC3\xA9";
  const std::string euro = "\xE2\x82\xAC";
  const std::string radio = "\xF0\x9F\x93\xBB";
  const struct {
    const char* what;
    std::string text;
    std::size_t max_bytes;
    std::string cut;
  } cases[] = {
      {"short text whole", "abc", 31, "abc"},
      {"ASCII at the limit", "abcdef", 3, "abc"},
      {"limit falls inside a two-byte letter", "ab" + e_acute, 3, "ab"},
      {"limit just after it", "ab" + e_acute + "x", 4, "ab" + e_acute},
      {"inside a three-byte letter", "a" + euro, 3, "a"},
      {"inside a four-byte letter", radio + "z", 3, ""},
      {"a whole four-byte letter", radio + "z", 4, radio},
      {"zero bytes", "abc", 0, ""},
      {"bytes of another encoding cut as bytes", std::string(80, '\xE9'), 79,
       std::string(79, '\xE9')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CutUtf8(c.text, c.max_bytes), c.cut);
  }
}

// The text is 2 + 4 + 3 = 9 bytes but 6 characters. A count past the end returns the whole text.
TEST(Utf8Characters, CountAndFirstCharacters) {
  const std::string text =
      "\xC3\x89"
      "COLE\xE2\x82\xAC";  // "ÉCOLE€"
  EXPECT_EQ(CountUtf8Characters(text), 6u);
  EXPECT_EQ(CountUtf8Characters(""), 0u);
  EXPECT_EQ(FirstUtf8Characters(text, 2),
            "\xC3\x89"
            "C");
  EXPECT_EQ(FirstUtf8Characters(text, 6), text);
  EXPECT_EQ(FirstUtf8Characters(text, 10), text);
  EXPECT_EQ(FirstUtf8Characters(text, 0), "");
  // A stray byte of another encoding counts as a character of its own.
  EXPECT_EQ(CountUtf8Characters("Caf\xE9"), 4u);
}

// Only well-formed UTF-8 passes: overlong forms, surrogates, code points above U+10FFFF, stray
// continuation bytes and truncated sequences are all rejected.
TEST(IsUtf8Text, WellFormedTextOnly) {
  const struct {
    const char* what;
    std::string text;
    bool utf8;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "Home repeaters 146.52", true},
      {"two, three and four bytes", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xBB",
       true},
      {"Latin-1 e acute", "Caf\xE9", false},
      {"stray continuation", "a\x80z", false},
      {"sequence cut short at the end", "Caf\xC3", false},
      {"lead without continuation", "\xE2\x82z", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsUtf8Text(c.text), c.utf8);
  }
}

// Only a-z and A-Z change. Bytes of 0x80 and above pass through, so accented letters keep their
// case, and the neighbours of the letter ranges ('{', '@', '[', '`') stay as they are.
TEST(AsciiCase, OnlyAsciiLettersChange) {
  // The bytes of "é" in UTF-8 and in Windows-1252 pass through untouched.
  EXPECT_EQ(ToUpperAscii("vfo-a \xC3\xA9\xE9 z{@"), "VFO-A \xC3\xA9\xE9 Z{@");
  EXPECT_EQ(ToLowerAscii("VFO-A \xC3\x89\xC9 Z[`"), "vfo-a \xC3\x89\xC9 z[`");
  EXPECT_EQ(ToUpperAscii('q'), 'Q');
  EXPECT_EQ(ToLowerAscii('Q'), 'q');
  EXPECT_EQ(ToUpperAscii('\xE9'), '\xE9');
  // Comparison folds ASCII case only, so texts of different lengths never match, and two accented
  // letters that differ only in case do not match either.
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Page-Alert", "pAGE-aLERT"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("page", "pages"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\xA9", "\xC3\x89"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
}

// Each case must decode to the given UTF-8 and encode back to the same bytes, with no refusal. The
// five unassigned bytes map to the C1 code points of the same number.
TEST(Windows1252, DecodesEveryByteAndEncodesItBackUnchanged) {
  const struct {
    const char* what;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"ASCII", "CALL 1", "CALL 1"},
      {"e acute", "\xE9", "\xC3\xA9"},
      {"capital E acute", "\xC9", "\xC3\x89"},
      {"euro sign", "\x80", "\xE2\x82\xAC"},
      {"curly quotes", "\x93x\x94", "\xE2\x80\x9Cx\xE2\x80\x9D"},
      {"capital Y diaeresis", "\x9F", "\xC5\xB8"},
      {"no-break space", "\xA0", "\xC2\xA0"},
      {"y diaeresis", "\xFF", "\xC3\xBF"},
      // The five unassigned bytes are the C1 controls of their number.
      {"unassigned 0x81", "\x81", "\xC2\x81"},
      {"unassigned 0x8D 0x8F 0x90 0x9D", "\x8D\x8F\x90\x9D",
       "\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeWindows1252(c.bytes), c.utf8);
    const Windows1252Text back = EncodeWindows1252(c.utf8);
    EXPECT_EQ(back.bytes, c.bytes);
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.first_refused, "");
  }
  // All 256 bytes survive the round trip, so a file's texts are kept as
  // they are even where they were written in another character set.
  std::string every_byte;
  // Builds all 256 byte values, including a zero byte, which std::string holds like any other.
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  EXPECT_TRUE(IsUtf8Text(DecodeWindows1252(every_byte)));
  // Every byte decodes and then encodes back to itself.
  EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(every_byte)).bytes, every_byte);
}

// Each accented letter becomes one byte, so 31 of them fit in 31 bytes where UTF-8 needs 62.
TEST(Windows1252, WorkedNamesAndComments) {
  // "ÉCOLE1" is six bytes, one a character.
  EXPECT_EQ(EncodeWindows1252("\xC3\x89"
                              "COLE1")
                .bytes,
            "\xC9"
            "COLE1");
  // 31 "é" are 31 bytes.
  std::string accents;
  for (int i = 0; i < 31; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(EncodeWindows1252(accents).bytes, std::string(31, '\xE9'));
}

// A character with no Windows-1252 byte becomes '?' and clears complete. first_refused holds the
// UTF-8 of the first such character, and FirstNonWindows1252Character must report the same one.
TEST(Windows1252, ReportsTheFirstCharacterItCannotHold) {
  const struct {
    const char* what;
    std::string utf8;
    std::string bytes;
    std::string first_refused;
  } cases[] = {
      {"Greek alpha",
       "a\xCE\xB1"
       "b\xCE\xB2",
       "a?b?", "\xCE\xB1"},
      {"CJK",
       "\xE6\x9D\xB1"
       "x",
       "?x", "\xE6\x9D\xB1"},
      {"emoji", "\xF0\x9F\x93\xBB", "?", "\xF0\x9F\x93\xBB"},
      // U+0080 is a C1 control Windows-1252 has no byte for (0x80 is "€").
      {"C1 control U+0080", "\xC2\x80", "?", "\xC2\x80"},
      {"byte that is no UTF-8", "Caf\xE9", "Caf?", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Windows1252Text text = EncodeWindows1252(c.utf8);
    EXPECT_FALSE(text.complete);
    EXPECT_EQ(text.bytes, c.bytes);
    EXPECT_EQ(text.first_refused, c.first_refused);
    EXPECT_EQ(FirstNonWindows1252Character(c.utf8), c.first_refused);
  }
  // Takes code points: U+20AC and the unassigned 0x8D are held, while U+0080 and Greek alpha are
  // not.
  EXPECT_TRUE(IsWindows1252Character(U'\u20AC'));
  EXPECT_TRUE(IsWindows1252Character(0x8D));
  EXPECT_FALSE(IsWindows1252Character(0x80));
  EXPECT_FALSE(IsWindows1252Character(U'\u03B1'));
}

// Decoding returns the number of bytes consumed and sets code, and EncodeUtf8 must give back the
// same bytes for each length from one to four.
TEST(Utf8Character, DecodesAndEncodesEachLength) {
  const struct {
    std::string bytes;
    char32_t code;
  } cases[] = {
      {"A", U'A'},
      {"\xC3\xA9", 0xE9},
      {"\xE2\x82\xAC", 0x20AC},
      {"\xF0\x9F\x93\xBB", 0x1F4FB},
  };
  for (const auto& c : cases) {
    char32_t code = 0;
    EXPECT_EQ(DecodeUtf8Character(c.bytes, 0, code), c.bytes.size());
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(EncodeUtf8(c.code), c.bytes);
  }
  char32_t code = 0;
  // A return of zero marks invalid input; the three checks cover a truncated sequence, an overlong
  // form and a surrogate.
  EXPECT_EQ(DecodeUtf8Character("\xC3", 0, code), 0u);          // cut short
  EXPECT_EQ(DecodeUtf8Character("\xC0\xAF", 0, code), 0u);      // overlong
  EXPECT_EQ(DecodeUtf8Character("\xED\xA0\x80", 0, code), 0u);  // surrogate
}

}  // namespace
}  // namespace memtrel
