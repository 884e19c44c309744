// SPDX-License-Identifier: GPL-3.0-or-later
// What the memory list's tests and the window's print tests share: a channel
// programmed field by field, and a fake print job with small pages.
#ifndef MEMTREL_TESTS_EDITING_MEMORY_LIST_FIXTURE_H_
#define MEMTREL_TESTS_EDITING_MEMORY_LIST_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "tests/fakes/fake_printer.h"

namespace memtrel::memory_list_tests {

// What a test channel holds.
struct Channel {
  std::int32_t rx_khz = 146520;
  std::int32_t tx_khz = 0;
  std::uint8_t tone_byte = 0;    // record byte 0: flags and tone index
  std::uint8_t offset_byte = 0;  // record byte 8
  std::uint8_t page_byte = 0;    // record byte 9
  bool scanned = true;
  bool visible = true;
  std::string comment{};
  std::string radio_alpha{};  // A/N mode only
};

inline void Program(RadioDocument& doc, int k, const Channel& c) {
  std::uint8_t* record = GetChannelRecord(doc, k);
  ASSERT_NE(record, nullptr);
  record[0] = c.tone_byte;
  record[1] = 0x00;
  PackBcd(record + 2, c.rx_khz, 6);
  PackBcd(record + 5, c.tx_khz, 6);
  record[8] = c.offset_byte;
  record[9] = c.page_byte;
  SetChannelProgrammed(doc, k, true);
  SetChannelScanned(doc, k, c.scanned);
  SetChannelVisible(doc, k, c.visible);
  SetChannelComment(doc, k, c.comment);
  if (!c.radio_alpha.empty()) {
    ASSERT_TRUE(EncodeAlpha(record + kChannelRecordSize, c.radio_alpha, 14));
    SetRadioAlpha(doc, k, true);
  }
}

// A job with 8 lines to a page: half an inch is 100 units down, lines are
// 100 high, nothing starts below 1000 - 200.
inline fakes::FakePrintJob& SmallPages(fakes::FakePrintJob& job) {
  job.pixels_per_inch_x = 300;
  job.pixels_per_inch_y = 200;
  job.printable_height = 1000;
  job.line_height = 100;
  return job;
}

}  // namespace memtrel::memory_list_tests

#endif  // MEMTREL_TESTS_EDITING_MEMORY_LIST_FIXTURE_H_
