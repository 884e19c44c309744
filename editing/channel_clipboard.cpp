// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/channel_clipboard.h"

#include "document/channels.h"
#include "editing/channel_list.h"
#include "editing/merge.h"

namespace memtrel {

std::string CopyChannelsCsv(const RadioDocument& doc, int first, int last) {
  // The export reads a last of 0 as "to the end".
  if (first < 1 || last < first) return {};
  std::string text = WriteChannelsCsv(doc, first, last);
  // The header alone: nothing to copy.
  if (text.size() == kCsvHeader.size() + 1) return {};
  return text;
}

ChannelPaste PasteChannelsCsv(RadioDocument& doc, int k, std::string_view text,
                              const FrequencyRules& rules) {
  ChannelPaste paste;
  const int count = GetChannelCount(doc);
  if (k < 1 || k > count) return paste;
  // A paste among the ordinary channels stays among them: the band-edge
  // channels change only by a paste at one of them.
  const int last_ordinary = LastOrdinaryChannel(doc);
  const int last = k <= last_ordinary ? last_ordinary : count;
  paste.error = ReadChannelsCsv(text, doc, rules, paste.import, last + 1 - k);
  if (paste.error != CsvReadError::kNone || paste.import.imported == 0) {
    return paste;
  }
  MergeRequest request;
  request.start_channel = k;
  request.overwrite = true;
  request.rules = rules;
  paste.first = k;
  paste.placed = PlaceMergedChannels(doc, paste.import.source, request);
  return paste;
}

}  // namespace memtrel
