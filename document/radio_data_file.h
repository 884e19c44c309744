// Reading and writing radio data files (".rdf"): one radio document on disk,
// byte for byte. Failures are reported once through the message boxes given.
#ifndef MEMTREL_DOCUMENT_RADIO_DATA_FILE_H_
#define MEMTREL_DOCUMENT_RADIO_DATA_FILE_H_

#include <string>

#include "document/radio_document.h"

namespace memtrel::platform {
class MessageBoxes;
class Window;
}  // namespace memtrel::platform

namespace memtrel {

// Reads path into destination with every check in order; what is not a
// regular file is refused at once as a file that cannot be opened; on failure
// shows one message (stop icon, OK, the model's caption) owned by owner and
// returns false. destination may then hold part of the file.
bool ReadRadioDataFile(platform::MessageBoxes& boxes, platform::Window* owner,
                       RadioDocument& destination, const std::string& path,
                       RadioModel model);

// Writes doc to path the way the program saves every file (platform
// SaveFile): a plain file is replaced only once the new one is completely on
// disk. On failure one message is shown and the result is false.
bool WriteRadioDataFile(platform::MessageBoxes& boxes, platform::Window* owner,
                        const RadioDocument& doc, const std::string& path,
                        RadioModel model);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_RADIO_DATA_FILE_H_
