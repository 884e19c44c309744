// Receiving the radio's clone image while it sends in clone-transmit mode.
#ifndef MEMTREL_TRANSFER_RECEIVE_H_
#define MEMTREL_TRANSFER_RECEIVE_H_

#include <cstdint>

#include "platform/dialog.h"
#include "shell/app.h"

namespace memtrel {

// Runs the receive dialog into buffer (2032 bytes); true when the image was
// received and its checksum was good.
bool ReceiveFromRadio(App& app, platform::Window* owner, std::uint8_t* buffer);

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_RECEIVE_H_
