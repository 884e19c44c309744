// SPDX-License-Identifier: GPL-3.0-or-later
// The application on the scripted platform for the paging dialogs, a document
// whose every byte differs from its neighbours, and a check that a store
// changed no byte or bit outside the ones it may touch.
#ifndef MEMTREL_TESTS_PAGING_PAGING_TEST_SUPPORT_H_
#define MEMTREL_TESTS_PAGING_PAGING_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "document/radio_document.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/tx_messages.h"
#include "platform/controls.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"
#include "tests/fakes/fake_ui.h"

namespace memtrel::paging_tests {

// The bits of each document byte a store is allowed to change.
class ByteMask {
 public:
  ByteMask& Bytes(std::size_t offset, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bits_[offset + i] = 0xFF;
    return *this;
  }
  ByteMask& Bits(std::size_t offset, std::uint8_t mask) {
    bits_[offset] |= mask;
    return *this;
  }
  // Entry k's flag in a bit map at offset (entry 1 the top bit of byte 0).
  ByteMask& MapBit(std::size_t offset, int k) {
    return Bits(offset + static_cast<std::size_t>((k - 1) / 8),
                static_cast<std::uint8_t>(0x80 >> ((k - 1) % 8)));
  }
  std::uint8_t operator[](std::size_t offset) const { return bits_[offset]; }

 private:
  std::array<std::uint8_t, kDocumentSize> bits_{};
};

// Fails for every byte where after differs from before outside the mask.
inline ::testing::AssertionResult OnlyMaskedChanged(const RadioDocument& before,
                                                    const RadioDocument& after,
                                                    const ByteMask& mask) {
  std::string wrong;
  for (std::size_t i = 0; i < kDocumentSize; ++i) {
    const int stray = (before.bytes[i] ^ after.bytes[i]) & ~mask[i] & 0xFF;
    if (stray != 0) {
      char text[48];
      std::snprintf(text, sizeof text, " byte %zu bits 0x%02X;", i, stray);
      wrong += text;
    }
  }
  if (wrong.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "changed outside the mask:" << wrong;
}

// A blank FT-11 document whose bytes outside the header all differ from their
// neighbours, so that a write to the wrong place shows; the paging tables are
// then set by each test as it needs them.
inline RadioDocument NoisyDocument() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  for (std::size_t i = kImageOffset; i < kDocumentSize; ++i) {
    doc.bytes[i] = static_cast<std::uint8_t>(i * 37 + i / 256 + 11);
  }
  return doc;
}

class PagingDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Strict mode: a control id a dialog does not have fails the test.
    for (const platform::DialogSpec* table :
         {&kPageCodesDialog, &kTxMessagesDialog, &kPageOptionsDialog,
          &kAutoDialDialog}) {
      ui.Register(*table);
    }
    app.main_window = &window;
    app.help_path = "/opt/memtrel/zym11.hlp";
    BlankDocument(app.document, RadioModel::kFt11);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages) texts.push_back(m.text);
    return texts;
  }

  fakes::FakeUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  fakes::FakeMainWindow window;
  App app{ui, profile, serial};
};

}  // namespace memtrel::paging_tests

#endif  // MEMTREL_TESTS_PAGING_PAGING_TEST_SUPPORT_H_
