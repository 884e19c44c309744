#include "editing/text_helpers.h"

#include "document/codecs.h"
#include "document/radio_document.h"

namespace memtrel {

std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string CutUtf8(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t end = max_bytes;
  // Step back over continuation bytes to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return std::string(text.substr(0, end));
}

std::string AlphaTableText(std::string_view typed) {
  constexpr std::size_t kCharacters = kAlphaRecordSize - 1;
  auto continues = [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
  };
  // The first six characters.
  std::size_t end = 0;
  for (std::size_t count = 0; end < typed.size(); ++end) {
    if (continues(typed[end])) continue;
    if (count == kCharacters) break;
    ++count;
  }
  const std::string_view first = typed.substr(0, end);
  if (first.size() <= kCharacters) return std::string(first);
  return AlphaInput(first);
}

int ParseUnsigned16(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  if (begin == end) return 0;
  long value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > 65535) return 0;
  }
  return static_cast<int>(value);
}

}  // namespace memtrel
