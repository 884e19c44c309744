// SPDX-License-Identifier: GPL-3.0-or-later
// The radio data file as bytes, the part of saving and reading that needs no
// file system (the page builds from it alone): the bytes Save writes, the
// save question, and the one way a data file's failure is shown.
// storage/document_file.h adds the paths.
#ifndef MEMTREL_STORAGE_DOCUMENT_BYTES_H_
#define MEMTREL_STORAGE_DOCUMENT_BYTES_H_

#include <string>
#include <string_view>

#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "platform/message_box.h"

namespace memtrel {

// The bytes File > Save writes for doc: the channel summary (which a merge
// reads its source by) is rebuilt in doc first. The view lies in doc.
std::string_view DocumentBytesToSave(RadioDocument& doc);

// What every face asks before a changed document is closed or replaced,
// document_name being the name its title bar shows.
std::string SaveChangesQuestion(const std::string& document_name);

// Shows error the one way every face shows it: one message in the program's
// words, stop icon, OK, captioned with the model's title, owned by owner.
void ShowDataFileError(platform::MessageBoxes& boxes, platform::Window* owner,
                       RadioModel model, const DataFileError& error);

}  // namespace memtrel

#endif  // MEMTREL_STORAGE_DOCUMENT_BYTES_H_
