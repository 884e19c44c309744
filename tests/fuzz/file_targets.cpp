// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz targets for the files a user opens: radio data files, merge sources
// and templates.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "document/channels.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "document/settings.h"
#include "editing/channel_editor.h"
#include "editing/channel_list.h"
#include "editing/merge.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/tx_messages.h"
#include "storage/document_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "transfer/send.h"

namespace memtrel::fuzz {

namespace {

// Each of these names goes into Violated's message, so an abort says which target's rule broke.
constexpr std::string_view kDataFile = "radio_data_file";
constexpr std::string_view kMerge = "merge_source";
constexpr std::string_view kTemplate = "template_merge";

// Reads everything the window and `memtrel info` show of an opened document,
// so that a field holding anything at all is looked at once.
void ShowDocument(const RadioDocument& doc) {
  const int count = GetChannelCount(doc);
  // The range runs past both ends of the channel numbers, so every getter is also handed indices
  // that name no channel; with a count of 3, k goes from -1 to 5.
  for (int k = -1; k <= count + 2; ++k) {
    GetChannelLabel(doc, k);
    GetChannelAlphaText(doc, k);
    GetChannelComment(doc, k);
    IsChannelProgrammed(doc, k);
    IsChannelScanned(doc, k);
    IsChannelVisible(doc, k);
    HasRadioAlpha(doc, k);
    // The record getters and the list line are read only when GetChannelRecord hands out a record
    // for k, since they take the record or need one.
    if (const std::uint8_t* record = GetChannelRecord(doc, k)) {
      GetReceiveKhz(record);
      GetTransmitKhz(doc, record);
      GetToneIndex(record);
      GetOffsetKind(record);
      FormatChannelListLine(doc, k);
    }
  }
  // Editor positions from kEditVfoB up to the last channel, each read for its values and its
  // caption.
  for (int p = kEditVfoB; p <= count; ++p) {
    ReadEditorValues(doc, p, 0);
    EditorCaption(doc, p);
  }
  GetRepeaterOffsetKhz(doc);
  GetTransmitPower(doc);
  GetTuneStep(doc);
  GetBatterySaver(doc);
  GetAutoPowerOff(doc);
  // Each integer from 0 to kResumeScanAfter5s is cast to a RadioSwitch and read.
  for (int s = 0; s <= static_cast<int>(RadioSwitch::kResumeScanAfter5s); ++s) {
    GetRadioSwitch(doc, static_cast<RadioSwitch>(s));
  }
  // Runs to one past kPageCodeEntries; the autodial view is asked with its flag true on even k and
  // false on odd k, so both ways are read.
  for (int k = 0; k <= kPageCodeEntries + 1; ++k) {
    ViewPageCode(doc, k);
    GetPageCode(doc, k);
    ViewAutodial(doc, k, k % 2 == 0);
    GetTxMessage(doc, k);
  }
  PersonalIdText(doc);
  GetDocumentComment(doc);
}

}  // namespace

// The input is written as a file and opened as each model in turn. Each model that accepts it must
// load it byte for byte, show every field, save it back to the same bytes and open the save again
// as an equal document. A refusal must never be reported with a save's error kinds.
int FuzzRadioDataFile(const std::uint8_t* data, std::size_t size) {
  // Both paths lie in the one scratch folder of the run, so each call overwrites the files of the
  // call before.
  const std::string in = ScratchFolder() + "/opened.rdf";
  const std::string out = ScratchFolder() + "/saved.rdf";
  WriteWholeFile(in, std::span(data, size));
  int accepted = 0;
  for (RadioModel model : {RadioModel::kFt11, RadioModel::kFt41}) {
    auto doc = std::make_unique<RadioDocument>();
    // A returned error means this model refused the file; the loop goes on to the other model.
    if (const auto error = ReadRadioDataFile(*doc, in, model)) {
      if (error->kind == DataFileErrorKind::kCannotCreate ||
          error->kind == DataFileErrorKind::kErrorWriting) {
        Violated(kDataFile, "a refused file was told as a failed save");
      }
      continue;
    }
    ++accepted;
    // The size test comes first, so memcmp never reads past the input; a nonzero memcmp means the
    // bytes differ.
    if (size < kDocumentSize || std::memcmp(doc->data(), data, kDocumentSize)) {
      Violated(kDataFile, "an accepted file was not loaded byte for byte");
    }
    ShowDocument(*doc);
    if (WriteRadioDataFile(*doc, out)) {
      Violated(kDataFile, "an accepted document could not be saved");
    }
    const auto saved = ReadWholeFile(out);
    // Violated aborts, so by here the input has at least kDocumentSize bytes and std::equal reads
    // only inside it.
    if (!saved || saved->size() != kDocumentSize ||
        !std::equal(saved->begin(), saved->end(), data)) {
      Violated(kDataFile, "an accepted file did not write back to its bytes");
    }
    auto again = std::make_unique<RadioDocument>();
    // Either a refusal on reopening or a document unequal to the one saved breaks the rule.
    if (ReadRadioDataFile(*again, out, model) || *again != *doc) {
      Violated(kDataFile, "a saved document did not open again as it was");
    }
  }
  // The model tag names one model: no file is both.
  if (accepted > 1) Violated(kDataFile, "a file was accepted as both models");
  return 0;
}

// The input: the start channel, a byte of switches, the key text, then the
// merge source file.
int FuzzMergeSource(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  MergeRequest request;
  // Byte gives 0 to 255, so the start channel runs from -2 to 253 and zero or negative starts are
  // tried too.
  request.start_channel = input.Byte() - 2;
  // Bits 1, 2, 4, 8 and 16 pick overwriting, the key filter, ham only, any frequency and the
  // model; the top three bits set the spacing of the channels in use below.
  const std::uint8_t switches = input.Byte();
  request.overwrite = (switches & 1) != 0;
  request.filter.use_key = (switches & 2) != 0;
  request.filter.ham_only = (switches & 4) != 0;
  request.rules.allow_any_frequency = (switches & 8) != 0;
  request.rules.model =
      (switches & 16) != 0 ? RadioModel::kFt41 : RadioModel::kFt11;
  request.filter.key = input.Text(kMergeKeyBoxLimit);
  const std::span<const std::uint8_t> file = input.Rest();

  // A target with some channels in use, so that room and overwriting count.
  auto doc = std::make_unique<RadioDocument>();
  BlankDocument(*doc, request.rules.model);
  // The step is 1 plus the top three bits of switches: with switches 0x40 the step is 3, so
  // channels 1, 4, 7 and so on are programmed.
  for (int k = 1; k <= GetChannelCount(*doc); k += 1 + (switches >> 5)) {
    SetChannelProgrammed(*doc, k, true);
  }
  // A copy taken before any merge, to compare the document against afterwards.
  const auto before = std::make_unique<RadioDocument>(*doc);

  MergeSource source;
  source.count = 7;  // left from an earlier load: a refusal must clear it
  const MergeLoadError error = ParseMergeSource(file, source);
  if (error != MergeLoadError::kNone) {
    if (source.count != 0 || !source.bytes.empty()) {
      Violated(kMerge, "a refused source left channels to merge");
    }
    if (MergeLoadMessage(error, "x.rdf").empty()) {
      Violated(kMerge, "a refused source has no message");
    }
  } else if (source.bytes.size() > file.size() || source.count < 0) {
    Violated(kMerge, "a loaded source is larger than its file");
  }

  // Every entry the merge reads lies inside the loaded bytes.
  const std::uint8_t* begin = source.bytes.data();
  const std::uint8_t* end = begin + source.bytes.size();
  // Indices 0 and count + 1 are included to check that no entry is handed out outside the count.
  for (int j = 0; j <= source.count + 1; ++j) {
    const bool real = j >= 1 && j <= source.count;
    for (const std::uint8_t* entry :
         {SourceSummaryRecord(source, j), SourceAlphaText(source, j),
          SourceComment(source, j)}) {
      if (!real && entry != nullptr) {
        Violated(kMerge, "an entry outside the channel count was handed out");
      }
      // A real entry must be non-null and lie in the half-open range from begin to end.
      if (real && (entry == nullptr || entry < begin || entry >= end)) {
        Violated(kMerge, "an entry lies outside the loaded bytes");
      }
    }
    // The results are dropped; the calls only make each index, the outside ones included, go
    // through these readers.
    SourceCommentText(source, j);
    IsSourceChannelSelected(source, j, request.filter, request.rules);
  }
  const int selected =
      CountSelectedChannels(source, request.filter, request.rules);
  // The selection can exceed neither the channels the rules make available nor the count.
  if (selected > CountAvailableChannels(source, request.rules) ||
      selected > source.count) {
    Violated(kMerge, "more channels selected than available");
  }

  const MergeCheck check = CheckMerge(*doc, source, request);
  const MergeOutcome outcome = MergeChannels(*doc, source, request);
  // CheckMerge must predict exactly what MergeChannels decides for the same document, source and
  // request.
  if (outcome.check != check) Violated(kMerge, "the merge checked differently");
  // A refused merge must leave the document untouched and place nothing.
  if (check != MergeCheck::kOk) {
    if (*doc != *before || outcome.placed != 0) {
      Violated(kMerge, "a refused merge changed the document");
    }
    return 0;
  }
  if (outcome.placed != selected) {
    Violated(kMerge, "a merge placed another number of channels than chosen");
  }
  // Channels before the start channel are never touched.
  for (int k = 1; k < request.start_channel; ++k) {
    if (std::memcmp(GetChannelRecord(*doc, k), GetChannelRecord(*before, k),
                    kChannelRecordSize) != 0 ||
        GetChannelComment(*doc, k) != GetChannelComment(*before, k) ||
        GetChannelAlphaText(*doc, k) != GetChannelAlphaText(*before, k)) {
      Violated(kMerge, "a merge changed a channel before its start");
    }
  }
  // The header is the first kHeaderSize bytes of the document's data.
  if (std::memcmp(doc->data(), before->data(), kHeaderSize) != 0) {
    Violated(kMerge, "a merge changed the document header");
  }
  ShowDocument(*doc);
  return 0;
}

// The input: 2032 bytes of the image to send (cut or padded with zeros),
// then the template file.
int FuzzTemplateMerge(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  CloneImage image{};
  // Bytes takes at most kImageSize bytes; image was zero-filled, so with a 100-byte input the
  // first 100 bytes are copied, the rest stay zero and the template file is empty.
  const std::span<const std::uint8_t> head = input.Bytes(kImageSize);
  std::copy(head.begin(), head.end(), image.begin());
  const std::string path = ScratchFolder() + "/template.rdf";
  WriteWholeFile(path, input.Rest());

  auto template_document = std::make_unique<RadioDocument>();
  // The send reads its template as the model of the program.
  if (ReadRadioDataFile(*template_document, path, RadioModel::kFt11)) {
    return 0;
  }
  const std::uint8_t* taken = template_document->Image();
  CloneImage merged = image;
  MergeTemplate(merged.data(), taken);
  for (std::size_t i = 0; i < kImageSize; ++i) {
    // Each bit is the image's or the template's.
    if (((merged[i] ^ image[i]) & (merged[i] ^ taken[i])) != 0) {
      Violated(kTemplate, "a merged bit came from neither image nor template");
    }
  }
  CloneImage twice = merged;
  // Merging the same template a second time must change nothing.
  MergeTemplate(twice.data(), taken);
  if (twice != merged) Violated(kTemplate, "taking a template twice differs");
  // A template merged into itself is itself.
  CloneImage self;
  std::copy(taken, taken + kImageSize, self.begin());
  MergeTemplate(self.data(), taken);
  if (!std::equal(self.begin(), self.end(), taken)) {
    Violated(kTemplate, "a template merged into itself changed");
  }
  return 0;
}

}  // namespace memtrel::fuzz
