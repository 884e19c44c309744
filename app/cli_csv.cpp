// memtrel export and memtrel import: channels out to and in from CSV files
// in the generic channel-list layout, by the same functions as the window.
#include <iostream>
#include <string>

#include "app/cli.h"
#include "app/cli_paging.h"
#include "document/channels.h"
#include "document/radio_document.h"
#include "editing/csv_channels.h"
#include "editing/merge.h"
#include "platform/console_message_boxes.h"
#include "platform/file_save.h"
#include "storage/document_file.h"

namespace memtrel {

int RunExportCommand(const CliCommand& /*command*/,
                     const CliArguments& arguments, std::ostream& /*out*/,
                     std::ostream& err) {
  const std::string& path = arguments.operands[0];
  const std::string& csv = arguments.operands[1];
  if (platform::IsSameFile(csv, path)) {
    err << "memtrel export: " << csv << " is the radio data file " << path
        << "; name another file for the CSV\n";
    return kCliFailed;
  }
  platform::ConsoleMessageBoxes boxes(err);
  RadioDocument doc;
  if (const auto error = ReadRadioDataFile(doc, path, arguments.model)) {
    ShowDataFileError(boxes, nullptr, arguments.model, *error);
    return kCliFailed;
  }
  switch (platform::SaveFile(csv, WriteChannelsCsv(doc))) {
    case platform::SaveResult::kSaved:
      return kCliOk;
    case platform::SaveResult::kCannotCreate:
      err << "memtrel export: Cannot create file:\n" << csv << '\n';
      break;
    case platform::SaveResult::kWriteFailed:
      err << "memtrel export: Error writing file:\n" << csv << '\n';
      break;
  }
  return kCliFailed;
}

int RunImportCommand(const CliCommand& /*command*/,
                     const CliArguments& arguments, std::ostream& out,
                     std::ostream& err) {
  const std::string& path = arguments.operands[0];
  const std::string& csv = arguments.operands[1];
  platform::ConsoleMessageBoxes boxes(err);
  RadioDocument doc;
  if (const auto error = ReadRadioDataFile(doc, path, arguments.model)) {
    ShowDataFileError(boxes, nullptr, arguments.model, *error);
    return kCliFailed;
  }
  const RadioDocument original = doc;
  const FrequencyRules rules{arguments.model,
                             arguments.Has("--allow-any-frequency")};
  CsvImport import;
  if (const CsvReadError error = ReadChannelsCsvFile(csv, doc, rules, import);
      error != CsvReadError::kNone) {
    err << "memtrel import: " << CsvReadMessage(error, csv) << '\n';
    return kCliFailed;
  }
  if (import.read_as_windows1252) out << kCsvReadAsWindows1252 << '\n';
  // The report repeats fields of the file: a control character in one (an
  // escape sequence, a carriage return) shows as '?', as info shows it.
  for (const CsvRowReport& report : import.reports) {
    out << Printable(FormatCsvRowReport(report)) << '\n';
  }
  if (import.imported == 0) {
    err << "memtrel import: no channel of " << csv << " can be imported\n";
    return kCliFailed;
  }

  MergeRequest request;
  request.filter.key = arguments.Value("--key");
  request.filter.use_key = arguments.Has("--key");
  request.filter.ham_only = arguments.Has("--ham-only");
  request.start_channel =
      static_cast<int>(arguments.Number("--start", FindLargestFreeRun(doc)));
  request.overwrite = arguments.Has("--overwrite");
  request.rules = rules;
  const MergeOutcome outcome = MergeChannels(doc, import.source, request);
  if (outcome.check != MergeCheck::kOk) {
    err << "memtrel import: " << MergeCheckMessage(outcome.check) << '\n';
    return kCliFailed;
  }
  // Saved as File > Save saves, and only when a channel changed.
  const SaveIfChangedResult saved = SaveIfChanged(doc, original, path);
  if (saved.error) {
    ShowDataFileError(boxes, nullptr, arguments.model, *saved.error);
    return kCliFailed;
  }
  out << outcome.placed << " channels imported from channel "
      << request.start_channel << " on" << (saved.changed ? "" : " (unchanged)")
      << '\n';
  return kCliOk;
}

}  // namespace memtrel
