// SPDX-License-Identifier: GPL-3.0-or-later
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

// The valid UTF-8 character that starts at text[i]: its length, its code
// point in code; 0 when the bytes there are no valid character (a stray
// continuation byte, a cut or overlong sequence, a surrogate).
std::size_t DecodeUtf8Character(std::string_view text, std::size_t i,
                                char32_t& code);

// The UTF-8 bytes of one code point.
std::string EncodeUtf8(char32_t code);

// Every text a radio data file holds is Windows-1252, one byte a character,
// as the program that made the format wrote it on a Western Windows. The
// faces show and edit UTF-8 and convert at the edge.

// The UTF-8 text of Windows-1252 bytes. The five bytes Windows-1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the
// same number, as Windows maps them, so every byte comes back unchanged
// through EncodeWindows1252.
std::string DecodeWindows1252(std::string_view bytes);

// Whether Windows-1252 has a byte for the code point.
bool IsWindows1252Character(char32_t code);

// A UTF-8 text as Windows-1252 bytes. A character Windows-1252 cannot hold,
// and a byte that is no valid UTF-8, is replaced by '?' in bytes (as Windows
// does); the first of them is reported so that a face can refuse the text or
// say what was stored instead.
struct Windows1252Text {
  std::string bytes;
  bool complete = true;       // every character was held
  std::string first_refused;  // the first character that was not, as UTF-8
};
Windows1252Text EncodeWindows1252(std::string_view utf8);

// A UTF-8 text as a Windows-1252 field of max_characters characters gives it
// back: its first max_characters characters, each one Windows-1252 cannot
// hold as '?'. What a face shows after storing the text.
std::string AsWindows1252Field(std::string_view utf8,
                               std::size_t max_characters);

// The first character of a UTF-8 text that Windows-1252 cannot hold (a byte
// that is no valid UTF-8 counts as one), as UTF-8; empty when there is none.
std::string FirstNonWindows1252Character(std::string_view utf8);

// Why a typed UTF-8 text cannot go into a radio data file as it is, for the
// faces that refuse it with a word; empty when it can.
std::string Windows1252Refusal(std::string_view utf8);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_TEXT_H_
