// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/text.h"

#include <array>
#include <cstdio>

namespace memtrel {
namespace {

// A UTF-8 continuation byte has the pattern 10xxxxxx; every other byte starts a character or
// stands alone.
bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length a lead byte announces; 1 for ASCII and for stray bytes.
std::size_t SequenceLength(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // 0xC0, 0xC1 and 0xF5..0xFF can never lead a valid sequence and so count as length 1, which
  // IsUtf8Text then rejects as a stray byte.
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  if (byte >= 0xE0) return byte <= 0xEF ? 3 : 1;
  if (byte >= 0xC2) return 2;
  return 1;
}

// value / scale with `decimals` digits after the point, the sign in front
// even when the whole part is 0.
std::string FormatScaled(std::int64_t value, std::int64_t scale, int decimals) {
  // The magnitude as unsigned, so that the most negative value has one too.
  const std::uint64_t magnitude = value < 0
                                      ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
  // scale must be positive; the whole part and the zero-padded remainder print separately, so -500
  // with scale 1000 and 3 decimals gives "-0.500".
  const auto unsigned_scale = static_cast<std::uint64_t>(scale);
  // 48 bytes hold a sign, the 20 digits of the largest uint64, a point and the few decimals used
  // here.
  char text[48];
  std::snprintf(text, sizeof text, "%s%llu.%0*llu", value < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / unsigned_scale),
                decimals,
                static_cast<unsigned long long>(magnitude % unsigned_scale));
  return text;
}

// What Windows-1252 gives the bytes 0x80..0x9F; the five it leaves unassigned
// keep their own number, as Windows maps them to the C1 controls.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a code point, or -1 when it has none.
int Windows1252Byte(char32_t code) {
  // ASCII and 0xA0..0xFF map to the byte of the same number; only 0x80..0x9F need the table.
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
    return static_cast<int>(code);
  }
  // A linear search over 32 entries; the five unassigned ones match their own number, so U+0081
  // gives byte 0x81.
  for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
    if (kWindows1252High[i] == code) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// Reported as first_refused for a byte that is no valid UTF-8, since such a byte has no character
// of its own to show.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

std::string FormatFrequency(std::int64_t khz) {
  return FormatScaled(khz, 1000, 3);
}

std::string FormatHzAsMhz(std::int64_t hz) {
  // The loop stops at three decimals: 146520000 Hz gives "146.520000" and stops at "146.520",
  // whose size then equals the point's index plus 4.
  std::string text = FormatScaled(hz, 1000000, 6);
  // "446.006250" reads better as "446.00625"; keep three decimals at least.
  while (text.size() > text.find('.') + 4 && text.back() == '0') {
    text.pop_back();
  }
  return text;
}

std::string FormatToneTenths(int tenths) { return FormatScaled(tenths, 10, 1); }

std::size_t CountUtf8Characters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    // Counts lead bytes only, so a malformed text never fails: each ASCII or stray byte counts
    // once.
    if (!IsContinuation(c)) ++count;
  }
  return count;
}

std::string_view CutUtf8(std::string_view text, std::size_t max_bytes) {
  // Past this point text[max_bytes] exists and is the first byte cut away.
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  // Step back over the continuation bytes to the start of the cut character.
  while (end > 0 && IsContinuation(text[end])) --end;
  return text.substr(0, end);
}

std::string_view FirstUtf8Characters(std::string_view text,
                                     std::size_t max_characters) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    // The limit is checked at the next lead byte, so the slice keeps the continuation bytes of the
    // last counted character; a limit of 0 stops at the first lead byte.
    if (count == max_characters) return text.substr(0, i);
    ++count;
  }
  return text;
}

bool IsUtf8Text(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = SequenceLength(text[i]);
    if (length == 1) {
      if (lead >= 0x80) return false;  // a stray continuation or lead byte
      ++i;
      continue;
    }
    // A sequence cut off by the end of text is malformed.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!IsContinuation(text[i + k])) return false;
    }
    // The second byte's range rules out overlong forms, surrogates and
    // code points above U+10FFFF.
    const auto second = static_cast<unsigned char>(text[i + 1]);
    // E0 with a second byte below A0 would encode below U+0800, ED above 9F a surrogate, F0 below
    // 90 below U+10000, F4 above 8F past U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
      return false;
    }
    i += length;
  }
  return true;
}

char ToUpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = ToUpperAscii(c);
  return upper;
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ToLowerAscii(c);
  return lower;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Different sizes mean unequal, since ASCII folding never changes a byte count.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

std::size_t DecodeUtf8Character(std::string_view text, std::size_t i,
                                char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  char32_t smallest = 0;
  // Each multi-byte lead keeps its payload bits and sets the smallest code point its length may
  // hold.
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t n = 1; n < length; ++n) {
    const auto next = static_cast<unsigned char>(text[i + n]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    code = (code << 6) | (next & 0x3F);
  }
  // E0 80 80 decodes to 0, below the 0x800 a three-byte form must reach, so it is refused as
  // overlong.
  if (code < smallest || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

std::string EncodeUtf8(char32_t code) {
  std::string out;
  // The branch follows the code point's size: 0xE9 falls in the second branch and gives C3 A9.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::string DecodeWindows1252(std::string_view bytes) {
  std::string text;
  // Each input byte becomes one to three UTF-8 bytes, so the input size is only a lower bound.
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else if (byte < 0xA0) {
      text += EncodeUtf8(kWindows1252High[byte - 0x80]);
    } else {
      text += EncodeUtf8(byte);
    }
  }
  return text;
}

bool IsWindows1252Character(char32_t code) {
  return Windows1252Byte(code) >= 0;
}

Windows1252Text EncodeWindows1252(std::string_view utf8) {
  Windows1252Text result;
  result.bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8Character(utf8, i, code);
    // An invalid byte (length 0) gets no code point and goes straight to the '?' path.
    const int byte = length == 0 ? -1 : Windows1252Byte(code);
    if (byte >= 0) {
      result.bytes += static_cast<char>(byte);
    } else {
      result.bytes += '?';
      // Only the first refusal is recorded; later ones still become '?' but leave first_refused as
      // it was.
      if (result.complete) {
        result.complete = false;
        result.first_refused = length == 0
                                   ? std::string(kReplacementCharacter)
                                   : std::string(utf8.substr(i, length));
      }
    }
    // Stepping one byte past an invalid byte lets the rest of the text still be decoded.
    i += length == 0 ? 1 : length;
  }
  return result;
}

std::string AsWindows1252Field(std::string_view utf8,
                               std::size_t max_characters) {
  // Cutting to characters first, then encoding and decoding back, gives the field as it reads
  // after a store: a character outside Windows-1252 comes back as "?".
  return DecodeWindows1252(
      EncodeWindows1252(FirstUtf8Characters(utf8, max_characters)).bytes);
}

std::string Windows1252Refusal(std::string_view utf8) {
  // Malformed UTF-8 gets its own message before the Windows-1252 check, so the message never
  // quotes the character reported for an invalid byte.
  if (!IsUtf8Text(utf8)) return "it holds bytes that are no UTF-8 text";
  const std::string refused = FirstNonWindows1252Character(utf8);
  if (refused.empty()) return {};
  return "\"" + refused +
         "\" cannot be stored: radio data files hold Windows-1252 texts";
}

std::string FirstNonWindows1252Character(std::string_view utf8) {
  // Empty when every character was held, as first_refused is only set at the first refusal.
  return EncodeWindows1252(utf8).first_refused;
}

}  // namespace memtrel
