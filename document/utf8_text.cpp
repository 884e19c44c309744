#include "document/utf8_text.h"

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

}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if (!IsContinuation(c)) ++count;
  }
  return count;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t max_bytes) {
  if (max_bytes > text.size()) max_bytes = text.size();
  std::size_t end = max_bytes;
  // Find the lead byte of the last character that starts in the prefix.
  std::size_t lead = end;
  while (lead > 0 && end - lead < 4) {
    --lead;
    if (!IsContinuation(text[lead])) break;
  }
  if (lead < end && !IsContinuation(text[lead]) &&
      lead + SequenceLength(text[lead]) > end) {
    end = lead;  // that character does not fit whole
  }
  return text.substr(0, end);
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

std::string_view Utf8FirstCharacters(std::string_view text,
                                     std::size_t max_characters) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    if (count == max_characters) return text.substr(0, i);
    ++count;
  }
  return text;
}

}  // namespace memtrel
