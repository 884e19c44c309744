// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/codecs.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "document/text.h"

namespace memtrel {

namespace {

// The radio's alpha character set and, position for position, each
// character's keypad key nibble and position nibble (a space: a digit, which
// has no position nibble).
constexpr std::string_view kAlphaCharset =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ ()+-=*/^#[:";
// Each key entry is the hex digit of a key nibble. A position entry of a space means the character
// is the key nibble alone; any other entry adds that hex digit as a second nibble.
constexpr std::string_view kAlphaKeyTable =
    "A123456789222333444555666717788899911AAA12345678";
constexpr std::string_view kAlphaPositionTable =
    "          DEFDEFDEFDEFDEFDDEFDEFDEFEFDEF00000000";
static_assert(kAlphaCharset.size() == 48 && kAlphaKeyTable.size() == 48 &&
              kAlphaPositionTable.size() == 48);

// EncodeAlpha pads with this nibble, and DecodeAlpha stops when it meets it as a key nibble.
constexpr std::uint8_t kFillerNibble = 0xC;
constexpr int kMaxAlphaCharacters = 6;
constexpr int kDecodeNibbles = 12;

// The leading decimal integer of text: blanks skipped, an optional sign, then
// digits up to the first non-digit; 0 without digits. Saturates instead of
// overflowing on absurdly long digit runs.
std::int64_t LeadingInteger(std::string_view text) {
  // Worked: "  -12x" gives -12, "+7" gives 7 and "abc" gives 0.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The clamp at the int32 maximum keeps value from overflowing, however many digits follow.
    value = std::min(kLimit, value * 10 + (text[i] - '0'));
  }
  return negative ? -value : value;
}

int NibbleAt(const std::uint8_t* field, int p) {
  // An even p reads the high nibble; p=3 is the low nibble of byte 1.
  const std::uint8_t byte = field[p / 2];
  return (p % 2 == 0) ? byte >> 4 : byte & 0x0F;
}

// Writing a high nibble clears the low one, which the next write fills.
void PutNibble(std::uint8_t* field, int p, int nibble) {
  // Nibbles must therefore be written in increasing order, starting from an even p.
  std::uint8_t& byte = field[p / 2];
  if (p % 2 == 0) {
    byte = static_cast<std::uint8_t>((nibble & 0x0F) << 4);
  } else {
    byte = static_cast<std::uint8_t>((byte & 0xF0) | (nibble & 0x0F));
  }
}

// The character whose key and position entries match, or '-' when none does.
char LookUpAlpha(char key, char position, bool& recognised) {
  for (std::size_t i = 0; i < kAlphaCharset.size(); ++i) {
    if (kAlphaKeyTable[i] == key && kAlphaPositionTable[i] == position) {
      return kAlphaCharset[i];
    }
  }
  // recognised is only ever cleared, so across several calls it tells whether any lookup failed.
  recognised = false;
  return '-';
}

}  // namespace

void PackBcd(std::uint8_t* destination, std::int32_t value, int digit_count) {
  // Digits are taken from the least significant end, filling bytes from the last one back. Worked:
  // 146520 with 6 digits gives 14 65 20; 1234567 drops the 1, giving 23 45 67; a negative value is
  // written as zeros.
  std::uint32_t rest = value < 0 ? 0 : static_cast<std::uint32_t>(value);
  int position = digit_count / 2 - 1;
  for (int taken = 1; taken <= digit_count; ++taken) {
    const std::uint8_t digit = static_cast<std::uint8_t>(rest % 10);
    rest /= 10;
    // An odd-numbered digit starts a byte as its low nibble, which also clears the old high
    // nibble. The next digit fills the high nibble and moves one byte back.
    if (taken % 2 == 1) {
      destination[position] = digit;
    } else {
      destination[position] |= static_cast<std::uint8_t>(digit << 4);
      --position;
    }
  }
}

std::int32_t UnpackBcd(const std::uint8_t* source, int digit_count) {
  std::int32_t value = 0;
  for (int p = 0; p < digit_count; ++p) {
    // Worked: bytes 06 00 read with 4 digits give 600.
    value = value * 10 + NibbleAt(source, p);
  }
  return value;
}

