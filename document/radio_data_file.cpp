#include "document/radio_data_file.h"

#include <stdio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "document/byte_reader.h"
#include "platform/file_save.h"
#include "platform/message_box.h"

namespace memtrel {

namespace {

constexpr std::string_view kCannotOpen = "Cannot open file:\n%s";
constexpr std::string_view kNotRadioDataFile = "Not a radio data file:\n%s";
constexpr std::string_view kDifferentRadio =
    "Radio data file for for different radio:\n%s";
constexpr std::string_view kInvalidHeader =
    "Radio data file has invalid header";
constexpr std::string_view kInvalidFormat =
    "Radio data file has invalid format";
constexpr std::string_view kCannotCreate = "Cannot create file:\n%s";
constexpr std::string_view kErrorWriting = "Error writing file:\n%s";

constexpr std::uint16_t kMagicLow = 0x4452;   // "RD"
constexpr std::uint16_t kMagicHigh = 0x0046;  // "F" and a zero byte

// Fills the one "%s" of a message.
std::string Format(std::string_view message, std::string_view argument) {
  std::string text(message);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) {
    text.replace(at, 2, argument);
  }
  return text;
}

void ShowError(platform::MessageBoxes& boxes, platform::Window* owner,
               RadioModel model, std::string_view message,
               std::string_view argument = {}) {
  boxes.ShowMessage(owner, Format(message, argument),
                    TextsFor(model).title_base, platform::Icon::kStop,
                    platform::Buttons::kOk);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for binary reading; anything else (a FIFO, a device,
// a folder) is refused at once instead of being waited on.
File OpenForReading(const std::string& path) {
  const int fd = platform::OpenRegularFileForReading(path);
  if (fd < 0) return nullptr;
  File file(::fdopen(fd, "rb"));
  if (!file) ::close(fd);
  return file;
}

}  // namespace

bool ReadRadioDataFile(platform::MessageBoxes& boxes, platform::Window* owner,
                       RadioDocument& destination, const std::string& path,
                       RadioModel model) {
  File file = OpenForReading(path);
  if (!file) {
    ShowError(boxes, owner, model, kCannotOpen, path);
    return false;
  }

  const std::size_t header =
      std::fread(destination.data(), 1, kHeaderSize, file.get());
  // Only the bytes that came are looked at, whatever the file's length.
  const ByteReader read(std::span(destination.data(), header));
  if (header < kHeaderSize || read.ReadU16(2) != kMagicHigh ||
      read.ReadU16(0) != kMagicLow) {
    file.reset();
    ShowError(boxes, owner, model, kNotRadioDataFile, path);
    return false;
  }

  const std::string_view tag = TextsFor(model).model_tag;
  if (std::memcmp(destination.data() + kModelTagOffset, tag.data(), 4) != 0) {
    file.reset();
    ShowError(boxes, owner, model, kDifferentRadio,
              ReadFixedText(destination, kModelTextOffset, kModelTextSize));
    return false;
  }

  if (read.ReadU16(kDocumentSizeOffset + 2) != 0 ||
      read.ReadU16(kDocumentSizeOffset) != kDocumentSize) {
    file.reset();
    ShowError(boxes, owner, model, kInvalidHeader);
    return false;
  }

  const std::size_t body_size = kDocumentSize - kHeaderSize;
  const std::size_t body =
      std::fread(destination.data() + kHeaderSize, 1, body_size, file.get());
  file.reset();
  if (body < body_size) {
    ShowError(boxes, owner, model, kInvalidFormat);
    return false;
  }
  return true;
}

bool WriteRadioDataFile(platform::MessageBoxes& boxes, platform::Window* owner,
                        const RadioDocument& doc, const std::string& path,
                        RadioModel model) {
  const platform::SaveResult result = platform::SaveFile(
      path, std::string_view(reinterpret_cast<const char*>(doc.data()),
                             kDocumentSize));
  switch (result) {
    case platform::SaveResult::kSaved:
      return true;
    case platform::SaveResult::kCannotCreate:
      ShowError(boxes, owner, model, kCannotCreate, path);
      return false;
    case platform::SaveResult::kWriteFailed:
      break;
  }
  ShowError(boxes, owner, model, kErrorWriting, path);
  return false;
}

}  // namespace memtrel
