// SPDX-License-Identifier: GPL-3.0-or-later
// The window's CSV commands: File > "Export channels (CSV)..." writes the
// programmed channels to a CSV file, Memory > "Import channels (CSV)..."
// reads one, lists the rows it could not take as written, and hands the rest
// to the "Merge Memories" dialog.
#ifndef MEMTREL_EDITING_CSV_CHANNELS_DIALOG_H_
#define MEMTREL_EDITING_CSV_CHANNELS_DIALOG_H_

#include <string>
#include <string_view>
#include <vector>

#include "editing/channel_clipboard.h"
#include "editing/csv_channels.h"
#include "state/app.h"

namespace memtrel {

// At most this many row reports are shown in the message box; the rest are
// counted.
inline constexpr std::size_t kCsvReportsShown = 15;

// The message box text listing the rows an import refused or changed.
std::string CsvReportMessage(const CsvImport& import);

// What Import shows once the file is read, through messages: the read
// error, a file with no channel to take, or the rows it refused or changed
// and a file read as Windows-1252; file names the file as the face knows it.
// True when channels can be merged.
bool ShowCsvImportOutcome(platform::MessageBoxes& messages,
                          platform::Window* owner, std::string_view caption,
                          std::string_view file, CsvReadError error,
                          const CsvImport& import);

// Paste at channel k of doc as the channel list's Paste does: a blank text is
// the clipboard holding no channels; otherwise the text's channels are
// placed from k on, and when none could be, why is shown (the text
// unreadable, every row refused). Returns what was placed (nothing when
// stopped). The report of the rows refused or changed, when channels were
// placed, is the caller's to show (CsvReportMessage) once the list shows
// them.
ChannelPaste PasteChannelsOrSayWhyNot(platform::MessageBoxes& messages,
                                      platform::Window* owner,
                                      std::string_view caption,
                                      RadioDocument& doc, int k,
                                      std::string_view text,
                                      const FrequencyRules& rules);

// File > "Export channels (CSV)...".
void ExportChannelsCsv(App& app);

// Memory > "Import channels (CSV)...".
void ImportChannelsCsv(App& app);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CSV_CHANNELS_DIALOG_H_
