// SPDX-License-Identifier: GPL-3.0-or-later
// The radio document: one flat little-endian block of 9882 bytes holding the
// header, the channel summary, the radio's clone image and the program's own
// alpha text and comment tables. A radio data file is this block byte for byte.
#ifndef MEMTREL_DOCUMENT_RADIO_DOCUMENT_H_
#define MEMTREL_DOCUMENT_RADIO_DOCUMENT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace memtrel {

inline constexpr std::size_t kDocumentSize = 9882;
inline constexpr std::size_t kHeaderSize = 180;
inline constexpr std::size_t kSummaryOffset = 180;
inline constexpr std::size_t kSummaryRecordSize = 12;
inline constexpr std::size_t kImageOffset = 1980;
inline constexpr std::size_t kImageSize = 2032;
inline constexpr std::size_t kReservedOffset = 4012;
inline constexpr std::size_t kAlphaOffset = 4032;
inline constexpr std::size_t kAlphaRecordSize = 7;
inline constexpr std::size_t kCommentOffset = 5082;
inline constexpr std::size_t kCommentRecordSize = 32;
inline constexpr int kMaxChannels = 150;

// Header field offsets.
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kModelTagOffset = 4;
inline constexpr std::size_t kFormatVersionOffset = 8;
inline constexpr std::size_t kDocumentSizeOffset = 12;
inline constexpr std::size_t kModelTextOffset = 16;
inline constexpr std::size_t kModelTextSize = 40;
inline constexpr std::size_t kChannelCountOffset = 56;
inline constexpr std::size_t kSummaryRecordSizeOffset = 58;
inline constexpr std::size_t kAlphaRecordSizeOffset = 60;
inline constexpr std::size_t kCommentRecordSizeOffset = 62;
inline constexpr std::size_t kSummaryOffsetOffset = 64;
inline constexpr std::size_t kAlphaOffsetOffset = 68;
inline constexpr std::size_t kCommentOffsetOffset = 72;
inline constexpr std::size_t kImageOffsetOffset = 76;
inline constexpr std::size_t kDocumentCommentOffset = 100;
inline constexpr std::size_t kDocumentCommentSize = 80;

using CloneImage = std::array<std::uint8_t, kImageSize>;

struct RadioDocument {
  std::array<std::uint8_t, kDocumentSize> bytes{};

  std::uint8_t* data() { return bytes.data(); }
  const std::uint8_t* data() const { return bytes.data(); }
  // The clone image area (document offset 1980).
  std::uint8_t* Image() { return bytes.data() + kImageOffset; }
  const std::uint8_t* Image() const { return bytes.data() + kImageOffset; }

  bool operator==(const RadioDocument&) const = default;
};

// Little-endian field helpers at document offsets.
std::uint16_t ReadU16(const RadioDocument& doc, std::size_t offset);
std::uint32_t ReadU32(const RadioDocument& doc, std::size_t offset);
void WriteU16(RadioDocument& doc, std::size_t offset, std::uint16_t value);
void WriteU32(RadioDocument& doc, std::size_t offset, std::uint32_t value);

// Zero-terminated text in a fixed field: reading stops at the first NUL or at
// the field's end; writing cuts to size - 1 characters and zero-fills the rest.
std::string ReadFixedText(const RadioDocument& doc, std::size_t offset,
                          std::size_t size);
void WriteFixedText(RadioDocument& doc, std::size_t offset, std::size_t size,
                    std::string_view text);

enum class RadioModel { kFt11, kFt41 };

// Everything the choice of model switches.
struct ModelTexts {
  std::string_view model_tag;   // "FT11"
  std::string_view model_text;  // "Yaesu FT-11"
  std::string_view
      title_base;  // "FT-11 Memtrel": title, captions, profile section
  std::string_view short_name;     // "FT-11": printout header
  std::string_view help_file;      // "zym11.hlp"
  std::string_view about_caption;  // "About Yaesu FT-11R Memtrel"
  std::string_view about_product;  // "Yaesu Ft-11R Memtrel"
  // The receive band in kHz, bounds included (lifted by AllowAnyFrequency).
  std::int32_t band_low_khz;   // 100000 (FT-11), 420000 (FT-41)
  std::int32_t band_high_khz;  // 180000 (FT-11), 470000 (FT-41)
  // The names the help topics use.
  std::string_view radio_name;    // "FT-11R": the radio itself
  std::string_view program_name;  // "zym11": the windowed program's file
};

const ModelTexts& TextsFor(RadioModel model);

// The model from the running executable's full path: FT-41 when the file name
// (after the last path separator) holds a '4'; FT-11 otherwise, and also when
// the path is empty or holds no separator.
RadioModel SelectRadioModel(std::string_view executable_path);

// The model from the name the program was started by (argv[0] as given): a
// full path, a relative one, or a bare command name that was found through
// PATH or a desktop entry's Exec line. Only the part after the last path
// separator counts, and a bare name is that part: FT-41 when it holds a '4',
// FT-11 otherwise (an empty name included).
RadioModel SelectRadioModelByName(std::string_view started_as);

// The model's built-in 2032-byte default clone image.
const CloneImage& DefaultImage(RadioModel model);

// Fills doc as a blank document of the model.
void BlankDocument(RadioDocument& doc, RadioModel model);

// Writes ModelTag, FormatVersion 1 and ModelText of the model again (after a
// received image was copied into the document).
void StampHeader(RadioDocument& doc, RadioModel model);

// The document comment (at most 79 characters) as UTF-8, held in the file in
// Windows-1252 as the channel texts are.
std::string GetDocumentComment(const RadioDocument& doc);
void SetDocumentComment(RadioDocument& doc, std::string_view text);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_RADIO_DOCUMENT_H_
