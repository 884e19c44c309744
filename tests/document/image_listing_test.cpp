// SPDX-License-Identifier: GPL-3.0-or-later
// The clone image as text: File > List Doc and memtrel dump, Reference
// Compare and memtrel compare.
#include "document/image_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace memtrel {
namespace {

using ::testing::ElementsAre;

TEST(ImageListing, ListDocShowsTheImageSixteenBytesALine) {
  RadioDocument doc;
  for (std::size_t i = 0; i < 16; ++i) doc.Image()[i] = i * 0x11;
  doc.Image()[kImageSize - 1] = 0xAB;
  doc.bytes[kImageOffset - 1] = 0x77;  // outside the image: not listed
  const std::vector<std::string> lines = ListDocumentLines(doc);
  ASSERT_EQ(lines.size(), 128u);
  EXPECT_EQ(lines[0], "List of current doc:");
  EXPECT_EQ(lines[1], "000: 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
  EXPECT_EQ(lines[2], "010: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(lines[127], "7E0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 AB");
}

TEST(ImageListing, CompareListsImageBytesThatDiffer) {
  RadioDocument reference;
  RadioDocument doc;
  // Before any copy the reference is zero: every non-zero byte is listed.
  doc.Image()[0x00E] = 0x5A;
  doc.Image()[0x7EF] = 0x01;
  doc.bytes[kCommentOffset] = 'x';  // outside the image: not compared
  EXPECT_THAT(ReferenceCompareLines(doc, reference),
              ElementsAre("Compare current (C) to reference (R):",
                          "00E: C=5A R=00", "7EF: C=01 R=00"));
  reference = doc;
  reference.Image()[0x100] = 0xC3;
  EXPECT_THAT(
      ReferenceCompareLines(doc, reference),
      ElementsAre("Compare current (C) to reference (R):", "100: C=00 R=C3"));
}

}  // namespace
}  // namespace memtrel
