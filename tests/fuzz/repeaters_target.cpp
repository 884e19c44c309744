// SPDX-License-Identifier: GPL-3.0-or-later
// The repeater directory reader: any text, read as a directory, then ranked
// and placed into a document of either model near one of a few locations.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "document/channels.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "editing/repeaters.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace memtrel::fuzz {

namespace {

// The target name passed to Violated with every broken rule.
constexpr std::string_view kRepeaters = "repeater_directory";

// A fixed set of location texts, some in grid form and some as latitude,longitude pairs; the
// second input byte picks one of the eight.
constexpr const char* kLocations[] = {"FN41gs", "FN34", "DN42",
                                      "41.7,-71.4", "0,0", "-90,180",
                                      "RR99xx99", "AA00"};

}  // namespace

// The input starts with three header bytes (switches, where, first), and everything after them is
// read as the directory text.
int FuzzRepeaterDirectory(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t switches = input.Byte();
  const std::uint8_t where = input.Byte();
  const std::uint8_t first = input.Byte();
  const std::span<const std::uint8_t> rest = input.Rest();
  const std::string_view text(reinterpret_cast<const char*>(rest.data()),
                              rest.size());

  RepeaterDirectory directory;
  // A refusal must carry a non-empty message, leave no entries and hold no control character other
  // than a newline; nothing more is checked, because there is no directory to place.
  if (const auto error = ParseRepeaterDirectory(text, directory)) {
    if (error->empty()) Violated(kRepeaters, "a refusal without a message");
    if (!directory.entries.empty()) {
      Violated(kRepeaters, "a refused directory kept entries");
    }
    for (char c : *error) {
      if (c != '\n' && static_cast<unsigned char>(c) < 0x20) {
        Violated(kRepeaters, "a control character in a message");
      }
    }
    return 0;
  }

  RepeaterRequest request;
  // The switches byte is split into bits: bit 0 picks the model, bits 1 to 3 give overwrite,
  // include_closed and decode, bit 4 sets the alphanumeric mode flag, and bits 5 to 7 give the
  // channel limit in steps of three, so 0xE0 gives 7 * 3 = 21.
  request.model = (switches & 1) != 0 ? RadioModel::kFt41 : RadioModel::kFt11;
  request.overwrite = (switches & 2) != 0;
  request.include_closed = (switches & 4) != 0;
  request.decode = (switches & 8) != 0;
  request.max_channels = (switches >> 5) * 3;
  // The low three bits of where pick the location, and where >> 3 squared times 20 gives the
  // radius; for example, 0x18 gives 3 * 3 * 20 = 180 km, and any value below 8 gives 0 km.
  request.location = kLocations[where % std::size(kLocations)];
  request.within_km = (where >> 3) * (where >> 3) * 20.0;
  // first_channel is always between 1 and 80.
  request.first_channel = 1 + first % 80;
  auto doc = std::make_unique<RadioDocument>();
  BlankDocument(*doc, request.model);
  if ((switches & 16) != 0) doc->bytes[kModeFlagsOffset] |= kAlphaNumericBit;
  // The copy is taken after the blank and the mode bit are set, so every later comparison is
  // against the document exactly as AddRepeaters received it.
  const auto before = std::make_unique<RadioDocument>(*doc);

  const RepeaterOutcome outcome = AddRepeaters(*doc, directory, request);
  // A run that reports an error must leave every byte as it was.
  if (!outcome.error.empty()) {
    if (*doc != *before) Violated(kRepeaters, "a refused run changed the file");
    return 0;
  }
  int added = 0;
  for (std::size_t i = 0; i < outcome.candidates.size(); ++i) {
    const RepeaterCandidate& candidate = outcome.candidates[i];
    // The negated <= also catches a NaN distance, which a plain > test would let through.
    if (!(candidate.distance_km <= request.within_km)) {
      Violated(kRepeaters, "a candidate beyond the distance");
    }
    // Candidates must come nearest first.
    if (i > 0 && outcome.candidates[i - 1].distance_km > candidate.distance_km) {
      Violated(kRepeaters, "candidates out of order");
    }
    // A taken candidate has a channel and no reason, and a refused one has channel 0 and a reason;
    // having both, or neither, breaks the rule.
    if ((candidate.channel != 0) == !candidate.reason.empty()) {
      Violated(kRepeaters, "a candidate neither taken nor refused");
    }
    if (candidate.channel != 0) {
      ++added;
      // The ordinary channels run from first_channel up to the channel count minus four, so the
      // top four channels are never filled; with first_channel 5, channel 4 is also out of range.
      if (candidate.channel < request.first_channel ||
          candidate.channel > GetChannelCount(*doc) - 4) {
        Violated(kRepeaters, "a channel outside the ordinary ones");
      }
    }
  }
  if (added != outcome.added) Violated(kRepeaters, "the count is wrong");
  // A max_channels of 0 (top bits clear) sets no limit here.
  if (request.max_channels > 0 && added > request.max_channels) {
    Violated(kRepeaters, "more channels than the maximum");
  }
  if (added == 0 && *doc != *before) {
    Violated(kRepeaters, "nothing added, yet the file changed");
  }
  // The header bytes must stay the same even when channels were added.
  if (!std::equal(doc->bytes.begin(), doc->bytes.begin() + kHeaderSize,
                  before->bytes.begin())) {
    Violated(kRepeaters, "the document's header changed");
  }
  const int count = GetChannelCount(*doc);
  // For each channel, a change is allowed only in the ordinary range and only if overwrite is set
  // or the channel was empty before; any other record must match its old bytes exactly.
  for (int k = 1; k <= count; ++k) {
    const bool ordinary = k >= request.first_channel && k <= count - 4;
    const bool may_change =
        ordinary && (request.overwrite || !IsChannelProgrammed(*before, k));
    if (!may_change &&
        !std::equal(GetChannelRecord(*doc, k),
                    GetChannelRecord(*doc, k) + kChannelRecordSize,
                    GetChannelRecord(*before, k))) {
      Violated(kRepeaters, "a channel it may not touch changed");
    }
  }
  // The report lines are built only to run the formatting on each candidate; the text is
  // discarded.
  for (const RepeaterCandidate& candidate : outcome.candidates) {
    RepeaterReportLine(candidate);
  }
  return 0;
}

}  // namespace memtrel::fuzz
