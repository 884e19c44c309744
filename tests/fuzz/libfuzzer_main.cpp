// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer entry point of one target, chosen at build time by
// MEMTREL_FUZZ_TARGET (the target's function name).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  return memtrel::fuzz::MEMTREL_FUZZ_TARGET(data, size);
}
