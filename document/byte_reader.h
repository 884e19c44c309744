// SPDX-License-Identifier: GPL-3.0-or-later
// Bounds-checked little-endian reads over bytes of any length, for input from
// outside (a file of unknown size): a read that would go past the end reports
// failure instead of reading beyond the bytes.
#ifndef MEMTREL_DOCUMENT_BYTE_READER_H_
#define MEMTREL_DOCUMENT_BYTE_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace memtrel {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }

  // True when count bytes start at offset, without overflow for any values.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  // count bytes at offset, or nothing when they run past the end.
  std::optional<std::span<const std::uint8_t>> Bytes(std::size_t offset,
                                                     std::size_t count) const {
    if (!Has(offset, count)) return std::nullopt;
    return bytes_.subspan(offset, count);
  }

  std::optional<std::uint8_t> ReadU8(std::size_t offset) const {
    if (!Has(offset, 1)) return std::nullopt;
    return bytes_[offset];
  }

  std::optional<std::uint16_t> ReadU16(std::size_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(bytes_[offset] |
                                      (bytes_[offset + 1] << 8));
  }

  std::optional<std::uint32_t> ReadU32(std::size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(bytes_[offset]) |
           static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_BYTE_READER_H_
