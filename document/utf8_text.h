// Character counts and cuts of UTF-8 text: fixed columns and length limits
// count characters, and a cut never leaves half a character behind.
#ifndef MEMTREL_DOCUMENT_UTF8_TEXT_H_
#define MEMTREL_DOCUMENT_UTF8_TEXT_H_

#include <cstddef>
#include <string_view>

namespace memtrel {

// The number of characters: every byte that does not continue a UTF-8
// sequence starts one (a stray byte of another encoding counts as one).
std::size_t Utf8Length(std::string_view text);

// The longest start of text that holds at most max_bytes bytes and ends on a
// character boundary. An incomplete sequence at the very end is dropped.
std::string_view Utf8Prefix(std::string_view text, std::size_t max_bytes);

// Whether text is well-formed UTF-8: no stray or missing continuation bytes,
// no overlong forms, no surrogates, nothing above U+10FFFF. Text written by
// another program in an 8-bit character set is usually not.
bool IsUtf8Text(std::string_view text);

// The first max_characters characters of text (all of it when shorter).
std::string_view Utf8FirstCharacters(std::string_view text,
                                     std::size_t max_characters);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_UTF8_TEXT_H_
