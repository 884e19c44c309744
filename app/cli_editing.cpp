// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel edit, move, insert, delete, clear and merge: the channel editor,
// the channel list's buttons and the merge dialog without a window. Each
// command runs on the document-command base (cli_document_command.h), which
// reads and locks the file and saves it, the way File > Save does, only when
// a byte changed; here are only the same rules the dialogs run (editing/).
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "document/text.h"
#include "editing/channel_editor.h"
#include "editing/channel_list.h"
#include "editing/merge.h"
#include "editing/text_helpers.h"

namespace memtrel {

namespace {

// "Channel 12", "Channel L1", "VFO A", "VFO B", "Call channel".
std::string TargetName(const RadioDocument& doc, int p) {
  switch (p) {
    case kEditVfoA:
      return "VFO A";
    case kEditVfoB:
      return "VFO B";
    case kEditCallChannel:
      return "Call channel";
    default:
      return "Channel " + GetChannelLabel(doc, p);
  }
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// One line for what a record now holds: "Channel 12: 146.520 simplex, tone
// 88.5 encode".
std::string DescribeTarget(const RadioDocument& doc, int p) {
  std::string line = TargetName(doc, p) + ": ";
  const std::optional<EditorValues> values = ReadEditorValues(doc, p, 0);
  if (!values || values->receive.empty()) return line + "empty";
  line += values->receive + " " + std::string(OffsetKindName(values->offset));
  if (values->offset == OffsetKind::kTxFrequency) {
    line += " " + values->transmit;
  }
  line += ", tone " + FormatToneHz(values->tone_index);
  if (values->encode) line += " encode";
  if (values->decode) line += " decode";
  if (values->page != PageMode::kNone) {
    line += ", " + std::string(PageModeName(values->page));
  }
  if (IsMemoryTarget(p)) {
    if (values->skip) line += ", skip";
    if (values->mask) line += ", mask";
    if (!values->alpha.empty()) line += ", name " + Quoted(values->alpha);
    if (!values->comment.empty()) {
      line += ", comment " + Quoted(values->comment);
    }
  }
  return line;
}

// "the document has no channel 200 (channels 1 to 150)".
int RefuseMissingChannel(const CliDocumentRun& run, std::string_view name) {
  return run.Refuse("the document has no channel " + std::string(name) +
                    " (channels 1 to " +
                    std::to_string(GetChannelCount(run.doc)) + ")");
}

// The options of edit that change the record (everything but --model,
// --allow-any-frequency and --clear).
constexpr std::string_view kEditChangeOptions[] = {
    "--rx",   "--tx",   "--offset", "--tone", "--encode", "--decode",
    "--page", "--skip", "--mask",   "--name", "--comment"};

}  // namespace

// The checks of edit's options before the file is read.
std::optional<int> CheckEditArguments(const CliCommand& command,
                                      const CliArguments& args,
                                      std::ostream& err) {
  bool changes = false;
  for (std::string_view option : kEditChangeOptions) {
    changes = changes || args.Has(option);
  }
  if (args.Has("--clear") && changes) {
    return CliUsageError(err, command, "--clear takes no other change");
  }
  if (args.Has("--tx") && args.Has("--offset")) {
    return CliUsageError(err, command,
                         "--tx (a separate transmit frequency) and --offset "
                         "exclude each other");
  }
  if (!args.Channel("CHANNEL").IsMemory() &&
      (args.Has("--skip") || args.Has("--mask") || args.Has("--name") ||
       args.Has("--comment"))) {
    return CliUsageError(err, command,
                         "--skip, --mask, --name and --comment belong to "
                         "memory channels");
  }
  // The editor refuses a receive text it cannot read whole; an empty one
  // would empty the channel, which here a typo would do unseen: --clear
  // does that. Both are read as the editor reads them.
  for (std::string_view option : {"--rx", "--tx"}) {
    if (!args.Has(option)) continue;
    const std::string text = args.Value(option);
    const FrequencyEntryKind kind = ReadFrequencyEntry(text).kind;
    if (kind == FrequencyEntryKind::kFrequency) continue;
    err << "memtrel " << command.name << ": " << option << " '"
        << ShownText(text) << "' is no frequency"
        << (kind == FrequencyEntryKind::kEmpty
                ? ": an empty one empties the channel (--clear does that)"
                : " (146.52, 146,52 or 146520k, say)")
        << "; nothing was changed\n";
    return kCliFailed;
  }
  if (args.Has("--tone") && FindToneByHzText(args.Value("--tone")) < 0) {
    err << "memtrel " << command.name << ": '"
        << ShownText(args.Value("--tone"))
        << "' Hz is not a CTCSS tone of the radio (67.0 to 250.3 Hz, as the "
           "editor lists them, e.g. 88.5)\n";
    return kCliFailed;
  }
  return std::nullopt;
}

namespace {

// The options of edit as the changes they ask. The choices of --offset and
// --page are listed in the order of OffsetKind and PageMode
// (memtrel_main.cpp).
RecordChanges EditChanges(const CliArguments& args) {
  RecordChanges changes;
  const auto text = [&args](std::string_view option) {
    return args.Has(option) ? std::optional(args.Value(option)) : std::nullopt;
  };
  changes.receive = text("--rx");
  changes.transmit = text("--tx");
  if (args.Has("--offset")) {
    changes.offset = static_cast<OffsetKind>(args.Choice("--offset"));
  }
  if (args.Has("--tone")) {
    changes.tone_index = FindToneByHzText(args.Value("--tone"));
  }
  changes.encode = args.OnOff("--encode");
  changes.decode = args.OnOff("--decode");
  if (args.Has("--page")) {
    changes.page = static_cast<PageMode>(args.Choice("--page"));
  }
  changes.skip = args.OnOff("--skip");
  changes.mask = args.OnOff("--mask");
  changes.alpha = text("--name");
  changes.comment = text("--comment");
  changes.clear = args.Has("--clear");
  return changes;
}

}  // namespace

int CliEdit(CliDocumentRun& run) {
  const CliArguments& args = run.args;
  const CliChannel name = args.Channel("CHANNEL");
  const int p = name.Resolve(run.doc);
  // Channel 0 is no memory channel (the call channel is "call").
  if (!IsEditableTarget(run.doc, p) ||
      (name.IsMemory() && !IsValidChannel(run.doc, p))) {
    return RefuseMissingChannel(run, args.Value("CHANNEL"));
  }
  const RecordChanges changes = EditChanges(args);
  const RecordEditOutcome outcome =
      EditRecord(run.doc, p, changes,
                 FrequencyRules{args.model, args.Has("--allow-any-frequency")});
  switch (outcome.refusal) {
    case RecordEditRefusal::kNone:
      break;
    case RecordEditRefusal::kAlphaNotWindows1252:
      return run.Refuse("--name refused: " + outcome.why);
    case RecordEditRefusal::kCommentNotWindows1252:
      return run.Refuse("--comment refused: " + outcome.why);
    case RecordEditRefusal::kInvalidReceive:
      return run.WindowMessage(kInvalidReceiveText);
    case RecordEditRefusal::kInvalidTransmit:
      // The editor rewrites its transmit box to the receive frequency before
      // the user's eyes; here that would go unseen, so nothing is stored.
      return run.Refuse("transmit frequency '" + *changes.transmit +
                        "' is not valid for the " +
                        std::string(TextsFor(args.model).short_name) +
                        "; nothing was changed");
    case RecordEditRefusal::kCommentTooLong:
      return run.Refuse(
          "--comment '" + *changes.comment + "' does not fit the comment's " +
          std::to_string(kCommentTextLimit) + " places; nothing was changed");
    case RecordEditRefusal::kChannelOneRequired:
      return run.WindowMessage(kChannelOneRequiredText);
  }
  if (outcome.offset_warning) {
    run.WindowMessage(kLargeOffsetText);
  }
  run.refresh_operating_record = true;
  run.done = DescribeTarget(run.doc, p);
  return kCliOk;
}

namespace {

// The memory channel CHANNEL of a list command in run.doc, or 0 after telling
// the document has no such channel.
int ListTarget(const CliDocumentRun& run) {
  const int k = run.args.Channel("CHANNEL").Resolve(run.doc);
  if (IsValidChannel(run.doc, k)) return k;
  RefuseMissingChannel(run, run.args.Value("CHANNEL"));
  return 0;
}

std::string OrdinaryRange(const RadioDocument& doc) {
  return "channels 1 to " + std::to_string(LastOrdinaryChannel(doc));
}

}  // namespace

// The channel-1 rule of the list's OK holds whatever the file held.
int FinishListCommand(CliDocumentRun& run, std::string done) {
  if (!ChannelListCanClose(run.doc)) {
    return run.WindowMessage(kChannelOneRequiredText);
  }
  run.refresh_operating_record = true;
  run.done = std::move(done);
  return kCliOk;
}

int CliMove(CliDocumentRun& run) {
  const int k = ListTarget(run);
  if (k == 0) return kCliFailed;
  const bool up = run.args.Choice("up|down") == 0;
  const std::string label = GetChannelLabel(run.doc, k);
  if (up ? !MoveChannelUp(run.doc, k) : !MoveChannelDown(run.doc, k)) {
    return run.Refuse(
        up ? "channel " + label + " is the first channel and cannot move up"
           : "channel " + label + " is the last channel and cannot move down");
  }
  return FinishListCommand(
      run, "Moved channel " + label + " " + (up ? "up" : "down") + " to " +
               GetChannelLabel(run.doc, up ? k - 1 : k + 1));
}

int CliInsert(CliDocumentRun& run) {
  const int k = ListTarget(run);
  if (k == 0) return kCliFailed;
  if (k > LastOrdinaryChannel(run.doc)) {
    return run.Refuse("a blank channel goes only among the ordinary " +
                      OrdinaryRange(run.doc) + ", not at " +
                      GetChannelLabel(run.doc, k));
  }
  const std::string question = InsertBlankQuestion(run.doc, k);
  if (!question.empty() && !run.args.Has("--yes")) {
    run.err << question << '\n';
    return run.Refuse("not without --yes; nothing was changed");
  }
  InsertBlankChannel(run.doc, k);
  return FinishListCommand(
      run, "Inserted a blank channel at " + GetChannelLabel(run.doc, k));
}

int CliDelete(CliDocumentRun& run) {
  const int k = ListTarget(run);
  if (k == 0) return kCliFailed;
  if (!DeleteChannel(run.doc, k)) {
    return run.Refuse("only the ordinary " + OrdinaryRange(run.doc) +
                      " can be deleted, not " + GetChannelLabel(run.doc, k) +
                      " (clear a band-edge channel instead)");
  }
  return FinishListCommand(run,
                           "Deleted channel " + GetChannelLabel(run.doc, k));
}

int CliClear(CliDocumentRun& run) {
  const int k = ListTarget(run);
  if (k == 0) return kCliFailed;
  ClearListChannel(run.doc, k);
  return FinishListCommand(run,
                           "Cleared channel " + GetChannelLabel(run.doc, k));
}

// The merge into TARGET, the second operand.
int CliMerge(CliDocumentRun& run) {
  const CliArguments& args = run.args;
  const std::string& source_path = args.operands[0];
  MergeSource source;
  const MergeLoadError error = ReadMergeSourceFile(source_path, source);
  if (error != MergeLoadError::kNone) {
    return run.WindowMessage(MergeLoadMessage(error, source_path));
  }

  MergeRequest request;
  request.rules = FrequencyRules{args.model, args.Has("--allow-any-frequency")};
  request.filter.use_key = args.Has("--key");
  request.filter.key = FirstUtf8Characters(args.Value("--key"), kMergeKeyLimit);
  request.filter.ham_only = args.Has("--ham-only");
  request.overwrite = args.Has("--overwrite");
  if (args.Has("--first")) {
    // As the dialog's start box: what names no memory channel is 0, which
    // the first check refuses.
    const std::optional<CliChannel> first =
        ParseCliChannel(args.Value("--first"));
    request.start_channel =
        first && first->IsMemory() ? first->Resolve(run.doc) : 0;
  } else {
    request.start_channel = FindLargestFreeRun(run.doc);
  }

  const MergeOutcome outcome = MergeChannels(run.doc, source, request);
  if (outcome.check != MergeCheck::kOk) {
    return run.WindowMessage(MergeCheckMessage(outcome.check));
  }
  const int first = request.start_channel;
  const int last = first + outcome.placed - 1;
  run.refresh_operating_record = true;
  run.done = "Merged " + std::to_string(outcome.placed) +
             (outcome.placed == 1 ? " channel into " : " channels into ") +
             GetChannelLabel(run.doc, first) +
             (last > first ? ".." + GetChannelLabel(run.doc, last) : "");
  return kCliOk;
}

}  // namespace memtrel
