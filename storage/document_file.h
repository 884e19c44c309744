// SPDX-License-Identifier: GPL-3.0-or-later
// The radio data file on disk: reading one from a path, and the one way a
// document is saved to a path (DocumentBytesToSave, then the platform's
// careful file save). Failures come back as a DataFileError; the caller
// shows it, most often with ShowDataFileError (storage/document_bytes.h).
#ifndef MEMTREL_STORAGE_DOCUMENT_FILE_H_
#define MEMTREL_STORAGE_DOCUMENT_FILE_H_

#include <optional>
#include <string>

#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "storage/document_bytes.h"

namespace memtrel {

// Reads the data file at path into destination with every check in order.
// What is not a regular file (a FIFO, a device, a folder) is refused at once
// as a file that cannot be opened. On failure destination may hold part of
// the file.
std::optional<DataFileError> ReadRadioDataFile(RadioDocument& destination,
                                               const std::string& path,
                                               RadioModel model);

// Whether the regular file at path begins as a radio data file does (of any
// model, whole or not): what an output of another kind must not replace
// unasked.
bool IsRadioDataFileOnDisk(const std::string& path);

// Writes doc's bytes as they are to path through the careful file save: a
// plain file is replaced only once the new one is completely on disk.
std::optional<DataFileError> WriteRadioDataFile(const RadioDocument& doc,
                                                const std::string& path);

// Saves doc to path as File > Save does: the channel summary (which a merge
// reads its source by) is rebuilt in doc, then the file is written.
std::optional<DataFileError> SaveDocument(RadioDocument& doc,
                                          const std::string& path);

struct SaveIfChangedResult {
  bool changed = false;  // doc differed from what was read, and was saved
  std::optional<DataFileError> error;
};

// Saves doc to path (as SaveDocument) only when an edit changed a byte of
// it: as_read is the document as it was read from path. An unchanged
// document leaves the file untouched, even its time stamp.
SaveIfChangedResult SaveIfChanged(RadioDocument& doc,
                                  const RadioDocument& as_read,
                                  const std::string& path);

}  // namespace memtrel

#endif  // MEMTREL_STORAGE_DOCUMENT_FILE_H_
