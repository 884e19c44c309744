// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/csv_channels_dialog.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "document/radio_data_file.h"
#include "editing/merge_dialog.h"
#include "platform/file_save.h"

namespace memtrel {

namespace {

// Every message from export or import here goes to the main window with the base title and a
// single OK button.
void ShowCsvMessage(App& app, std::string_view text, platform::Icon icon) {
  app.messages.ShowMessage(app.main_window, text, app.texts().title_base, icon,
                           platform::Buttons::kOk);
}

std::vector<platform::FileFilter> CsvFilters() {
  return {{"CSV Files (*.csv)", "*.csv"}, {"All files (*.*)", "*.*"}};
}

}  // namespace

// Refused rows are reports with imported false; the remaining reports are rows imported in a
// changed form. For example, 20 rows with 18 imported, two refused and one changed give "18 of 20
// channels can be imported; 2 cannot." and three report lines.
std::string CsvReportMessage(const CsvImport& import) {
  int refused = 0;
  for (const CsvRowReport& report : import.reports) {
    if (!report.imported) ++refused;
  }
  std::string text =
      std::to_string(import.imported) + " of " + std::to_string(import.rows) +
      " channels can be imported; " + std::to_string(refused) + " cannot.\n";
  if (import.read_as_windows1252) {
    text += '\n' + std::string(kCsvReadAsWindows1252);
  }
  std::size_t shown = 0;
  for (const CsvRowReport& report : import.reports) {
    // Only the first kCsvReportsShown reports are listed, so a file with many bad rows still gives
    // a message of bounded length.
    if (shown == kCsvReportsShown) break;
    text += '\n' + FormatCsvRowReport(report);
    ++shown;
  }
  // Reports past the cap are counted in a closing "... and N more." line, so the total stays
  // visible.
  if (import.reports.size() > shown) {
    text +=
        "\n... and " + std::to_string(import.reports.size() - shown) + " more.";
  }
  return text;
}

// Returns true only when the import may go on to the merge. A read error or an import with no
// channels shows a stop message and returns false. A usable import still shows the report when any
// row was refused or changed, or when the file was read as Windows-1252.
bool ShowCsvImportOutcome(platform::MessageBoxes& messages,
                          platform::Window* owner, std::string_view caption,
                          std::string_view file, CsvReadError error,
                          const CsvImport& import) {
  const auto show = [&](const std::string& text, platform::Icon icon) {
    messages.ShowMessage(owner, text, caption, icon, platform::Buttons::kOk);
  };
  if (error != CsvReadError::kNone) {
    show(CsvReadMessage(error, file), platform::Icon::kStop);
    return false;
  }
  // When nothing was imported and no row was reported, the message names the file instead of
  // showing a "0 of 0" count line.
  if (import.imported == 0) {
    show(import.reports.empty()
             ? "The file holds no channels:\n" + std::string(file)
             : CsvReportMessage(import),
         platform::Icon::kStop);
    return false;
  }
  if (!import.reports.empty() || import.read_as_windows1252) {
    show(CsvReportMessage(import), platform::Icon::kInformation);
  }
  return true;
}

ChannelPaste PasteChannelsOrSayWhyNot(platform::MessageBoxes& messages,
                                      platform::Window* owner,
                                      std::string_view caption,
                                      RadioDocument& doc, int k,
                                      std::string_view text,
                                      const FrequencyRules& rules) {
  const auto stop = [&](const std::string& message) {
    messages.ShowMessage(owner, message, caption, platform::Icon::kStop,
                         platform::Buttons::kOk);
  };
  // Clipboard text of only spaces, tabs and line ends is caught before parsing, so it gets the
  // empty-clipboard message rather than a read error about a missing header.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    stop(std::string(kClipboardEmptyText));
    return {};
  }
  // Read errors name the clipboard instead of a file path. The paste result is returned even after
  // a stop message, so the caller must check its error and placed count itself.
  ChannelPaste paste = PasteChannelsCsv(doc, k, text, rules);
  if (paste.error != CsvReadError::kNone) {
    stop(CsvReadMessage(paste.error, kClipboardName));
  } else if (paste.placed == 0) {
    stop(paste.import.reports.empty() ? std::string(kClipboardEmptyText)
                                      : CsvReportMessage(paste.import));
  }
  return paste;
}

void ExportChannelsCsv(App& app) {
  platform::FileDialogOptions options;
  options.title = "Export Channels (CSV)";
  options.filters = CsvFilters();
  options.initial_directory = app.data_dir;
  // The suggested name is the document's name with its extension replaced, e.g. "club" becomes
  // "club.csv".
  options.initial_name =
      std::filesystem::path(app.document_name).replace_extension(".csv");
  options.default_extension = "csv";
  options.path_must_exist = true;
  options.confirm_overwrite = true;
  const std::optional<platform::FileChoice> choice =
      app.file_dialogs.SaveFileDialog(app.main_window, options);
  if (!choice) return;
  platform::SaveDetails details;
  // The whole CSV text is built in memory before SaveFile runs. A successful save shows no
  // message.
  switch (platform::SaveFile(choice->path, WriteChannelsCsv(app.document),
                             &details)) {
    case platform::SaveResult::kSaved:
      break;
    case platform::SaveResult::kCannotCreate:
      ShowCsvMessage(app,
                     CannotCreateFileMessage(
                         choice->path, platform::SystemReason(details.error)),
                     platform::Icon::kStop);
      break;
    case platform::SaveResult::kWriteFailed:
      ShowCsvMessage(app,
                     ErrorWritingFileMessage(
                         choice->path, platform::SystemReason(details.error)),
                     platform::Icon::kStop);
      break;
  }
}

void ImportChannelsCsv(App& app) {
  platform::FileDialogOptions options;
  options.title = "Import Channels (CSV)";
  options.filters = CsvFilters();
  options.initial_directory = app.data_dir;
  options.default_extension = "csv";
  options.path_must_exist = true;
  options.file_must_exist = true;
  const std::optional<platform::FileChoice> choice =
      app.file_dialogs.OpenFileDialog(app.main_window, options);
  if (!choice) return;
  CsvImport import;
  const CsvReadError error = ReadChannelsCsvFile(
      choice->path, app.document, {app.model, app.allow_any_frequency}, import);
  if (!ShowCsvImportOutcome(app.messages, app.main_window,
                            app.texts().title_base, choice->path, error,
                            import)) {
    return;
  }
  // Only the merge dialog places the imported channels. Nothing in this function writes to
  // app.document before that dialog runs.
  DlgProcMergeMem procedure(app, import.source);
  app.dialogs.RunModalDialog(kMergeMemTemplate, app.main_window, procedure);
}

}  // namespace memtrel
