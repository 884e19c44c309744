// SPDX-License-Identifier: GPL-3.0-or-later
// The steps after a receive, shared by Get data and memtrel receive.
#include "document/received_image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/settings.h"

namespace memtrel {
namespace {

// An image as the radio sends it: A/N mode with a keypad-coded name
// on channel 3, and a power nibble of 0 that the panel shows as "High".
RadioDocument Received() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  doc.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
  EncodeAlpha(GetChannelRecord(doc, 3) + kChannelRecordSize, "ab-1", 14);
  SetRadioAlpha(doc, 3, true);
  SetTransmitPower(doc, 0);
  return doc;
}

TEST(AdoptReceivedImageTest, StampsDecodesAndSettlesTheSettingsAsAsked) {
  RadioDocument blank41;
  BlankDocument(blank41, RadioModel::kFt41);
  const RadioDocument received = Received();
  for (ReceivedSettings settings :
       {ReceivedSettings::kAsShown, ReceivedSettings::kAsSent}) {
    const bool as_shown = settings == ReceivedSettings::kAsShown;
    SCOPED_TRACE(as_shown ? "as shown" : "as sent");
    RadioDocument doc;
    SetDocumentComment(doc, "the previous document");
    AdoptReceivedImage(doc, received, RadioModel::kFt41, settings);

    // The header is the FT-41's; the comment is the received document's.
    EXPECT_TRUE(std::equal(doc.bytes.begin(),
                           doc.bytes.begin() + kDocumentCommentOffset,
                           blank41.bytes.begin()));
    EXPECT_EQ(GetDocumentComment(doc), "");
    EXPECT_EQ(GetChannelAlphaText(doc, 3), "AB-1");
    // Power nibble 0 is "High" over Low 1 once settled, as the radio sent
    // it otherwise; no other image byte moves.
    EXPECT_EQ(GetTransmitPower(doc), as_shown ? 3 : 0);
    RadioDocument image_only = doc;
    SetTransmitPower(image_only, 0);
    EXPECT_TRUE(std::equal(image_only.Image(), image_only.Image() + kImageSize,
                           received.Image()));
  }
}

}  // namespace
}  // namespace memtrel
