// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of the editing rules that run while the user waits: filling the
// 150-line channel list, the channel editor's OK, a merge of 150 channels,
// sorting every ordinary channel and moving a 140-channel block.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "editing/channel_editor.h"
#include "editing/channel_list.h"
#include "editing/channel_ranges.h"
#include "editing/merge.h"

namespace memtrel {
namespace {

// Every channel programmed with an offset, a tone, a page mode and a comment.
RadioDocument ProgrammedDocument(RadioModel model) {
  RadioDocument doc;
  BlankDocument(doc, model);
  const std::int32_t base = model == RadioModel::kFt11 ? 144000 : 440000;
  for (int k = 1; k <= GetChannelCount(doc); ++k) {
    std::uint8_t* record = GetChannelRecord(doc, k);
    record[0] = static_cast<std::uint8_t>(0x40 | (k % kToneCount));
    PackBcd(record + 2, base + 25 * k, 6);
    PackBcd(record + 5, base + 25 * k, 6);
    record[8] = (k % 3 == 0) ? kOffsetMinusBit : kOffsetTxFrequencyBit;
    record[9] = 0x10;
    SetChannelProgrammed(doc, k, true);
    SetChannelScanned(doc, k, k % 2 == 0);
    SetChannelVisible(doc, k, true);
    SetChannelComment(doc, k, "repeater " + std::to_string(k));
  }
  BuildChannelSummary(doc);
  return doc;
}

void BM_ChannelListLines(benchmark::State& state) {
  const RadioDocument doc = ProgrammedDocument(RadioModel::kFt11);
  const int count = GetChannelCount(doc);
  for (auto _ : state) {
    for (int k = 1; k <= count; ++k) {
      std::string line = FormatChannelListLine(doc, k);
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ChannelListLines);

void BM_EditorOk(benchmark::State& state) {
  RadioDocument doc = ProgrammedDocument(RadioModel::kFt11);
  EditorValues values = *ReadEditorValues(doc, 20, 0);
  values.alpha = "home";
  values.comment = "a changed comment";
  const FrequencyRules rules{RadioModel::kFt11, false};
  for (auto _ : state) {
    RadioDocument copy = doc;
    EditorOutcome outcome = ApplyEditorValues(copy, 20, values, rules);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_EditorOk);

void BM_Merge150(benchmark::State& state) {
  const bool verbatim = state.range(0) != 0;
  const RadioDocument source_doc =
      ProgrammedDocument(verbatim ? RadioModel::kFt11 : RadioModel::kFt41);
  MergeSource source;
  ParseMergeSource(std::vector<std::uint8_t>(source_doc.bytes.begin(),
                                             source_doc.bytes.end()),
                   source);
  RadioDocument target;
  BlankDocument(target, RadioModel::kFt11);
  MergeRequest request;
  request.start_channel = 1;
  request.overwrite = true;
  request.rules = {RadioModel::kFt11, true};
  for (auto _ : state) {
    RadioDocument copy = target;
    MergeOutcome outcome = MergeChannels(copy, source, request);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_Merge150)->Arg(1)->Arg(0)->ArgName("verbatim");

// Sorting all 146 ordinary channels; the document starts in the order the
// key reverses, so every channel moves.
void BM_SortAllChannels(benchmark::State& state) {
  const SortKey key = static_cast<SortKey>(state.range(0));
  const RadioDocument doc = ProgrammedDocument(RadioModel::kFt11);
  const ChannelRange all = AllOrdinaryChannels(doc);
  for (auto _ : state) {
    RadioDocument copy = doc;
    RangeOutcome outcome = SortChannels(copy, all, key, true);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(copy);
  }
  state.SetLabel(std::string(kSortKeyNames[state.range(0)]));
}
BENCHMARK(BM_SortAllChannels)->DenseRange(0, 3);

// Moving channels 1-140 to start at 7: every ordinary channel moves.
void BM_MoveBlock140(benchmark::State& state) {
  const RadioDocument doc = ProgrammedDocument(RadioModel::kFt11);
  for (auto _ : state) {
    RadioDocument copy = doc;
    RangeOutcome outcome = MoveChannels(copy, {1, 140}, 7);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_MoveBlock140);

}  // namespace
}  // namespace memtrel
