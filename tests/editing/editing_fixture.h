// SPDX-License-Identifier: GPL-3.0-or-later
// The application on the scripted platform with a blank document, and small
// helpers that program channels straight into a document.
#ifndef MEMTREL_TESTS_EDITING_EDITING_FIXTURE_H_
#define MEMTREL_TESTS_EDITING_EDITING_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "editing/channel_editor_dialog.h"
#include "editing/channel_list_dialog.h"
#include "editing/channel_sort_dialog.h"
#include "editing/merge_dialog.h"
#include "platform/controls.h"
#include "state/app.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"
#include "tests/fakes/fake_ui.h"

namespace memtrel::editing_tests {

inline RadioDocument BlankOf(RadioModel model) {
  RadioDocument doc;
  BlankDocument(doc, model);
  return doc;
}

// Switches the document to A/N mode (75 channels) the plain way: the flag
// alone, with every channel above 75 left out of the count.
inline void SetAlphaNumeric(RadioDocument& doc) {
  doc.bytes[kModeFlagsOffset] |= kAlphaNumericBit;
}

inline void SetRepeaterOffset(RadioDocument& doc, int khz) {
  PackBcd(doc.data() + kRepeaterOffsetOffset, khz, 4);
}

// A programmed, scanned, visible channel on rx_khz with the given byte 0
// (tone, encode, decode), byte 8 (offset kind) and byte 9 (page mode).
inline void Program(RadioDocument& doc, int k, std::int32_t rx_khz,
                    std::uint8_t byte0 = 0, std::uint8_t byte8 = 0,
                    std::uint8_t byte9 = 0, std::int32_t tx_khz = 0) {
  std::uint8_t* record = GetChannelRecord(doc, k);
  ASSERT_NE(record, nullptr) << k;
  for (std::size_t i = 0; i < kChannelRecordSize; ++i) record[i] = 0;
  record[0] = byte0;
  record[1] = static_cast<std::uint8_t>(
      ((doc.bytes[kTuneStepWordOffset + 1] >> 4) & 0x0F) * 0x11);
  PackBcd(record + 2, rx_khz, 6);
  PackBcd(record + 5, tx_khz == 0 ? rx_khz : tx_khz, 6);
  record[8] = byte8;
  record[9] = byte9;
  SetChannelProgrammed(doc, k, true);
  SetChannelScanned(doc, k, true);
  SetChannelVisible(doc, k, true);
}

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Strict mode: a control id a dialog does not have fails the test.
    for (const platform::DialogSpec* table :
         {&kEditMemoryDialog, &kEditVfoDialog, &kListMemoryDialog,
          &kMergeMemDialog, &kSortChannelsDialog}) {
      ui_.Register(*table);
    }
    app_.help_path = "/opt/memtrel/zym11.hlp";
    UseModel(RadioModel::kFt11);
  }
  void UseModel(RadioModel model) {
    app_.model = model;
    app_.document = BlankOf(model);
    app_.scratch = app_.document;
  }
  std::string Title() const { return std::string(app_.texts().title_base); }

  fakes::FakeUi ui_;
  fakes::FakeProfile profile_;
  fakes::FakeSerialDriver serial_;
  App app_{ui_, profile_, serial_};
};

}  // namespace memtrel::editing_tests

#endif  // MEMTREL_TESTS_EDITING_EDITING_FIXTURE_H_
