// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of Memory > Repeaters near...: reading a 10,000-repeater directory
// (the three sample state files repeated with shifted positions), ranking it
// and filling every ordinary channel, the way the dialog's preview and Add
// and `memtrel repeaters` run it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "document/radio_document.h"
#include "editing/repeaters.h"

namespace memtrel {
namespace {

constexpr int kRepeaters = 10000;

// The samples repeated until there are kRepeaters, each copy moved by up to
// a few tenths of a degree and 5 kHz a copy, so that no two copies are the
// same repeater in the same place.
const std::string& DirectoryText() {
  static const std::string text = [] {
    nlohmann::json samples = nlohmann::json::array();
    for (const char* name :
         {"ard-vermont.json", "ard-rhode-island.json", "ard-idaho.json"}) {
      std::ifstream file(std::string(MEMTREL_REPEATER_DATA_DIR) + "/" + name);
      for (auto& entry : nlohmann::json::parse(file)) {
        samples.push_back(entry);
      }
    }
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < kRepeaters; ++i) {
      nlohmann::json entry = samples[i % samples.size()];
      const int copy = i / static_cast<int>(samples.size());
      entry["latitude"] = entry["latitude"].get<double>() + (copy % 9 - 4) * 0.04;
      entry["longitude"] =
          entry["longitude"].get<double>() + (copy / 9 % 9 - 4) * 0.04;
      // Each copy on frequencies of its own (5 kHz up a copy), so that
      // the copies are other repeaters, not the same ones again.
      for (const char* key : {"outputFrequency", "inputFrequency"}) {
        if (entry.contains(key)) {
          entry[key] = entry[key].get<double>() + copy * 0.005;
        }
      }
      list.push_back(std::move(entry));
    }
    return list.dump(2);
  }();
  return text;
}

void BM_RepeaterDirectoryRead(benchmark::State& state) {
  const std::string& text = DirectoryText();
  for (auto _ : state) {
    RepeaterDirectory directory;
    benchmark::DoNotOptimize(ParseRepeaterDirectory(text, directory));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RepeaterDirectoryRead)->Unit(benchmark::kMillisecond);

RepeaterRequest FillEverything() {
  RepeaterRequest request;
  request.location = "FN32";  // between Vermont and Rhode Island
  request.within_km = 400;
  request.overwrite = true;
  return request;
}

void BM_RepeatersRankAndFill(benchmark::State& state) {
  RepeaterDirectory directory;
  ParseRepeaterDirectory(DirectoryText(), directory);
  RadioDocument blank;
  BlankDocument(blank, RadioModel::kFt11);
  int added = 0;
  for (auto _ : state) {
    RadioDocument doc = blank;
    added = AddRepeaters(doc, directory, FillEverything()).added;
    benchmark::DoNotOptimize(doc);
  }
  state.counters["channels"] = added;
}
BENCHMARK(BM_RepeatersRankAndFill)->Unit(benchmark::kMillisecond);

// The whole run as a face does it: the text read, ranked and placed.
void BM_RepeatersReadRankAndFill(benchmark::State& state) {
  const std::string& text = DirectoryText();
  RadioDocument blank;
  BlankDocument(blank, RadioModel::kFt11);
  int added = 0;
  for (auto _ : state) {
    RepeaterDirectory directory;
    ParseRepeaterDirectory(text, directory);
    RadioDocument doc = blank;
    added = AddRepeaters(doc, directory, FillEverything()).added;
    benchmark::DoNotOptimize(doc);
  }
  state.counters["channels"] = added;
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_RepeatersReadRankAndFill)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace memtrel
