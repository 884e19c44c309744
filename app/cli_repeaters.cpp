// memtrel repeaters: the repeaters of a repeater directory near a location
// into free channels, as Memory > Repeaters near... adds them. It reads the
// file, runs the core's AddRepeaters, prints one report line a candidate and
// the summary, and saves the file (locked since its read by RunCli) only
// when a channel was added.
#include <ostream>
#include <string>

#include "app/cli.h"
#include "editing/repeaters.h"
#include "platform/console_message_boxes.h"
#include "storage/document_file.h"

namespace memtrel {

int RunRepeatersCommand(const CliCommand& command, const CliArguments& args,
                        std::ostream& out, std::ostream& err) {
  const std::string& path = args.operands[0];
  const auto refuse = [&](std::string_view message) {
    err << "memtrel " << command.name << ": " << message << '\n';
    return kCliFailed;
  };
  RepeaterRequest request;
  request.model = args.model;
  request.location = args.Value("--near");
  if (!ParseLocation(request.location)) {
    return CliUsageError(err, command,
                         UnknownLocationMessage(request.location));
  }
  request.within_km =
      static_cast<double>(args.Number(
          "--within", static_cast<long>(kDefaultRepeaterDistanceKm)));
  request.max_channels = static_cast<int>(args.Number("--max", 0));
  request.first_channel = static_cast<int>(args.Number("--first", 1));
  request.overwrite = args.Has("--overwrite");
  request.include_closed = args.Has("--include-closed");
  request.decode = args.Has("--decode");
  const bool dry_run = args.Has("--dry-run");

  RadioDocument doc;
  if (const auto error = ReadRadioDataFile(doc, path, args.model)) {
    platform::ConsoleMessageBoxes boxes(err);
    ShowDataFileError(boxes, nullptr, args.model, *error);
    return kCliFailed;
  }
  RepeaterDirectory directory;
  if (const auto error =
          ReadRepeaterDirectoryFile(args.Value("--from"), directory)) {
    return refuse(*error);
  }

  const RadioDocument original = doc;
  const RepeaterOutcome outcome = AddRepeaters(doc, directory, request);
  if (!outcome.error.empty()) return refuse(outcome.error);
  for (const RepeaterCandidate& candidate : outcome.candidates) {
    out << RepeaterReportLine(candidate) << '\n';
  }
  out << outcome.summary << (dry_run ? " (dry run: nothing written)" : "")
      << '\n';
  if (dry_run) return kCliOk;
  if (outcome.added == 0) {
    return refuse(outcome.candidates.empty()
                      ? "no repeater to add; " + path + " is unchanged"
                      : "none of the repeaters could be taken; " + path +
                            " is unchanged");
  }
  const SaveIfChangedResult saved = SaveIfChanged(doc, original, path);
  if (saved.error) {
    platform::ConsoleMessageBoxes boxes(err);
    ShowDataFileError(boxes, nullptr, args.model, *saved.error);
    return kCliFailed;
  }
  return kCliOk;
}

}  // namespace memtrel