std::int32_t ParseFrequency(std::string_view text) {
  // Only the first 19 characters are read, upper-cased so k and m match too.
  std::string copy = ToUpperAscii(text.substr(0, 19));

  bool in_khz = false;
  // Everything from the first K on is dropped and the value is taken as kHz. The first M then ends
  // the text too, so "600 KHz" is read as "600 ".
  if (const std::size_t k = copy.find('K'); k != std::string::npos) {
    copy.resize(k);
    in_khz = true;
  }
  if (const std::size_t m = copy.find('M'); m != std::string::npos) {
    copy.resize(m);
  }
  bool has_fraction = false;
  std::string fraction_text;
  if (const std::size_t dot = copy.find('.'); dot != std::string::npos) {
    fraction_text = copy.substr(dot + 1);
    copy.resize(dot);
    has_fraction = true;
  }

  std::int64_t whole = LeadingInteger(copy);
  std::int64_t fraction = 0;
  if (has_fraction) {
    // Trailing blanks are trimmed before padding to three digits, so "146.5 " reads 500
    // thousandths. Untrimmed, "5 0" would stop at the blank and give 5.
    TrimTrailingBlanks(fraction_text);
    while (fraction_text.size() < 3) fraction_text += '0';
    // Only three decimals count: "146.0125" reads 012 and gives 146012 kHz.
    fraction = LeadingInteger(std::string_view(fraction_text).substr(0, 3));
  }
  // A minus sign in either part makes the result 0.
  if (whole < 0 || fraction < 0) {
    whole = 0;
    fraction = 0;
  }
  // A kHz value, or a whole number above 9999 without decimals, is already kHz: "146520" gives
  // 146520. "146" and "146.52" give 146000 and 146520.
  if (in_khz || (fraction == 0 && whole > 9999)) {
    return static_cast<std::int32_t>(whole);
  }
  const std::int64_t khz = whole * 1000 + fraction;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(khz, std::numeric_limits<std::int32_t>::max()));
}

