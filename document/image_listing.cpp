// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/image_listing.h"

#include <cstdio>

namespace memtrel {
namespace {

// Sixteen bytes per line splits the 2032-byte image into exactly 127 lines, so no line is cut
// short.
constexpr std::size_t kBytesPerListLine = 16;

}  // namespace

std::vector<std::string> ListDocumentLines(const RadioDocument& doc) {
  std::vector<std::string> lines{"List of current doc:"};
  const std::uint8_t* image = doc.Image();
  for (std::size_t offset = 0; offset < kImageSize;
       offset += kBytesPerListLine) {
    char line[80];
    // snprintf returns the characters it wrote, so n is where the next byte's text goes; a full
    // line is 4 + 16 × 3 = 52 characters, well inside the 80-byte buffer.
    int n = std::snprintf(line, sizeof line,
                          "%03X:", static_cast<unsigned>(offset));
    // The image's 2032 bytes are 127 whole lines of 16.
    for (std::size_t i = 0; i < kBytesPerListLine; ++i) {
      n += std::snprintf(line + n, sizeof line - n, " %02X", image[offset + i]);
    }
    lines.emplace_back(line);
  }
  return lines;
}

std::vector<std::string> ReferenceCompareLines(const RadioDocument& doc,
                                               const RadioDocument& reference) {
  std::vector<std::string> lines{"Compare current (C) to reference (R):"};
  const std::uint8_t* current = doc.Image();
  const std::uint8_t* earlier = reference.Image();
  for (std::size_t i = 0; i < kImageSize; ++i) {
    // Only differing bytes get a line, so two identical images give just the heading.
    if (current[i] == earlier[i]) continue;
    char line[32];
    // The longest line, such as "7EF: C=FF R=00", is 14 characters.
    std::snprintf(line, sizeof line, "%03X: C=%02X R=%02X",
                  static_cast<unsigned>(i), current[i], earlier[i]);
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace memtrel
