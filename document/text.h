// Small text rules every face shares: how a frequency and a tone are written,
// how a UTF-8 text is counted and cut without splitting a character, and
// ASCII case folding. Written once here so the window, the command line and
// the files cannot drift apart.
#ifndef MEMTREL_DOCUMENT_TEXT_H_
#define MEMTREL_DOCUMENT_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace memtrel {

// kHz as MHz with three decimals: "146.520", "-0.500" (the sign is kept
// whatever the size of the value).
std::string FormatFrequency(std::int64_t khz);

// Hz as MHz with at least three decimals and at most six, trailing zeros
// beyond the third dropped: "446.00625", "146.520", "-0.0005".
std::string FormatHzAsMhz(std::int64_t hz);

// A tone in tenths of a hertz as hertz with one decimal: 885 -> "88.5".
std::string FormatToneTenths(int tenths);

// The number of UTF-8 characters: every byte that does not continue a
// sequence starts one (a stray byte of another encoding counts as one).
std::size_t CountUtf8Characters(std::string_view text);

// The longest start of text that holds at most max_bytes bytes and does not
// end inside a character: a text that fits is whole, and a character the
// cut would split goes whole. A byte of another encoding is a character.
std::string_view CutUtf8(std::string_view text, std::size_t max_bytes);

// The first max_characters UTF-8 characters of text (all of it when shorter).
std::string_view FirstUtf8Characters(std::string_view text,
                                     std::size_t max_characters);

// Whether text is well-formed UTF-8: no stray or missing continuation bytes,
// no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8Text(std::string_view text);

// ASCII case folding: the letters a..z (A..Z) change, every other byte stays,
// so a UTF-8 or Windows-1252 letter beyond ASCII is never damaged.
char ToUpperAscii(char c);
char ToLowerAscii(char c);
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_TEXT_H_
