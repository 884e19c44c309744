// The window's CSV commands: File > "Export channels (CSV)..." writes the
// programmed channels to a CSV file, Memory > "Import channels (CSV)..."
// reads one, lists the rows it could not take as written, and hands the rest
// to the "Merge Memories" dialog.
#ifndef MEMTREL_EDITING_CSV_CHANNELS_DIALOG_H_
#define MEMTREL_EDITING_CSV_CHANNELS_DIALOG_H_

#include <string>
#include <string_view>
#include <vector>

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

// File > "Export channels (CSV)...".
void ExportChannelsCsv(App& app);

// Memory > "Import channels (CSV)...".
void ImportChannelsCsv(App& app);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CSV_CHANNELS_DIALOG_H_
