// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fuzz/fuzz_targets.h"

#include <array>

namespace memtrel::fuzz {

// Returns a view of a function-local static array, so the span stays valid for the whole run; the
// listed order is the fixed order callers rely on, and each name is also its corpus folder.
std::span<const FuzzTarget> FuzzTargets() {
  static constexpr std::array kTargets = {
      FuzzTarget{"radio_data_file", &FuzzRadioDataFile},
      FuzzTarget{"merge_source", &FuzzMergeSource},
      FuzzTarget{"ini_profile", &FuzzIniProfile},
      FuzzTarget{"typed_texts", &FuzzTypedTexts},
      FuzzTarget{"template_merge", &FuzzTemplateMerge},
      FuzzTarget{"receive", &FuzzReceive},
      FuzzTarget{"csv_channels", &FuzzCsvChannels},
      FuzzTarget{"repeater_directory", &FuzzRepeaterDirectory},
  };
  return kTargets;
}

}  // namespace memtrel::fuzz
