// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/received_image.h"

#include "document/channels.h"
#include "document/panel_model.h"

namespace memtrel {

void AdoptReceivedImage(RadioDocument& doc, const RadioDocument& received,
                        RadioModel model, ReceivedSettings settings) {
  // Copies received whole first, so the stamping, decoding and normalizing below act on doc only;
  // received, being const, keeps the radio's image.
  doc = received;
  StampHeader(doc, model);
  DecodeRadioAlphaTexts(doc);
  if (settings == ReceivedSettings::kAsShown) NormalizePanelSettings(doc);
}

}  // namespace memtrel
