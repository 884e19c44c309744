// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: taking fields from the input bytes, a scratch
// folder for the files a target writes, and a message box stand-in that
// counts what the readers show.
#ifndef MEMTREL_TESTS_FUZZ_FUZZ_SUPPORT_H_
#define MEMTREL_TESTS_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace memtrel::fuzz {

// Reads fields off the front of the input; past its end every field is empty
// or zero, so any input is a complete script.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  bool empty() const { return bytes_.empty(); }
  std::uint8_t Byte();
  // A text of up to max_length bytes, its length taken from one byte.
  std::string Text(std::size_t max_length);
  // Up to count bytes.
  std::span<const std::uint8_t> Bytes(std::size_t count);
  std::span<const std::uint8_t> Rest();

 private:
  std::span<const std::uint8_t> bytes_;
};

// A folder of the process's own under $TMPDIR (or /tmp), removed at exit.
// Made once: a fuzzer runs a target millions of times.
const std::string& ScratchFolder();

// Writes the bytes as the whole file at path; aborts when it cannot.
void WriteWholeFile(const std::string& path,
                    std::span<const std::uint8_t> bytes);
// The file's bytes, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);

class CountingBoxes : public platform::MessageBoxes {
 public:
  platform::Answer ShowMessage(platform::Window* owner, std::string_view text,
                               std::string_view caption, platform::Icon icon,
                               platform::Buttons buttons) override;
  int count = 0;
  std::string last_text;
};

}  // namespace memtrel::fuzz

#endif  // MEMTREL_TESTS_FUZZ_FUZZ_SUPPORT_H_
