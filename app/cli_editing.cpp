// memtrel edit, move, insert, delete, clear and merge: the channel editor,
// the channel list's buttons and the merge dialog without a window. Each
// command reads the file, runs the same rules the dialogs run (editing/), and
// saves the file, the way File > Save does, only when a byte changed.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli.h"
#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "document/text.h"
#include "editing/channel_editor.h"
#include "editing/channel_list.h"
#include "editing/merge.h"
#include "editing/text_helpers.h"
#include "platform/console_message_boxes.h"
#include "platform/message_box.h"
#include "storage/document_file.h"

namespace memtrel {

namespace {

// A CHANNEL operand as typed: a number, a band-edge label or one of the
// records outside the channel list. Labels are resolved against the document
// once it is read, because A/N mode moves the band edges.
struct ChannelName {
  enum class Kind { kNumber, kBandEdge, kVfoA, kVfoB, kCall };
  Kind kind = Kind::kNumber;
  int value = 0;  // the number, or 0..3 for L1, L2, U1, U2
};

std::optional<ChannelName> ParseChannelName(std::string_view text) {
  const std::string lower = ToLowerAscii(text);
  if (lower == "vfo-a") return ChannelName{ChannelName::Kind::kVfoA};
  if (lower == "vfo-b") return ChannelName{ChannelName::Kind::kVfoB};
  if (lower == "call") return ChannelName{ChannelName::Kind::kCall};
  constexpr std::string_view kBandEdges[] = {"l1", "l2", "u1", "u2"};
  for (int i = 0; i < 4; ++i) {
    if (lower == kBandEdges[i])
      return ChannelName{ChannelName::Kind::kBandEdge, i};
  }
  int number = 0;
  const auto result =
      std::from_chars(lower.data(), lower.data() + lower.size(), number);
  if (lower.empty() || result.ec != std::errc() ||
      result.ptr != lower.data() + lower.size() || number < 0) {
    return std::nullopt;
  }
  return ChannelName{ChannelName::Kind::kNumber, number};
}

bool IsMemoryName(const ChannelName& name) {
  return name.kind == ChannelName::Kind::kNumber ||
         name.kind == ChannelName::Kind::kBandEdge;
}

// The editor's parameter p for the name: a channel number (possibly one the
// document does not have), kEditVfoA, kEditVfoB or kEditCallChannel.
int ResolveChannel(const RadioDocument& doc, const ChannelName& name) {
  switch (name.kind) {
    case ChannelName::Kind::kVfoA:
      return kEditVfoA;
    case ChannelName::Kind::kVfoB:
      return kEditVfoB;
    case ChannelName::Kind::kCall:
      return kEditCallChannel;
    case ChannelName::Kind::kBandEdge:
      return GetChannelCount(doc) - 3 + name.value;
    case ChannelName::Kind::kNumber:
      break;
  }
  return name.value;
}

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

// The messages of the window's dialogs go out as the window would show them:
// captioned with the model's title, on standard error.
void ShowWindowMessage(std::ostream& err, RadioModel model,
                       std::string_view text) {
  platform::ConsoleMessageBoxes boxes(err);
  boxes.ShowMessage(nullptr, text, TextsFor(model).title_base,
                    platform::Icon::kStop, platform::Buttons::kOk);
}

int Refuse(std::ostream& err, const CliCommand& command,
           std::string_view message) {
  err << "memtrel " << command.name << ": " << message << '\n';
  return kCliFailed;
}

bool LoadDocument(std::ostream& err, const std::string& path, RadioModel model,
                  RadioDocument& doc) {
  const auto error = ReadRadioDataFile(doc, path, model);
  if (error) {
    platform::ConsoleMessageBoxes boxes(err);
    ShowDataFileError(boxes, nullptr, model, *error);
  }
  return !error;
}

// Saves doc as File > Save does when it differs from what was read, with
// the operating record refreshed as the list's and the editor's OK do. An
// unchanged document leaves the file alone. changed tells which it was.
bool SaveWhenChanged(std::ostream& err, const std::string& path,
                     RadioModel model, const RadioDocument& original,
                     RadioDocument& doc, bool& changed) {
  if (doc != original) RefreshOperatingRecord(doc);
  const SaveIfChangedResult saved = SaveIfChanged(doc, original, path);
  changed = saved.changed;
  if (saved.error) {
    platform::ConsoleMessageBoxes boxes(err);
    ShowDataFileError(boxes, nullptr, model, *saved.error);
  }
  return !saved.error;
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
  line += values->receive;
  switch (values->offset) {
    case OffsetKind::kSimplex:
      line += " simplex";
      break;
    case OffsetKind::kMinus:
      line += " minus";
      break;
    case OffsetKind::kPlus:
      line += " plus";
      break;
    case OffsetKind::kTxFrequency:
      line += " split " + values->transmit;
      break;
  }
  line += ", tone " + FormatToneHz(values->tone_index);
  if (values->encode) line += " encode";
  if (values->decode) line += " decode";
  switch (values->page) {
    case PageMode::kPage:
      line += ", page";
      break;
    case PageMode::kTriggerPage:
      line += ", trigger page";
      break;
    case PageMode::kCode:
      line += ", code";
      break;
    case PageMode::kNone:
      break;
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

// The options of edit that change the record (everything but --model,
// --allow-any-frequency and --clear).
constexpr std::string_view kEditChangeOptions[] = {
    "--rx",   "--tx",   "--offset", "--tone", "--encode", "--decode",
    "--page", "--skip", "--mask",   "--name", "--comment"};

}  // namespace

int RunEditCommand(const CliCommand& command, const CliArguments& args,
                   std::ostream& out, std::ostream& err) {
  const std::string& path = args.operands[0];
  const std::optional<ChannelName> name = ParseChannelName(args.operands[1]);
  if (!name) {
    return CliUsageError(err, command,
                         "'" + args.operands[1] +
                             "' is no channel (a number, L1, L2, "
                             "U1, U2, vfo-a, vfo-b or call)");
  }

  // The options are checked before the file is read.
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
  // The choices of --offset and --page are listed in the order of
  // OffsetKind and PageMode (memtrel_main.cpp).
  std::optional<OffsetKind> offset;
  if (args.Has("--offset")) {
    offset = static_cast<OffsetKind>(args.Choice("--offset"));
  }
  std::optional<PageMode> page;
  if (args.Has("--page")) page = static_cast<PageMode>(args.Choice("--page"));
  const std::optional<bool> encode = args.OnOff("--encode");
  const std::optional<bool> decode = args.OnOff("--decode");
  const std::optional<bool> skip = args.OnOff("--skip");
  const std::optional<bool> mask = args.OnOff("--mask");
  if (!IsMemoryName(*name) &&
      (skip || mask || args.Has("--name") || args.Has("--comment"))) {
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
    return Refuse(err, command,
                  std::string(option) + " '" + text + "' is no frequency" +
                      (kind == FrequencyEntryKind::kEmpty
                           ? ": an empty one empties the channel (--clear "
                             "does that)"
                           : " (146.52, 146,52 or 146520k, say)") +
                      "; nothing was changed");
  }
  int tone = -1;
  if (args.Has("--tone")) {
    tone = FindToneByHzText(args.Value("--tone"));
    if (tone < 0) {
      return Refuse(err, command,
                    "'" + args.Value("--tone") +
                        "' Hz is not a CTCSS tone of the radio "
                        "(67.0 to 250.3 Hz, as the editor lists "
                        "them, e.g. 88.5)");
    }
  }

  RadioDocument doc;
  if (!LoadDocument(err, path, args.model, doc)) return kCliFailed;
  const int p = ResolveChannel(doc, *name);
  // Channel 0 is no memory channel (the call channel is "call").
  if (!IsEditableTarget(doc, p) ||
      (IsMemoryName(*name) && !IsValidChannel(doc, p))) {
    return Refuse(err, command,
                  "the document has no channel " + args.operands[1] +
                      " (channels 1 to " +
                      std::to_string(GetChannelCount(doc)) + ")");
  }
  const RadioDocument original = doc;

  const EditorValues opened = *ReadEditorValues(doc, p, 0);
  EditorValues values = opened;
  if (args.Has("--rx")) values.receive = args.Value("--rx");
  if (args.Has("--tx")) {
    values.offset = OffsetKind::kTxFrequency;
    values.transmit = args.Value("--tx");
  }
  if (offset) values.offset = *offset;
  if (tone >= 0) values.tone_index = tone;
  if (encode) values.encode = *encode;
  if (decode) values.decode = *decode;
  if (page) values.page = *page;
  if (skip) values.skip = *skip;
  if (mask) values.mask = *mask;
  // The name and the comment go into the file in Windows-1252: a character
  // it cannot hold is refused, never stored as something else.
  for (std::string_view option : {"--name", "--comment"}) {
    if (!args.Has(option)) continue;
    if (const std::string why = Windows1252Refusal(args.Value(option));
        !why.empty()) {
      return Refuse(err, command, std::string(option) + " refused: " + why);
    }
  }
  if (args.Has("--name")) values.alpha = args.Value("--name");
  if (args.Has("--comment")) values.comment = args.Value("--comment");
  // An emptied receive box clears a memory channel; the editor refuses it for
  // a VFO or the call channel, and so does --clear.
  if (args.Has("--clear")) values.receive.clear();

  // An empty channel takes changes only together with its receive
  // frequency: in the editor its empty receive box would clear it again.
  if (EditorChangesLost(opened, values)) {
    ShowWindowMessage(err, args.model, kInvalidReceiveText);
    return kCliFailed;
  }
  const FrequencyRules rules{args.model, args.Has("--allow-any-frequency")};
  if (args.Has("--tx") &&
      !PassesFrequencyTest(FrequencyEntryKhz(values.transmit), rules)) {
    // The editor rewrites its transmit box to the receive frequency before
    // the user's eyes; here that would go unseen, so nothing is stored.
    return Refuse(err, command,
                  "transmit frequency '" + values.transmit +
                      "' is not valid for the " +
                      std::string(TextsFor(args.model).short_name) +
                      "; nothing was changed");
  }

  const EditorOutcome outcome = ApplyEditorValues(doc, p, values, rules);
  if (outcome.refused) {
    ShowWindowMessage(err, args.model, kInvalidReceiveText);
    return kCliFailed;
  }
  if (args.Has("--comment") && IsMemoryTarget(p) &&
      GetChannelComment(doc, p) != values.comment) {
    return Refuse(
        err, command,
        "--comment '" + values.comment + "' does not fit the comment's " +
            std::to_string(kCommentTextLimit) + " places; nothing was changed");
  }
  if (outcome.offset_warning)
    ShowWindowMessage(err, args.model, kLargeOffsetText);
  // A memory channel is edited from the channel list in the window, whose OK
  // keeps channel 1 programmed whatever the file held; a VFO or the call
  // channel is edited from the Memory menu, without the list.
  if (IsMemoryTarget(p) && !ChannelListCanClose(doc)) {
    ShowWindowMessage(err, args.model, kChannelOneRequiredText);
    return kCliFailed;
  }
  bool changed = false;
  if (!SaveWhenChanged(err, path, args.model, original, doc, changed)) {
    return kCliFailed;
  }
  out << DescribeTarget(doc, p) << (changed ? "" : " (unchanged)") << '\n';
  return kCliOk;
}

namespace {

// Reads FILE and the memory channel CHANNEL of a list command; an exit
// status when it cannot go on.
std::optional<int> LoadListTarget(std::ostream& err, const CliCommand& command,
                                  const CliArguments& args, RadioDocument& doc,
                                  int& k) {
  const std::optional<ChannelName> name = ParseChannelName(args.operands[1]);
  if (!name || !IsMemoryName(*name)) {
    return CliUsageError(err, command,
                         "'" + args.operands[1] +
                             "' is no memory channel (a number, L1, "
                             "L2, U1 or U2)");
  }
  if (!LoadDocument(err, args.operands[0], args.model, doc)) return kCliFailed;
  k = ResolveChannel(doc, *name);
  if (!IsValidChannel(doc, k)) {
    return Refuse(err, command,
                  "the document has no channel " + args.operands[1] +
                      " (channels 1 to " +
                      std::to_string(GetChannelCount(doc)) + ")");
  }
  return std::nullopt;
}

// Finishes a list command: the channel-1 rule of the list's OK, which holds
// whatever the file held, the save, and the line saying what was done.
int FinishListCommand(std::ostream& out, std::ostream& err,
                      const CliArguments& args, const RadioDocument& original,
                      RadioDocument& doc, const std::string& done) {
  if (!ChannelListCanClose(doc)) {
    ShowWindowMessage(err, args.model, kChannelOneRequiredText);
    return kCliFailed;
  }
  bool changed = false;
  if (!SaveWhenChanged(err, args.operands[0], args.model, original, doc,
                       changed)) {
    return kCliFailed;
  }
  out << done << (changed ? "" : " (unchanged)") << '\n';
  return kCliOk;
}

std::string OrdinaryRange(const RadioDocument& doc) {
  return "channels 1 to " + std::to_string(LastOrdinaryChannel(doc));
}

}  // namespace

int RunMoveCommand(const CliCommand& command, const CliArguments& args,
                   std::ostream& out, std::ostream& err) {
  const std::string direction = ToLowerAscii(args.operands[2]);
  if (direction != "up" && direction != "down") {
    return CliUsageError(
        err, command,
        "move a channel up or down, not '" + args.operands[2] + "'");
  }
  RadioDocument doc;
  int k = 0;
  if (std::optional<int> status = LoadListTarget(err, command, args, doc, k)) {
    return *status;
  }
  const RadioDocument original = doc;
  const bool up = direction == "up";
  if (up ? !MoveChannelUp(doc, k) : !MoveChannelDown(doc, k)) {
    return Refuse(err, command,
                  up ? "channel " + GetChannelLabel(doc, k) +
                           " is the first channel and cannot move up"
                     : "channel " + GetChannelLabel(doc, k) +
                           " is the last channel and cannot move "
                           "down");
  }
  const int other = up ? k - 1 : k + 1;
  return FinishListCommand(out, err, args, original, doc,
                           "Moved channel " + GetChannelLabel(doc, k) + " " +
                               direction + " to " +
                               GetChannelLabel(doc, other));
}

int RunInsertCommand(const CliCommand& command, const CliArguments& args,
                     std::ostream& out, std::ostream& err) {
  RadioDocument doc;
  int k = 0;
  if (std::optional<int> status = LoadListTarget(err, command, args, doc, k)) {
    return *status;
  }
  if (k > LastOrdinaryChannel(doc)) {
    return Refuse(err, command,
                  "a blank channel goes only among the ordinary " +
                      OrdinaryRange(doc) + ", not at " +
                      GetChannelLabel(doc, k));
  }
  const std::string question = InsertBlankQuestion(doc, k);
  if (!question.empty() && !args.Has("--yes")) {
    err << question << '\n'
        << "memtrel insert: not without --yes; nothing was changed\n";
    return kCliFailed;
  }
  const RadioDocument original = doc;
  InsertBlankChannel(doc, k);
  return FinishListCommand(
      out, err, args, original, doc,
      "Inserted a blank channel at " + GetChannelLabel(doc, k));
}

int RunDeleteCommand(const CliCommand& command, const CliArguments& args,
                     std::ostream& out, std::ostream& err) {
  RadioDocument doc;
  int k = 0;
  if (std::optional<int> status = LoadListTarget(err, command, args, doc, k)) {
    return *status;
  }
  const RadioDocument original = doc;
  if (!DeleteChannel(doc, k)) {
    return Refuse(err, command,
                  "only the ordinary " + OrdinaryRange(doc) +
                      " can be deleted, not " + GetChannelLabel(doc, k) +
                      " (clear a band-edge channel instead)");
  }
  return FinishListCommand(out, err, args, original, doc,
                           "Deleted channel " + GetChannelLabel(doc, k));
}

int RunClearCommand(const CliCommand& command, const CliArguments& args,
                    std::ostream& out, std::ostream& err) {
  RadioDocument doc;
  int k = 0;
  if (std::optional<int> status = LoadListTarget(err, command, args, doc, k)) {
    return *status;
  }
  const RadioDocument original = doc;
  ClearListChannel(doc, k);
  return FinishListCommand(out, err, args, original, doc,
                           "Cleared channel " + GetChannelLabel(doc, k));
}

int RunMergeCommand(const CliCommand& /*command*/, const CliArguments& args,
                    std::ostream& out, std::ostream& err) {
  const std::string& source_path = args.operands[0];
  const std::string& target_path = args.operands[1];

  RadioDocument doc;
  if (!LoadDocument(err, target_path, args.model, doc)) return kCliFailed;
  MergeSource source;
  const MergeLoadError error = ReadMergeSourceFile(source_path, source);
  if (error != MergeLoadError::kNone) {
    ShowWindowMessage(err, args.model, MergeLoadMessage(error, source_path));
    return kCliFailed;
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
    const std::optional<ChannelName> first =
        ParseChannelName(args.Value("--first"));
    request.start_channel =
        first && IsMemoryName(*first) ? ResolveChannel(doc, *first) : 0;
  } else {
    request.start_channel = FindLargestFreeRun(doc);
  }

  const RadioDocument original = doc;
  const MergeOutcome outcome = MergeChannels(doc, source, request);
  if (outcome.check != MergeCheck::kOk) {
    ShowWindowMessage(err, args.model, MergeCheckMessage(outcome.check));
    return kCliFailed;
  }
  bool changed = false;
  if (!SaveWhenChanged(err, target_path, args.model, original, doc, changed)) {
    return kCliFailed;
  }
  const int first = request.start_channel;
  const int last = first + outcome.placed - 1;
  out << "Merged " << outcome.placed
      << (outcome.placed == 1 ? " channel into " : " channels into ")
      << GetChannelLabel(doc, first)
      << (last > first ? ".." + GetChannelLabel(doc, last) : "")
      << (changed ? "" : " (unchanged)") << '\n';
  return kCliOk;
}

}  // namespace memtrel
