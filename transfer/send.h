// Sending the image to the radio while it waits in clone-receive mode,
// optionally taking the bytes the program does not edit from a template file.
#ifndef MEMTREL_TRANSFER_SEND_H_
#define MEMTREL_TRANSFER_SEND_H_

#include <cstdint>

#include "platform/dialog.h"
#include "shell/app.h"

namespace memtrel {

// Runs the send dialog on buffer (2032 bytes; the template is merged into it),
// then the completion dialog; true when the whole image was sent.
bool SendToRadio(App& app, platform::Window* owner, std::uint8_t* buffer);

// Takes the template-supplied bits of template_image into image.
void MergeTemplate(std::uint8_t* image, const std::uint8_t* template_image);

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_SEND_H_
