// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/document_bytes.h"

#include "document/channels.h"

namespace memtrel {

// The summary is rebuilt in doc before its bytes are taken, so the saved bytes already carry a
// summary that matches the channels.
std::string_view DocumentBytesToSave(RadioDocument& doc) {
  BuildChannelSummary(doc);
  return RadioDataFileBytes(doc);
}

// For example, "club.rdf" gives "club.rdf has been changed.\nSave file before closing?", which is
// two lines in the box.
std::string SaveChangesQuestion(const std::string& document_name) {
  return document_name + " has been changed.\nSave file before closing?";
}

void ShowDataFileError(platform::MessageBoxes& boxes, platform::Window* owner,
                       RadioModel model, const DataFileError& error) {
  boxes.ShowMessage(owner, DataFileErrorMessage(error),
                    DataFileErrorCaption(model), platform::Icon::kStop,
                    platform::Buttons::kOk);
}

}  // namespace memtrel
