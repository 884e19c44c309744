// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/document_file.h"

#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "document/channels.h"
#include "platform/file_save.h"

namespace memtrel {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file for binary reading; anything else is refused at once
// instead of being waited on.
File OpenForReading(const std::string& path) {
  const int fd = platform::OpenRegularFileForReading(path);
  if (fd < 0) return nullptr;
  File file(::fdopen(fd, "rb"));
  if (!file) ::close(fd);
  return file;
}

}  // namespace

std::optional<DataFileError> ReadRadioDataFile(RadioDocument& destination,
                                               const std::string& path,
                                               RadioModel model) {
  // A save killed while it rewrote the file in place is completed from the
  // copy it left before the file is read, so that its half-written state is
  // never taken in.
  platform::RecoverInterruptedSave(path);
  File file = OpenForReading(path);
  if (!file) {
    return DataFileError{DataFileErrorKind::kCannotOpen,
                         path,
                         {},
                         platform::SystemReason(errno)};
  }
  // Only the document's length is read, however long the file is.
  std::array<std::uint8_t, kDocumentSize> bytes;
  const std::size_t size =
      std::fread(bytes.data(), 1, bytes.size(), file.get());
  file.reset();
  return DecodeRadioDataFile(std::span(bytes.data(), size), path, model,
                             destination);
}

bool IsRadioDataFileOnDisk(const std::string& path) {
  File file = OpenForReading(path);
  if (!file) return false;
  std::array<std::uint8_t, 4> bytes{};
  const std::size_t size =
      std::fread(bytes.data(), 1, bytes.size(), file.get());
  return HasRadioDataFileMark(std::span(bytes.data(), size));
}

std::optional<DataFileError> WriteRadioDataFile(const RadioDocument& doc,
                                                const std::string& path) {
  platform::SaveDetails details;
  switch (platform::SaveFile(path, RadioDataFileBytes(doc), &details)) {
    case platform::SaveResult::kSaved:
      return std::nullopt;
    case platform::SaveResult::kCannotCreate:
      return DataFileError{DataFileErrorKind::kCannotCreate,
                           path,
                           {},
                           platform::SystemReason(details.error)};
    case platform::SaveResult::kWriteFailed:
      break;
  }
  return DataFileError{DataFileErrorKind::kErrorWriting,
                       path,
                       {},
                       platform::SystemReason(details.error)};
}

std::optional<DataFileError> SaveDocument(RadioDocument& doc,
                                          const std::string& path) {
  DocumentBytesToSave(doc);  // the summary rebuilt in doc
  return WriteRadioDataFile(doc, path);
}

SaveIfChangedResult SaveIfChanged(RadioDocument& doc,
                                  const RadioDocument& as_read,
                                  const std::string& path) {
  if (doc == as_read) return {};
  return {true, SaveDocument(doc, path)};
}

}  // namespace memtrel
