// Telling UTF-8 text from the 8-bit text of other programs.
#include "document/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace memtrel {
namespace {

// Each case pairs bytes with the verdict IsUtf8Text must give: well-formed sequences of one to
// four bytes pass, while stray or cut-off continuations, overlong forms, surrogates and code
// points above U+10FFFF fail.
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
    // Labels any failure with the case's description, since every case runs inside this one test.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsUtf8Text(c.text), c.utf8);
  }
}

}  // namespace
}  // namespace memtrel
