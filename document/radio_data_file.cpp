// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/radio_data_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "document/byte_reader.h"

namespace memtrel {

namespace {

constexpr std::uint16_t kMagicLow = 0x4452;   // "RD"
constexpr std::uint16_t kMagicHigh = 0x0046;  // "F" and a zero byte

// Builds the error value: radio is empty except for kDifferentRadio, and reason is always left
// empty here.
DataFileError Error(DataFileErrorKind kind, const std::string& path,
                    std::string radio = {}) {
  return {kind, path, std::move(radio)};
}

// "What:\npath", and the reason on a line of its own: a read-only file, a
// folder in its place and a folder that is gone read the same otherwise.
std::string FileMessage(std::string_view what, std::string_view path,
                        std::string_view reason) {
  std::string message(what);
  message += ":\n";
  message += path;
  // With an empty reason the message ends at the path, as in "Cannot open file:\n/x.rdf".
  if (!reason.empty()) {
    message += '\n';
    message += reason;
  }
  return message;
}

}  // namespace

std::string CannotOpenFileMessage(std::string_view path,
                                  std::string_view reason) {
  return FileMessage("Cannot open file", path, reason);
}

std::string CannotCreateFileMessage(std::string_view path,
                                    std::string_view reason) {
  return FileMessage("Cannot create file", path, reason);
}

std::string ErrorWritingFileMessage(std::string_view path,
                                    std::string_view reason) {
  return FileMessage("Error writing file", path, reason);
}

std::string DataFileErrorMessage(const DataFileError& error) {
  switch (error.kind) {
    case DataFileErrorKind::kCannotOpen:
      return CannotOpenFileMessage(error.path, error.reason);
    case DataFileErrorKind::kNotRadioDataFile:
      return "Not a radio data file:\n" + error.path;
    case DataFileErrorKind::kDifferentRadio:
      // error.radio is the model text read from the file's header, not the file's path.
      return "Radio data file for for different radio:\n" + error.radio;
    case DataFileErrorKind::kInvalidHeader:
      return "Radio data file has invalid header";
    case DataFileErrorKind::kInvalidFormat:
      return "Radio data file has invalid format";
    case DataFileErrorKind::kCannotCreate:
      return CannotCreateFileMessage(error.path, error.reason);
    case DataFileErrorKind::kErrorWriting:
      // kErrorWriting breaks out to the shared return below, which gives its message.
      break;
  }
  return ErrorWritingFileMessage(error.path, error.reason);
}

std::string_view DataFileErrorCaption(RadioModel model) {
  return TextsFor(model).title_base;
}

bool HasRadioDataFileMark(std::span<const std::uint8_t> bytes) {
  // The reader sees at most four bytes, and the size test runs before either read, so input
  // shorter than four bytes is rejected without reading past its end.
  const ByteReader read(bytes.first(std::min<std::size_t>(bytes.size(), 4)));
  return bytes.size() >= 4 && read.ReadU16(0) == kMagicLow &&
         read.ReadU16(2) == kMagicHigh;
}

std::optional<DataFileError> DecodeRadioDataFile(
    std::span<const std::uint8_t> bytes, const std::string& path,
    RadioModel model, RadioDocument& destination) {
  // Bytes past the document size are dropped, so a longer file decodes as its first 9882 bytes.
  bytes = bytes.first(std::min(bytes.size(), kDocumentSize));
  const std::size_t header = std::min(bytes.size(), kHeaderSize);
  // The header is copied before any check so that the kDifferentRadio error can read the model
  // text out of destination.
  std::copy_n(bytes.begin(), header, destination.data());
  // Only the bytes that came are looked at, whatever the file's length.
  const ByteReader read(std::span(destination.data(), header));
  if (header < kHeaderSize ||
      !HasRadioDataFileMark(std::span(destination.data(), header))) {
    return Error(DataFileErrorKind::kNotRadioDataFile, path);
  }

  const std::string_view tag = TextsFor(model).model_tag;
  // The four-byte model tag at offset 4 must equal the running model's tag exactly.
  if (std::memcmp(destination.data() + kModelTagOffset, tag.data(), 4) != 0) {
    return Error(DataFileErrorKind::kDifferentRadio, path,
                 ReadFixedText(destination, kModelTextOffset, kModelTextSize));
  }

  // The 32-bit size at offset 12 is read as two halves: the upper half must be zero and the lower
  // half exactly 9882.
  if (read.ReadU16(kDocumentSizeOffset + 2) != 0 ||
      read.ReadU16(kDocumentSizeOffset) != kDocumentSize) {
    return Error(DataFileErrorKind::kInvalidHeader, path);
  }

  // The body is copied even from a short file, so after kInvalidFormat destination holds every
  // byte that came; a 5000-byte file, for example, fills offsets 180 to 4999.
  std::copy(bytes.begin() + header, bytes.end(),
            destination.data() + kHeaderSize);
  if (bytes.size() < kDocumentSize) {
    return Error(DataFileErrorKind::kInvalidFormat, path);
  }
  return std::nullopt;
}

std::string_view RadioDataFileBytes(const RadioDocument& doc) {
  // The view points into doc's own array, so it is valid only while doc lives and shows any later
  // change to doc.
  return {reinterpret_cast<const char*>(doc.data()), kDocumentSize};
}

}  // namespace memtrel
