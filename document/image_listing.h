// SPDX-License-Identifier: GPL-3.0-or-later
// The clone image as text: the hexadecimal listing of File > List Doc and
// memtrel dump, and the list of image bytes that differ from a reference
// copy of Reference Compare and memtrel compare.
#ifndef MEMTREL_DOCUMENT_IMAGE_LISTING_H_
#define MEMTREL_DOCUMENT_IMAGE_LISTING_H_

#include <string>
#include <vector>

#include "document/radio_document.h"

namespace memtrel {

// The lines of List Doc: "List of current doc:" and 127 lines of 16 image
// bytes, "%03X: %02X ..." with the image offset.
std::vector<std::string> ListDocumentLines(const RadioDocument& doc);

// The lines of Reference Compare: "Compare current (C) to reference (R):" and
// "%03X: C=%02X R=%02X" for every image byte of doc that differs from the
// same image byte of reference.
std::vector<std::string> ReferenceCompareLines(const RadioDocument& doc,
                                               const RadioDocument& reference);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_IMAGE_LISTING_H_
