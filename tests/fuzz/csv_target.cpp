// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV channel list reader: any text, read for a blank document of either
// model, then merged into it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "document/channels.h"
#include "document/radio_document.h"
#include "editing/channel_list.h"
#include "editing/csv_channels.h"
#include "editing/merge.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace memtrel::fuzz {

namespace {
constexpr std::string_view kCsv = "csv_channels";
}  // namespace

int FuzzCsvChannels(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t switches = input.Byte();
  FrequencyRules rules;
  rules.model = (switches & 1) != 0 ? RadioModel::kFt41 : RadioModel::kFt11;
  rules.allow_any_frequency = (switches & 2) != 0;
  const std::span<const std::uint8_t> rest = input.Rest();
  const std::string_view text(reinterpret_cast<const char*>(rest.data()),
                              rest.size());

  auto doc = std::make_unique<RadioDocument>();
  BlankDocument(*doc, rules.model);
  const auto before = std::make_unique<RadioDocument>(*doc);

  CsvImport import;
  const CsvReadError error = ReadChannelsCsv(text, *doc, rules, import);
  if (*doc != *before) Violated(kCsv, "reading changed the target document");
  if (error != CsvReadError::kNone) {
    // A refused file imports nothing at all.
    if (import.imported != 0 || import.source.count != 0 ||
        !import.source.bytes.empty()) {
      Violated(kCsv, "a refused file left channels to import");
    }
    if (CsvReadMessage(error, "x.csv").empty()) {
      Violated(kCsv, "a refused file has no message");
    }
    return 0;
  }
  if (import.imported < 0 || import.imported > import.rows) {
    Violated(kCsv, "more channels imported than rows read");
  }
  if (import.imported > 0 && import.source.count < import.imported) {
    Violated(kCsv, "the merge source holds fewer channels than imported");
  }
  if (import.imported == 0) return 0;

  // Merged into the document as the merge places them: the header and the
  // channels before the start stay as they were.
  MergeRequest request;
  request.rules = rules;
  request.overwrite = (switches & 4) != 0;
  request.start_channel = request.overwrite ? 1 : FindLargestFreeRun(*doc);
  MergeChannels(*doc, import.source, request);
  if (!std::equal(doc->bytes.begin(), doc->bytes.begin() + kHeaderSize,
                  before->bytes.begin())) {
    Violated(kCsv, "the merge changed the document's header");
  }
  return 0;
}

}  // namespace memtrel::fuzz
