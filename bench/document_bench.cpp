// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of the document routines that run on every edit, save and open.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "storage/document_file.h"

namespace memtrel {
namespace {

// A document with every channel programmed, as after a full receive.
RadioDocument FullDocument() {
  RadioDocument doc;
  BlankDocument(doc, RadioModel::kFt11);
  // Fills each channel from 1 to the channel count. Receive and transmit frequencies get the same
  // value, 144000 + 25 * k: channel 1 gets 144025 and channel 2 gets 144050, so no two channels
  // are alike.
  for (int k = 1; k <= GetChannelCount(doc); ++k) {
    std::uint8_t* record = GetChannelRecord(doc, k);
    record[0] = static_cast<std::uint8_t>(0x40 | (k % 39));
    PackBcd(record + 2, 144000 + 25 * k, 6);
    PackBcd(record + 5, 144000 + 25 * k, 6);
    // Only every third channel gets the minus-offset bit; all the others get 0.
    record[8] = (k % 3 == 0) ? kOffsetMinusBit : 0;
    SetChannelProgrammed(doc, k, true);
    // Only the even-numbered channels are marked as scanned.
    SetChannelScanned(doc, k, k % 2 == 0);
  }
  return doc;
}

void BM_PackUnpackBcd(benchmark::State& state) {
  std::uint8_t field[3];
  std::int32_t value = 146520;
  // Each pass packs the value that the last unpack returned, so the passes are chained and the
  // value stays 146520 while the round trip is exact.
  for (auto _ : state) {
    PackBcd(field, value, 6);
    benchmark::DoNotOptimize(value = UnpackBcd(field, 6));
  }
}
BENCHMARK(BM_PackUnpackBcd);

void BM_ParseFrequency(benchmark::State& state) {
  const std::string texts[] = {"146.52", "600 KHz", "146520", "146.52 MHz"};
  std::size_t i = 0;
  // Cycles through the four texts, so each form is parsed in turn.
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseFrequency(texts[i++ % 4]));
  }
}
BENCHMARK(BM_ParseFrequency);

void BM_AlphaRoundTrip(benchmark::State& state) {
  std::uint8_t field[7];
  AlphaText text;
  for (auto _ : state) {
    EncodeAlpha(field, "rptr-1", 14);
    benchmark::DoNotOptimize(DecodeAlpha(text, field));
  }
}
BENCHMARK(BM_AlphaRoundTrip);

void BM_BuildChannelSummary(benchmark::State& state) {
  RadioDocument doc = FullDocument();
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildChannelSummary(doc));
  }
}
BENCHMARK(BM_BuildChannelSummary);

// The process id in the name keeps benchmark runs going at the same time from sharing a file.
std::string BenchPath() {
  return "/tmp/memtrel_bench_" + std::to_string(::getpid()) + ".rdf";
}

void BM_WriteRadioDataFile(benchmark::State& state) {
  const RadioDocument doc = FullDocument();
  const std::string path = BenchPath();
  for (auto _ : state) {
    // On the first error the benchmark is skipped with its message and the loop stops; the file is
    // removed either way.
    if (const auto error = WriteRadioDataFile(doc, path)) {
      state.SkipWithError(DataFileErrorMessage(*error).c_str());
      break;
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteRadioDataFile);

void BM_ReadRadioDataFile(benchmark::State& state) {
  const RadioDocument doc = FullDocument();
  const std::string path = BenchPath();
  // Written once before timing, so the loop times reading alone. One document is reused for every
  // read.
  WriteRadioDataFile(doc, path);
  RadioDocument read;
  for (auto _ : state) {
    if (const auto error = ReadRadioDataFile(read, path, RadioModel::kFt11)) {
      state.SkipWithError(DataFileErrorMessage(*error).c_str());
      break;
    }
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadRadioDataFile);

}  // namespace
}  // namespace memtrel
