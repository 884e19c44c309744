// SPDX-License-Identifier: GPL-3.0-or-later
// Stateless conversions between the radio's stored forms and text: packed BCD,
// the frequency text reader, blank-text helpers, hexadecimal digits and the
// keypad-nibble alpha text codec.
#ifndef MEMTREL_DOCUMENT_CODECS_H_
#define MEMTREL_DOCUMENT_CODECS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace memtrel {

// Writes value (not negative) as digit_count packed BCD digits into
// digit_count / 2 bytes, most significant digit first; digits above the
// field's width are dropped.
void PackBcd(std::uint8_t* destination, std::int32_t value, int digit_count);

// Reads digit_count nibbles; a nibble above 9 counts with its face value.
std::int32_t UnpackBcd(const std::uint8_t* source, int digit_count);

// Free frequency text ("146.52", "600 KHz", "146520") to kHz; 0 when the text
// holds no number.
std::int32_t ParseFrequency(std::string_view text);

// The kHz ParseFrequency reads from text when it reads all of it and drops
// nothing: blanks, an optional "+", digits with an optional point and
// decimals, an optional unit K, KHz, M or MHz in any case, blanks; decimals
// it would cut (beyond the kHz, or of a kHz value) must be zeros. Nothing for
// any other text ("abc", "147,3", "146.0125", "146.52x", "-146.52", ".").
std::optional<std::int32_t> ParseWholeFrequency(std::string_view text);

// True when every character is a space (also for the empty text).
bool IsBlank(std::string_view text);

// Removes spaces from the end of the text.
void TrimTrailingBlanks(std::string& text);

int HexDigitValue(char c);
char HexDigitChar(int nibble);

// Encodes text into an alpha field of nibble_count (14 or 12) nibbles. Returns
// false when the text was cut after 6 characters or held a character outside
// the radio's set (stored as "-").
bool EncodeAlpha(std::uint8_t* field, std::string_view text, int nibble_count);

// A text for the alpha codec: each character beyond ASCII becomes one "-",
// the mark the radio stores for any character it cannot show, so that a
// letter such as "É" takes one place of the six and not one per byte.
std::string AlphaInput(std::string_view text);

// Decodes an alpha field into 7 bytes: up to 6 characters, then NUL bytes.
// Returns false when at least one character came out as "-".
using AlphaText = std::array<char, 7>;
bool DecodeAlpha(AlphaText& text, const std::uint8_t* field);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_CODECS_H_
