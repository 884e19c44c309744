// The shared text rules: numbers as the faces write them, UTF-8 counts and
// cuts, ASCII case folding.
#include "document/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace memtrel {
namespace {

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

TEST(FormatToneTenths, OneDecimal) {
  EXPECT_EQ(FormatToneTenths(670), "67.0");
  EXPECT_EQ(FormatToneTenths(885), "88.5");
  EXPECT_EQ(FormatToneTenths(2541), "254.1");
  EXPECT_EQ(FormatToneTenths(5), "0.5");
}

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

TEST(AsciiCase, OnlyAsciiLettersChange) {
  // The bytes of "é" in UTF-8 and in Windows-1252 pass through untouched.
  EXPECT_EQ(ToUpperAscii("vfo-a \xC3\xA9\xE9 z{@"), "VFO-A \xC3\xA9\xE9 Z{@");
  EXPECT_EQ(ToLowerAscii("VFO-A \xC3\x89\xC9 Z[`"), "vfo-a \xC3\x89\xC9 z[`");
  EXPECT_EQ(ToUpperAscii('q'), 'Q');
  EXPECT_EQ(ToLowerAscii('Q'), 'q');
  EXPECT_EQ(ToUpperAscii('\xE9'), '\xE9');
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Page-Alert", "pAGE-aLERT"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("page", "pages"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\xA9", "\xC3\x89"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
}

}  // namespace
}  // namespace memtrel
