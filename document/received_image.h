// SPDX-License-Identifier: GPL-3.0-or-later
// What becomes of a clone image once a receive has completed, the same in the
// window's Get data and in memtrel receive.
#ifndef MEMTREL_DOCUMENT_RECEIVED_IMAGE_H_
#define MEMTREL_DOCUMENT_RECEIVED_IMAGE_H_

#include "document/radio_document.h"

namespace memtrel {

// When the settings the panel cannot show (a power nibble of 0, a tune step
// above 50 kHz, ...) become the values it shows.
enum class ReceivedSettings {
  // At once (NormalizePanelSettings): nothing else will, as no panel shows
  // the document (the command line).
  kAsShown,
  // Kept as the radio sent them: the window's panel shows the document and
  // its next store, at the latest before a save or a send, puts the values
  // it shows in place; until then the document holds the radio's image.
  kAsSent,
};

// Makes doc the received document: received (a document whose image the
// radio sent) with the file header stamped for model and the radio-coded
// alpha texts decoded into the name table; the panel's settings as
// settings says. Either way the window and the command line save the same
// bytes.
void AdoptReceivedImage(RadioDocument& doc, const RadioDocument& received,
                        RadioModel model, ReceivedSettings settings);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_RECEIVED_IMAGE_H_
