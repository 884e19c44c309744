// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel sort, and clear, delete, move, copy and paste of a range of
// channels: the channel list's range operations without a window, by the
// core's rules (editing/channel_ranges.h). A range the document does not
// have as ordinary channels (a band-edge channel in it, reversed, outside
// the channel mode) is a wrong argument: exit 2, nothing written.
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "app/cli_paging.h"
#include "document/channels.h"
#include "editing/channel_clipboard.h"
#include "editing/channel_list.h"
#include "editing/channel_ranges.h"
#include "editing/csv_channels.h"

namespace memtrel {

namespace {

// The range run's operand A-B names in its document; nothing after telling
// why it is none (exit status in status).
std::optional<ChannelRange> TakeRange(CliDocumentRun& run,
                                      std::string_view operand, int& status) {
  const std::string text = run.args.Value(operand);
  const std::optional<ChannelRange> range = ParseChannelRange(run.doc, text);
  if (!range) {
    status = run.UsageError("'" + text + "' is no range of channels");
    return std::nullopt;
  }
  if (const std::string problem = ChannelRangeProblem(run.doc, *range);
      !problem.empty()) {
    status = run.UsageError(problem);
    return std::nullopt;
  }
  return range;
}

// Ends a range command: a refused range is a wrong argument, a refused move
// a refused input; else the list's OK and the line naming the step.
int FinishRange(CliDocumentRun& run, const RangeOutcome& outcome) {
  switch (outcome.refusal) {
    case RangeRefusal::kNone:
      return FinishListCommand(run, outcome.step);
    case RangeRefusal::kMoveOutside:
      return run.Refuse(outcome.message);
    case RangeRefusal::kOutside:
    case RangeRefusal::kBandEdge:
    case RangeRefusal::kReversed:
      break;
  }
  return run.UsageError(outcome.message);
}

}  // namespace

std::optional<int> CheckMoveArguments(const CliCommand& command,
                                      const CliArguments& args,
                                      std::ostream& err) {
  const bool direction = args.operands.size() > 2;
  if (direction == args.Has("--to")) {
    return CliUsageError(err, command,
                         direction ? "give up|down or --to, not both"
                                   : "give up|down or --to CHANNEL");
  }
  if (args.Has("--to") && !IsCliChannelRange(args.operands[1])) {
    return CliUsageError(err, command, "--to moves a range A-B");
  }
  return std::nullopt;
}

int CliSort(CliDocumentRun& run) {
  const CliArguments& args = run.args;
  ChannelRange range = AllOrdinaryChannels(run.doc);
  if (args.Has("--from")) range.first = args.Channel("--from").Resolve(run.doc);
  if (args.Has("--to")) range.last = args.Channel("--to").Resolve(run.doc);
  const int key = args.Choice("--by");
  const RangeOutcome outcome =
      SortChannels(run.doc, range, static_cast<SortKey>(key < 0 ? 0 : key),
                   args.Has("--descending"));
  return FinishRange(run, outcome);
}

int CliClearRange(CliDocumentRun& run) {
  if (!IsCliChannelRange(run.args.Value("CHANNEL"))) return CliClear(run);
  int status = kCliOk;
  const std::optional<ChannelRange> range = TakeRange(run, "CHANNEL", status);
  if (!range) return status;
  return FinishRange(run, ClearChannels(run.doc, *range));
}

int CliDeleteRange(CliDocumentRun& run) {
  if (!IsCliChannelRange(run.args.Value("CHANNEL"))) return CliDelete(run);
  int status = kCliOk;
  const std::optional<ChannelRange> range = TakeRange(run, "CHANNEL", status);
  if (!range) return status;
  return FinishRange(run, DeleteChannels(run.doc, *range));
}

int CliMoveRange(CliDocumentRun& run) {
  if (!IsCliChannelRange(run.args.Value("CHANNEL"))) return CliMove(run);
  int status = kCliOk;
  const std::optional<ChannelRange> range = TakeRange(run, "CHANNEL", status);
  if (!range) return status;
  if (!run.args.Has("--to")) {
    const bool up = run.args.Choice("up|down") == 0;
    return FinishRange(run, MoveChannelsBy(run.doc, *range, up));
  }
  const int to = run.args.Channel("--to").Resolve(run.doc);
  // The place to start at is an ordinary channel, as the range is.
  if (const std::string problem = ChannelRangeProblem(run.doc, {to, to});
      !problem.empty()) {
    return run.UsageError(problem);
  }
  return FinishRange(run, MoveChannels(run.doc, *range, to));
}

int CliCopyRange(CliDocumentRun& run) {
  int status = kCliOk;
  const std::optional<ChannelRange> range = TakeRange(run, "A-B", status);
  if (!range) return status;
  const std::string text = CopyChannelRange(run.doc, *range);
  if (text.empty()) {
    return run.Refuse("channels " + FormatChannelRange(*range) +
                      " hold no programmed channel");
  }
  run.out << text;
  return kCliOk;
}

int CliPasteRows(CliDocumentRun& run) {
  const int at = run.args.Channel("C").Resolve(run.doc);
  const std::string text{std::istreambuf_iterator<char>(std::cin),
                         std::istreambuf_iterator<char>()};
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    return run.Refuse("no CSV rows on standard input");
  }
  const FrequencyRules rules{run.model(),
                             run.args.Has("--allow-any-frequency")};
  ChannelPaste paste;
  const RangeOutcome outcome =
      PasteChannelRange(run.doc, at, text, rules, paste);
  if (!outcome.Done()) return run.UsageError(outcome.message);
  if (paste.error != CsvReadError::kNone) {
    return run.Refuse(CsvReadMessage(paste.error, "standard input"));
  }
  // The import's report, as memtrel import prints it.
  if (paste.import.read_as_windows1252) {
    run.out << kCsvReadAsWindows1252 << '\n';
  }
  for (const CsvRowReport& report : paste.import.reports) {
    run.out << Printable(FormatCsvRowReport(report)) << '\n';
  }
  if (paste.placed == 0) {
    return run.Refuse("no row of standard input can be pasted");
  }
  return FinishRange(run, outcome);
}

}  // namespace memtrel
