// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz targets: each one feeds arbitrary bytes to a reader of outside
// input (a file a user opens, a text typed into a dialog, what arrives on the
// serial line) and checks what must hold afterwards. A broken rule ends the
// process through abort(), so libFuzzer and the corpus replay both see it.
// The same functions run under libFuzzer (`make fuzz`) and, with the normal
// compiler, over the stored corpus in `make test`.
#ifndef MEMTREL_TESTS_FUZZ_FUZZ_TARGETS_H_
#define MEMTREL_TESTS_FUZZ_FUZZ_TARGETS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace memtrel::fuzz {

using FuzzFunction = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  std::string_view name;  // also the folder of its corpus, tests/corpus/<name>
  FuzzFunction run;
};

// A radio data file opened as either model; an accepted one is shown (every
// channel, setting and paging memory is read), saved and must write back to
// the same bytes.
int FuzzRadioDataFile(const std::uint8_t* data, std::size_t size);
// A merge source loaded and merged into a document; a refused source, and a
// merge whose checks fail, leave the document as it was.
int FuzzMergeSource(const std::uint8_t* data, std::size_t size);
// A profile file read and written: every other line survives a write, and
// what was written reads back.
int FuzzIniProfile(const std::uint8_t* data, std::size_t size);
// The texts typed into the dialogs: frequencies, autodial names and numbers,
// page codes. A refused row changes nothing; an accepted one reads back.
int FuzzTypedTexts(const std::uint8_t* data, std::size_t size);
// A template file taken into the image to be sent: every bit comes from the
// image or the template, and taking it twice changes nothing more.
int FuzzTemplateMerge(const std::uint8_t* data, std::size_t size);
// The receive run on the fake serial driver by a script of bytes, line errors,
// notifications and timer ticks: it never completes with a wrong checksum or
// with an image other than the bytes that came, and never waits forever once
// data has begun.
int FuzzReceive(const std::uint8_t* data, std::size_t size);
// A CSV channel list read for a blank document and merged into it: a refused
// file imports nothing, and the merge keeps the document's header.
int FuzzCsvChannels(const std::uint8_t* data, std::size_t size);
// A repeater directory read and its repeaters placed near a location: a
// refused text has a message and no entries; a run touches only the ordinary
// channels it may fill, and every candidate is taken or has its reason.
int FuzzRepeaterDirectory(const std::uint8_t* data, std::size_t size);

// Every target, in a fixed order.
std::span<const FuzzTarget> FuzzTargets();

// Reports a broken rule on stderr and aborts.
[[noreturn]] void Violated(std::string_view target, std::string_view rule);

}  // namespace memtrel::fuzz

#endif  // MEMTREL_TESTS_FUZZ_FUZZ_TARGETS_H_