std::optional<std::int32_t> ParseWholeFrequency(std::string_view text) {
  std::size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  const auto is_digit = [&] {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  skip_blanks();
  if (i < text.size() && text[i] == '+') ++i;
  std::int64_t whole = 0;
  int whole_digits = 0;
  for (; is_digit(); ++i) {
    // More than nine whole digits is rejected, which keeps whole*1000 inside int64.
    if (++whole_digits > 9) return std::nullopt;
    whole = whole * 10 + (text[i] - '0');
  }
  std::int64_t fraction = 0;  // the first three decimals
  int decimals = 0;
  bool cut_digits = false;  // a non-zero decimal beyond those
  if (i < text.size() && text[i] == '.') {
    // Every decimal is read. The first three make the fraction, and any non-zero one after them
    // marks a digit ParseFrequency would drop.
    for (++i; is_digit(); ++i) {
      if (decimals < 3) {
        fraction = fraction * 10 + (text[i] - '0');
      } else if (text[i] != '0') {
        cut_digits = true;
      }
      ++decimals;
    }
  }
  // A bare point, or text without digits, is rejected.
  if (whole_digits == 0 && decimals == 0) return std::nullopt;
  // Scaled to thousandths: ".5" becomes 500.
  for (int d = decimals; d < 3; ++d) fraction *= 10;
  skip_blanks();
  std::string unit;
  // The unit is the next run of non-blank characters; only blanks may follow it.
  for (; i < text.size() && text[i] != ' ' && text[i] != '\t'; ++i) {
    unit += ToUpperAscii(text[i]);
  }
  skip_blanks();
  if (i != text.size()) return std::nullopt;
  std::int64_t khz = 0;
  if (unit == "K" || unit == "KHZ") {
    // A kHz value may carry only zero decimals: "600.0 kHz" gives 600, and "12.5K" gives nothing.
    if (fraction != 0 || cut_digits) return std::nullopt;
    khz = whole;
  } else if (unit.empty() || unit == "M" || unit == "MHZ") {
    if (cut_digits) return std::nullopt;
    // Same rule as ParseFrequency: "146520" stays kHz, and "146.52 MHz" gives 146520.
    khz = fraction == 0 && whole > 9999 ? whole : whole * 1000 + fraction;
  } else {
    return std::nullopt;
  }
  // What the reader itself makes of it, which looks at 19 characters only.
  if (khz > std::numeric_limits<std::int32_t>::max() ||
      ParseFrequency(text) != khz) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(khz);
}

bool IsBlank(std::string_view text) {
  // Only ' ' counts; a tab makes the text non-blank.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

void TrimTrailingBlanks(std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  // An all-space text becomes empty.
  text.erase(last == std::string::npos ? 0 : last + 1);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Any other character gives 0, not an error.
  return 0;
}

char HexDigitChar(int nibble) { return "0123456789ABCDEF"[nibble & 0x0F]; }

bool EncodeAlpha(std::uint8_t* field, std::string_view text, int nibble_count) {
  bool complete = true;
  int p = 0;
  int characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A letter beyond ASCII is one character however many bytes UTF-8 gives
    // it: its continuation bytes are passed over, and it takes one "-".
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && i > 0 &&
        static_cast<unsigned char>(text[i - 1]) >= 0x80) {
      continue;
    }
    // A seventh character stops the encoding and makes the result false; the six already written
    // stay.
    if (characters == kMaxAlphaCharacters) {
      complete = false;
      break;
    }
    ++characters;
    // A character outside the set is stored as '-' and makes the result false.
    std::size_t index = kAlphaCharset.find(ToUpperAscii(c));
    if (index == std::string_view::npos) {
      complete = false;
      index = kAlphaCharset.find('-');
    }
    // A character whose position entry is a space takes one nibble, others take two, so six
    // characters need 6 to 12 nibbles.
    PutNibble(field, p++, HexDigitValue(kAlphaKeyTable[index]));
    if (kAlphaPositionTable[index] != ' ') {
      PutNibble(field, p++, HexDigitValue(kAlphaPositionTable[index]));
    }
  }
  while (p < nibble_count) PutNibble(field, p++, kFillerNibble);
  // By here the nibbles up to nibble_count are filled with 0xC. With 14 nibbles, six two-nibble
  // characters leave two fillers.
  return complete;
}

std::string AlphaInput(std::string_view text) {
  std::string plain;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // ASCII is kept. The lead byte of a multi-byte character becomes '-', and its 10xxxxxx
    // continuation bytes are dropped, so "É" becomes one '-'.
    if (byte < 0x80) {
      plain += c;
    } else if ((byte & 0xC0) != 0x80) {
      plain += '-';
    }
  }
  return plain;
}

bool DecodeAlpha(AlphaText& text, const std::uint8_t* field) {
  bool recognised = true;
  int characters = 0;
  int p = 0;
  // Five characters take at most 10 nibbles, so the pair read for the sixth
  // ends by nibble 11 and a 6-byte field is never read past its end.
  while (p < kDecodeNibbles && characters < kMaxAlphaCharacters) {
    const int a = NibbleAt(field, p);
    if (a == kFillerNibble) break;
    const int b = NibbleAt(field, p + 1);
    // A b of 1..10 or the filler is taken as the next key nibble or the end, so this character had
    // one nibble. Any other b is its position nibble.
    const bool one_nibble = (b >= 1 && b <= 10) || b == kFillerNibble;
    const char position = one_nibble ? ' ' : HexDigitChar(b);
    // A pair that matches no entry gives '-' and clears recognised, but decoding goes on.
    text[characters++] = LookUpAlpha(HexDigitChar(a), position, recognised);
    p += one_nibble ? 1 : 2;
  }
  // At most six characters are written, so text[6] is always NUL.
  std::fill(text.begin() + characters, text.end(), '\0');
  return recognised;
}

}  // namespace memtrel
