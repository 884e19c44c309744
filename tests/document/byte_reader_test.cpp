// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace memtrel {
namespace {

TEST(ByteReaderTest, ReadsLittleEndianInsideAndRefusesPastTheEnd) {
  const std::vector<std::uint8_t> bytes = {0x52, 0x44, 0x46, 0x00, 0x9A, 0x26};
  const ByteReader reader(bytes);
  EXPECT_EQ(reader.ReadU16(0), 0x4452);
  EXPECT_EQ(reader.ReadU32(0), 0x00464452u);
  EXPECT_EQ(reader.ReadU16(4), 9882);  // the last two bytes exactly
  EXPECT_EQ(reader.ReadU8(5), 0x26);

  constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();
  struct Case {
    std::size_t offset;
    std::size_t count;
  };
  // One byte short at the end, just past it, and offsets whose sum with the
  // count wraps around.
  for (const Case& c : {Case{5, 2}, Case{6, 1}, Case{3, 4}, Case{kHuge, 2},
                        Case{2, kHuge}, Case{kHuge - 1, 4}}) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
    EXPECT_FALSE(reader.Bytes(c.offset, c.count).has_value());
    if (c.count == 2) {
      EXPECT_FALSE(reader.ReadU16(c.offset).has_value());
    }
    if (c.count == 4) {
      EXPECT_FALSE(reader.ReadU32(c.offset).has_value());
    }
  }
  EXPECT_FALSE(reader.ReadU8(6).has_value());
  EXPECT_FALSE(reader.ReadU32(4).has_value());

  const auto tail = reader.Bytes(4, 2);
  ASSERT_TRUE(tail.has_value());
  EXPECT_EQ(tail->size(), 2u);
  EXPECT_EQ((*tail)[1], 0x26);
  EXPECT_TRUE(reader.Bytes(6, 0).has_value());  // an empty read at the end

  const ByteReader empty(std::span<const std::uint8_t>{});
  EXPECT_FALSE(empty.ReadU16(0).has_value());
}

}  // namespace
}  // namespace memtrel
