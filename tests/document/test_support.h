// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by the document tests: a message box that records what
// it was asked to show, a private scratch folder, and byte-level file helpers.
#ifndef MEMTREL_TESTS_DOCUMENT_TEST_SUPPORT_H_
#define MEMTREL_TESTS_DOCUMENT_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tests/fakes/scratch_folder.h"

namespace memtrel::testing {

using fakes::ScratchFolder;

// A message box double that answers kOk to every message, so the code under test carries on as if
// the user pressed OK, and it keeps each request for the test to inspect.
class RecordingBoxes : public platform::MessageBoxes {
 public:
  struct Message {
    platform::Window* owner;
    std::string text;
    std::string caption;
    platform::Icon icon;
    platform::Buttons buttons;
  };

  // The text and caption are copied into owned strings because the string_view arguments point
  // into storage the caller may free after the call.
  platform::Answer ShowMessage(platform::Window* owner, std::string_view text,
                               std::string_view caption, platform::Icon icon,
                               platform::Buttons buttons) override {
    messages.push_back(
        {owner, std::string(text), std::string(caption), icon, buttons});
    return platform::Answer::kOk;
  }

  // The messages are kept in the order they were shown.
  std::vector<Message> messages;
};

// Reads the whole file as raw bytes. If the file cannot be opened, the stream fails and the result
// is empty.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file and writes the bytes unchanged, since binary mode skips newline
// translation.
inline void WriteBytes(const std::string& path,
                       const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// "10 00 FF" -> {0x10, 0x00, 0xFF}
inline std::vector<std::uint8_t> HexBytes(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  // Spaces are skipped, and each other character starts a two-digit pair parsed in base 16. For
  // example, "10 00 FF" gives 0x10, 0x00 and 0xFF. std::stoi throws if a pair does not start with
  // a hex digit.
  for (std::size_t i = 0; i + 1 < hex.size() + 1; ++i) {
    if (hex[i] == ' ') continue;
    bytes.push_back(static_cast<std::uint8_t>(
        std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    // Steps past the pair's second digit, which is already consumed.
    ++i;
  }
  return bytes;
}

}  // namespace memtrel::testing

#endif  // MEMTREL_TESTS_DOCUMENT_TEST_SUPPORT_H_
