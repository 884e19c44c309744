#include "document/text.h"

#include <cstdio>

namespace memtrel {
namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length a lead byte announces; 1 for ASCII and for stray bytes.
std::size_t SequenceLength(char c) {
  const auto byte = static_cast<unsigned char>(c);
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
  const auto unsigned_scale = static_cast<std::uint64_t>(scale);
  char text[48];
  std::snprintf(text, sizeof text, "%s%llu.%0*llu", value < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / unsigned_scale),
                decimals,
                static_cast<unsigned long long>(magnitude % unsigned_scale));
  return text;
}

}  // namespace

std::string FormatFrequency(std::int64_t khz) {
  return FormatScaled(khz, 1000, 3);
}

std::string FormatHzAsMhz(std::int64_t hz) {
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
    if (!IsContinuation(c)) ++count;
  }
  return count;
}

std::string_view CutUtf8(std::string_view text, std::size_t max_bytes) {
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
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!IsContinuation(text[i + k])) return false;
    }
    // The second byte's range rules out overlong forms, surrogates and
    // code points above U+10FFFF.
    const auto second = static_cast<unsigned char>(text[i + 1]);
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
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace memtrel
