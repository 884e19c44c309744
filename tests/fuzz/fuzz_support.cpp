// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fuzz/fuzz_targets.h"

namespace memtrel::fuzz {

std::uint8_t FuzzInput::Byte() {
  // An exhausted input yields 0 rather than failing, so a short input still reads as a full
  // script.
  if (bytes_.empty()) return 0;
  const std::uint8_t b = bytes_.front();
  bytes_ = bytes_.subspan(1);
  return b;
}

std::string FuzzInput::Text(std::size_t max_length) {
  // The length byte is read first and taken modulo max_length + 1, so the length runs from 0 to
  // max_length: with max_length 10 and a byte of 25 it is 3, fewer if the input runs out.
  const std::span<const std::uint8_t> taken = Bytes(Byte() % (max_length + 1));
  return std::string(taken.begin(), taken.end());
}

std::span<const std::uint8_t> FuzzInput::Bytes(std::size_t count) {
  const std::span<const std::uint8_t> taken =
      bytes_.first(std::min(count, bytes_.size()));
  // The taken bytes are dropped from the front, so the next field starts after them.
  bytes_ = bytes_.subspan(taken.size());
  return taken;
}

// Takes everything left, leaving the input empty.
std::span<const std::uint8_t> FuzzInput::Rest() { return Bytes(bytes_.size()); }

namespace {

class Scratch {
 public:
  Scratch() {
    // An unset or empty TMPDIR falls back to /tmp.
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
        "/memtrel-fuzz-XXXXXX";
    // mkdtemp fills in the six X's in place, so the pattern then holds the made folder's name.
    if (::mkdtemp(pattern.data()) == nullptr) {
      Violated("scratch", "cannot make a scratch folder");
    }
    path_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    // The error_code overload keeps removal failures from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& ScratchFolder() {
  // One folder for the whole run, removed when the process ends normally.
  static const Scratch scratch;
  return scratch.path();
}

void WriteWholeFile(const std::string& path,
                    std::span<const std::uint8_t> bytes) {
  // An existing file is truncated, so the new bytes are the whole file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) Violated("scratch", "cannot write a scratch file");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write of zero bytes also aborts, so the loop cannot spin without progress.
    if (n <= 0) Violated("scratch", "cannot write a scratch file");
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(
    const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Reads every byte up to the end of the file.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

platform::Answer CountingBoxes::ShowMessage(platform::Window* /*owner*/,
                                            std::string_view text,
                                            std::string_view /*caption*/,
                                            platform::Icon /*icon*/,
                                            platform::Buttons /*buttons*/) {
  // Counts each box and keeps its text, and always answers Ok, so no reader waits on a user.
  ++count;
  last_text = text;
  return platform::Answer::kOk;
}

void Violated(std::string_view target, std::string_view rule) {
  std::fprintf(stderr, "fuzz target %.*s: %.*s\n",
               static_cast<int>(target.size()), target.data(),
               static_cast<int>(rule.size()), rule.data());
  // Aborting makes a broken rule a crash, which the fuzzer or the replay test reports.
  std::abort();
}

}  // namespace memtrel::fuzz
