// SPDX-License-Identifier: GPL-3.0-or-later
// The radio data file (".rdf"): one radio document on disk, byte for byte.
// Here the file's bytes are checked and decoded, and a failure is described
// by a value; reading and writing the file itself, and showing the failure,
// are left to the caller (storage/document_file.h reads and saves through
// the platform's careful file save).
#ifndef MEMTREL_DOCUMENT_RADIO_DATA_FILE_H_
#define MEMTREL_DOCUMENT_RADIO_DATA_FILE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/radio_document.h"

namespace memtrel {

enum class DataFileErrorKind {
  kCannotOpen,        // the file cannot be opened for reading
  kNotRadioDataFile,  // too short for a header, or the magic is wrong
  kDifferentRadio,    // a radio data file of the other model
  kInvalidHeader,     // the document size in the header is wrong
  kInvalidFormat,     // the file ends before the document does
  kCannotCreate,      // the file cannot be opened or created for writing
  kErrorWriting,      // the contents did not all reach the disk
};

// Why a data file could not be read or written. radio is the model text the
// file names, for kDifferentRadio only; reason is the system's word on why a
// file could not be opened, created or written ("Permission denied").
struct DataFileError {
  DataFileErrorKind kind;
  std::string path;
  std::string radio;
  std::string reason{};

  friend bool operator==(const DataFileError&, const DataFileError&) = default;
};

// The messages of a file that cannot be opened, created or written, in the
// program's words: "Cannot create file:" and the path on the next line, and
// the system's reason ("Permission denied") on a line of its own when there
// is one. Every face and every kind of file (the radio data file, the CSV,
// the PDF) says it so.
std::string CannotOpenFileMessage(std::string_view path,
                                  std::string_view reason = {});
std::string CannotCreateFileMessage(std::string_view path,
                                    std::string_view reason = {});
std::string ErrorWritingFileMessage(std::string_view path,
                                    std::string_view reason = {});

// The message shown for error, in the program's words, e.g.
// "Cannot open file:\n/home/me/radio.rdf". Every face shows it with a stop
// icon and OK, captioned with DataFileErrorCaption.
std::string DataFileErrorMessage(const DataFileError& error);

// The caption of the message: the model's title ("FT-11 Memtrel").
std::string_view DataFileErrorCaption(RadioModel model);

// Checks the first bytes of the file at path (at most kDocumentSize are
// looked at; a longer file is fine) as a data file of model, every check in
// order, and copies them into destination. On failure destination may hold
// part of the bytes.
std::optional<DataFileError> DecodeRadioDataFile(
    std::span<const std::uint8_t> bytes, const std::string& path,
    RadioModel model, RadioDocument& destination);

// Whether the first bytes of a file begin as every radio data file does
// (its "RDF" mark), whatever follows.
bool HasRadioDataFileMark(std::span<const std::uint8_t> bytes);

// The bytes of the file that holds doc.
std::string_view RadioDataFileBytes(const RadioDocument& doc);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_RADIO_DATA_FILE_H_
