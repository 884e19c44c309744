// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel export and memtrel import: channels out to and in from CSV files
// in the generic channel-list layout, by the same functions as the window.
#include <iostream>
#include <string>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "app/cli_paging.h"
#include "document/channels.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "editing/csv_channels.h"
#include "editing/merge.h"
#include "platform/file_save.h"

namespace memtrel {

std::optional<int> CheckExportArguments(const CliCommand& command,
                                        const CliArguments& args,
                                        std::ostream& err) {
  const std::string& path = args.operands[0];
  const std::string& csv = args.operands[1];
  if (platform::IsSameFile(csv, path)) {
    err << "memtrel " << command.name << ": " << ShownText(csv)
        << " is the radio data file " << ShownText(path)
        << "; name another file for the CSV\n";
    return kCliFailed;
  }
  if (!CheckOutputTarget(err, command, csv, CliOutput::kOther,
                         args.Has("--force"), "the CSV")) {
    return kCliFailed;
  }
  return std::nullopt;
}

int CliExport(CliDocumentRun& run) {
  const std::string& csv = run.args.operands[1];
  platform::SaveDetails details;
  switch (platform::SaveFile(csv, WriteChannelsCsv(run.doc), &details)) {
    case platform::SaveResult::kSaved:
      return kCliOk;
    case platform::SaveResult::kCannotCreate:
      return run.Refuse(
          CannotCreateFileMessage(csv, platform::SystemReason(details.error)));
    case platform::SaveResult::kWriteFailed:
      break;
  }
  return run.Refuse(
      ErrorWritingFileMessage(csv, platform::SystemReason(details.error)));
}

int CliImport(CliDocumentRun& run) {
  const CliArguments& args = run.args;
  const std::string& csv = args.operands[1];
  const FrequencyRules rules{args.model, args.Has("--allow-any-frequency")};
  CsvImport import;
  if (const CsvReadError error =
          ReadChannelsCsvFile(csv, run.doc, rules, import);
      error != CsvReadError::kNone) {
    return run.Refuse(CsvReadMessage(error, csv));
  }
  if (import.read_as_windows1252) run.out << kCsvReadAsWindows1252 << '\n';
  // The report repeats fields of the file: a control character in one (an
  // escape sequence, a carriage return) shows as '?', as info shows it.
  for (const CsvRowReport& report : import.reports) {
    run.out << Printable(FormatCsvRowReport(report)) << '\n';
  }
  if (import.imported == 0) {
    return run.Refuse("no channel of " + csv + " can be imported");
  }

  MergeRequest request;
  request.filter.key = args.Value("--key");
  request.filter.use_key = args.Has("--key");
  request.filter.ham_only = args.Has("--ham-only");
  request.start_channel =
      static_cast<int>(args.Number("--start", FindLargestFreeRun(run.doc)));
  request.overwrite = args.Has("--overwrite");
  request.rules = rules;
  const MergeOutcome outcome = MergeChannels(run.doc, import.source, request);
  if (outcome.check != MergeCheck::kOk) {
    return run.Refuse(MergeCheckMessage(outcome.check));
  }
  // Saved by the base as File > Save saves, and only when a channel changed.
  run.done = std::to_string(outcome.placed) +
             " channels imported from channel " +
             std::to_string(request.start_channel) + " on";
  return kCliOk;
}

}  // namespace memtrel
