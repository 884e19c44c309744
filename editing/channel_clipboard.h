// SPDX-License-Identifier: GPL-3.0-or-later
// Channels on the clipboard, free of any dialog: the copy is the export's
// CSV of the channels, header first; a paste reads CSV (or a spreadsheet's
// tab-separated cells) by the import's rules and writes the channels that
// pass into consecutive channels from a start channel on, as a merge with
// overwrite would.
#ifndef MEMTREL_EDITING_CHANNEL_CLIPBOARD_H_
#define MEMTREL_EDITING_CHANNEL_CLIPBOARD_H_

#include <string>
#include <string_view>

#include "document/radio_document.h"
#include "editing/channel_editor.h"
#include "editing/csv_channels.h"

namespace memtrel {

inline constexpr std::string_view kClipboardName = "the clipboard";
inline constexpr std::string_view kClipboardEmptyText =
    "The clipboard holds no channels.";

// The export's CSV of the programmed channels among first..last, header
// first; "" when none of them is programmed.
std::string CopyChannelsCsv(const RadioDocument& doc, int first, int last);

struct ChannelPaste {
  CsvReadError error = CsvReadError::kNone;
  CsvImport import;  // the rows read and the report of those refused or changed
  int first = 0;     // the channels written are first..first + placed - 1
  int placed = 0;
};

// Pastes text at channel k (1..count): rows that pass the import's rules
// overwrite channels k, k + 1, ...; at an ordinary channel up to the last
// ordinary channel, at a band-edge channel up to U2. Rows beyond are refused
// and reported. Nothing changes on a read error, or for k outside 1..count
// (error kNone, nothing placed).
ChannelPaste PasteChannelsCsv(RadioDocument& doc, int k, std::string_view text,
                              const FrequencyRules& rules);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CHANNEL_CLIPBOARD_H_
