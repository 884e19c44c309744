// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel repeaters: the repeaters of a repeater directory near a location
// into free channels, as Memory > Repeaters near... adds them. It reads the
// file, runs the core's AddRepeaters, prints one report line a candidate and
// the summary; the document-command base saves the file (locked since its
// read) only when a channel was added.
#include <optional>
#include <ostream>
#include <string>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "editing/repeaters.h"

namespace memtrel {

std::optional<int> CheckRepeatersArguments(const CliCommand& command,
                                           const CliArguments& args,
                                           std::ostream& err) {
  const std::string location = args.Value("--near");
  if (!ParseLocation(location)) {
    return CliUsageError(err, command, UnknownLocationMessage(location));
  }
  return std::nullopt;
}

int CliRepeaters(CliDocumentRun& run) {
  const CliArguments& args = run.args;
  RepeaterRequest request;
  request.model = args.model;
  request.location = args.Value("--near");
  request.within_km =
      static_cast<double>(args.Number(
          "--within", static_cast<long>(kDefaultRepeaterDistanceKm)));
  request.max_channels = static_cast<int>(args.Number("--max", 0));
  request.first_channel = static_cast<int>(args.Number("--first", 1));
  request.overwrite = args.Has("--overwrite");
  request.include_closed = args.Has("--include-closed");
  request.decode = args.Has("--decode");
  const bool dry_run = args.Has("--dry-run");

  RepeaterDirectory directory;
  if (const auto error =
          ReadRepeaterDirectoryFile(args.Value("--from"), directory)) {
    return run.Refuse(*error);
  }
  // A dry run works on a copy: the file is never written.
  RadioDocument trial = run.doc;
  RadioDocument& doc = dry_run ? trial : run.doc;
  const RepeaterOutcome outcome = AddRepeaters(doc, directory, request);
  if (!outcome.error.empty()) return run.Refuse(outcome.error);
  for (const RepeaterCandidate& candidate : outcome.candidates) {
    run.out << RepeaterReportLine(candidate) << '\n';
  }
  if (dry_run) {
    run.out << outcome.summary << " (dry run: nothing written)\n";
    return kCliOk;
  }
  if (outcome.added == 0) {
    run.out << outcome.summary << '\n';
    return run.Refuse(outcome.candidates.empty()
                          ? "no repeater to add; " + run.path + " is unchanged"
                          : "none of the repeaters could be taken; " +
                                run.path + " is unchanged");
  }
  run.done = outcome.summary;
  run.unchanged_note.clear();
  return kCliOk;
}

}  // namespace memtrel
