// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <charconv>
#include <limits>
#include <ostream>

#include "app/cli.h"
#include "document/channels.h"
#include "document/text.h"
#include "editing/channel_editor.h"

namespace memtrel {

namespace {

// Matches the name in any case, so "FT41" and "ft41" both give kFt41; any other name gives
// nothing, and TakeValue turns that into the "unknown model" message.
std::optional<RadioModel> ModelFromName(std::string_view name) {
  const std::string lower = ToLowerAscii(name);
  if (lower == "ft11") return RadioModel::kFt11;
  if (lower == "ft41") return RadioModel::kFt41;
  return std::nullopt;
}

// The whole text must be one number: "12a" fails because parsing stops before the end, "" fails as
// empty, and a value past long's range fails through from_chars' error. A leading '-' is read as a
// sign, but '+' and spaces are not.
std::optional<long> NumberFrom(std::string_view text) {
  long value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() ||
      result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Names are compared exactly, so "--PORT" finds no option, and ParseCliArguments then reports it
// as unknown.
const CliOption* FindOption(const CliCommand& command, std::string_view name) {
  for (const CliOption& option : command.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// "DEVICE", or the choices of a choice: "simplex|minus|plus".
std::string Placeholder(const CliOption& option) {
  // A choice option's placeholder text is built from its choices rather than taken from its
  // placeholder field, so the usage line and --help list what the option really accepts.
  if (option.value != CliValue::kChoice) return std::string(option.placeholder);
  std::string text;
  for (std::string_view choice : option.choices) {
    if (!text.empty()) text += '|';
    text += choice;
  }
  return text;
}

// "--port DEVICE" as the usage line and the help show it.
std::string OptionText(const CliOption& option) {
  std::string text(option.name);
  if (option.value != CliValue::kNone) {
    text += ' ';
    text += Placeholder(option);
  }
  return text;
}

// "on or off", "simplex, minus or plus".
std::string ChoiceList(const CliOption& option) {
  std::string text;
  for (std::size_t i = 0; i < option.choices.size(); ++i) {
    // Choices are joined with ", ", with " or " before the last: three give "simplex, minus or
    // plus", two give "on or off", and one gives just itself.
    if (i > 0) text += i + 1 == option.choices.size() ? " or " : ", ";
    text += option.choices[i];
  }
  return text;
}

// A text goes into the file as typed; a line end, an escape or bytes that
// are no UTF-8 would go there too, and a longer text would be cut: all are
// refused with what is wrong.
std::optional<std::string> CheckStoredText(const CliOption& option,
                                           std::string_view value) {
  return StoredTextProblem(option.name, value, option.max);
}

// Reads a channel value of kind (kChannel or kEditTarget) into out under
// name; an error message when it names no such channel.
std::optional<std::string> TakeChannel(std::string_view name, CliValue kind,
                                       std::string_view value,
                                       CliArguments& out) {
  // An edit target accepts every kind ParseCliChannel reads, but a memory channel refuses the VFOs
  // and the call channel. Both maps are filled so that Has(name) holds and Value(name) returns the
  // text as typed.
  const std::optional<CliChannel> channel = ParseCliChannel(value);
  if (kind == CliValue::kEditTarget) {
    if (!channel) {
      return "'" + std::string(value) +
             "' is no channel (a number, L1, L2, U1, U2, vfo-a, vfo-b or "
             "call)";
    }
  } else if (!channel || !channel->IsMemory()) {
    return "'" + std::string(value) +
           "' is no memory channel (a number, L1, L2, U1 or U2)";
  }
  out.channels[std::string(name)] = *channel;
  out.values[std::string(name)] = std::string(value);
  return std::nullopt;
}

// Reads operand (a channel or a choice) into out; an error message when it
// is bad. Other operands are taken as typed.
std::optional<std::string> TakeOperand(const CliOperand& operand,
                                       std::string_view value,
                                       CliArguments& out) {
  switch (operand.value) {
    case CliValue::kChannel:
    case CliValue::kEditTarget:
      return TakeChannel(operand.name, operand.value, value, out);
    case CliValue::kChannelOrRange: {
      // A value with no dash after its first character, or one that reads as a channel, is checked
      // as one memory channel.
      if (!IsCliChannelRange(value)) {
        return TakeChannel(operand.name, CliValue::kChannel, value, out);
      }
      // IsCliChannelRange found a dash at index 1 or later, so both halves exist. For "140-L1" the
      // halves are "140" and "L1". Only the first dash splits, so in "1-2-3" the second half "2-3"
      // fails as a channel.
      const std::size_t dash = value.find('-', 1);
      for (std::string_view end : {value.substr(0, dash), value.substr(dash + 1)}) {
        const std::optional<CliChannel> channel = ParseCliChannel(end);
        if (!channel || !channel->IsMemory()) {
          return "'" + std::string(value) +
                 "' is no range of memory channels (A-B, each a number, L1, "
                 "L2, U1 or U2)";
        }
      }
      // Only the text is stored for a range, not a CliChannel, so Channel(name) would return the
      // default number 0. The range is read later against the document.
      out.values[std::string(operand.name)] = std::string(value);
      return std::nullopt;
    }
    case CliValue::kChoice: {
      const std::string lower = ToLowerAscii(value);
      for (std::size_t i = 0; i < operand.choices.size(); ++i) {
        if (lower == operand.choices[i]) {
          out.choices[std::string(operand.name)] = static_cast<int>(i);
          out.values[std::string(operand.name)] = lower;
          return std::nullopt;
        }
      }
      // The operand's own refusal starts the message, e.g. "REFUSAL, not 'x'", with the value as
      // typed.
      return std::string(operand.refusal) + ", not '" + std::string(value) +
             "'";
    }
    // Operands of other kinds are already in parsed.operands. Nothing is stored under their names,
    // so Has reports false for them.
    default:
      return std::nullopt;
  }
}

// Checks value for option and stores it; an error message when it is bad.
std::optional<std::string> TakeValue(const CliOption& option,
                                     std::string_view value,
                                     CliArguments& out) {
  switch (option.value) {
    case CliValue::kNone:
      return std::string(option.name) + " takes no value";
    case CliValue::kText:
      // "--port=" reaches here with an empty value and is refused, while the separate form always
      // carries the next argument.
      if (value.empty()) return std::string(option.name) + " needs a value";
      break;
    case CliValue::kModel: {
      const std::optional<RadioModel> model = ModelFromName(value);
      if (!model) {
        return "unknown model '" + std::string(value) + "' (use ft11 or ft41)";
      }
      // The model is kept both as args.model and, below, as its text under "--model".
      out.model = *model;
      break;
    }
    case CliValue::kStoredText:
      if (std::optional<std::string> error = CheckStoredText(option, value)) {
        return error;
      }
      break;
    // The value is stored lowercased, so "--offset MINUS" gives Choice 1 and Value "minus". The
    // early return skips the as-typed store at the end.
    case CliValue::kChoice: {
      const std::string lower = ToLowerAscii(value);
      for (std::size_t i = 0; i < option.choices.size(); ++i) {
        if (lower == option.choices[i]) {
          out.choices[std::string(option.name)] = static_cast<int>(i);
          out.values[std::string(option.name)] = lower;
          return std::nullopt;
        }
      }
      return std::string(option.name) + " takes " + ChoiceList(option) +
             ", not '" + std::string(value) + "'";
    }
    case CliValue::kChannel:
    case CliValue::kEditTarget:
      return TakeChannel(option.name, option.value, value, out);
    // As an option, this kind is read as one memory channel only; a range is accepted only in the
    // operand path.
    case CliValue::kChannelOrRange:
      return TakeChannel(option.name, CliValue::kChannel, value, out);
    case CliValue::kNumber: {
      const std::optional<long> number = NumberFrom(value);
      // Both bounds are inclusive: with min 0 and max 60, "60" passes and "61" or "-1" is refused.
      // The text is stored and later re-read by Number.
      if (!number || *number < option.min || *number > option.max) {
        return std::string(option.name) + " needs a whole number from " +
               std::to_string(option.min) + " to " +
               std::to_string(option.max) + ", not '" + std::string(value) +
               "'";
      }
      break;
    }
  }
  // A repeated option overwrites its earlier value, so the last one given wins.
  out.values[std::string(option.name)] = std::string(value);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> StoredTextProblem(std::string_view what,
                                             std::string_view text,
                                             long max_characters) {
  long characters = 0;
  // The count goes up once per decoded character, not per byte, so "é" (two bytes) counts as one
  // toward max_characters. The text is checked for bad bytes and control characters before its
  // length.
  for (std::size_t i = 0; i < text.size(); ++characters) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8Character(text, i, code);
    if (length == 0) {
      return std::string(what) + " holds bytes that are no UTF-8 text";
    }
    // Refused are C0 (which includes tab and line ends), DEL, and C1 from 0x80 to 0x9F.
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F)) {
      return std::string(what) +
             " holds a control character (a line end, a tab, an escape)";
    }
    i += length;
  }
  if (max_characters > 0 && characters > max_characters) {
    return std::string(what) + " takes at most " +
           std::to_string(max_characters) + " characters, not " +
           std::to_string(characters) + " ('" + std::string(text) + "')";
  }
  return std::nullopt;
}

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  // A byte that does not start valid UTF-8 is replaced by one '?' and skipped alone, so decoding
  // picks up again at the next byte. A valid control character becomes one '?' whatever its
  // length.
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8Character(text, i, code);
    if (length == 0 || code < 0x20 || code == 0x7F ||
        (code >= 0x80 && code <= 0x9F)) {
      shown += '?';
      i += length == 0 ? 1 : length;
      continue;
    }
    shown.append(text.substr(i, length));
    i += length;
  }
  return shown;
}

std::string ShownLines(std::string_view text) {
  std::string shown;
  // When no '\n' is left, end is npos and substr takes the rest of the text. A trailing '\n'
  // therefore ends with an empty piece, and the output keeps that line end.
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    shown += ShownText(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    shown += '\n';
    start = end + 1;
  }
  return shown;
}

// The search starts at index 1, so a leading '-' alone does not make a range. "12-20" and "140-L1"
// are ranges, but "vfo-a" is not, because it reads as a channel.
bool IsCliChannelRange(std::string_view text) {
  // "vfo-a" and "vfo-b" hold a dash too, and are no memory channels anyway.
  return text.find('-', 1) != std::string_view::npos &&
         !ParseCliChannel(text).has_value();
}

std::optional<CliChannel> ParseCliChannel(std::string_view text) {
  const std::string lower = ToLowerAscii(text);
  if (lower == "vfo-a") return CliChannel{CliChannel::Kind::kVfoA};
  if (lower == "vfo-b") return CliChannel{CliChannel::Kind::kVfoB};
  if (lower == "call") return CliChannel{CliChannel::Kind::kCall};
  constexpr std::string_view kBandEdges[] = {"l1", "l2", "u1", "u2"};
  // The index is the label's value: l1 gives 0, l2 1, u1 2, u2 3, the order Resolve counts from.
  for (int i = 0; i < 4; ++i) {
    if (lower == kBandEdges[i]) {
      return CliChannel{CliChannel::Kind::kBandEdge, i};
    }
  }
  const std::optional<long> number = NumberFrom(lower);
  // Negative numbers and numbers above int's range give nothing. Zero and numbers past the
  // document's channels pass here and are left to the caller.
  if (!number || *number < 0 || *number > std::numeric_limits<int>::max())
    return std::nullopt;
  return CliChannel{CliChannel::Kind::kNumber, static_cast<int>(*number)};
}

int CliChannel::Resolve(const RadioDocument& doc) const {
  switch (kind) {
    case Kind::kVfoA:
      return kEditVfoA;
    case Kind::kVfoB:
      return kEditVfoB;
    case Kind::kCall:
      return kEditCallChannel;
    case Kind::kBandEdge:
      // With a document of N channels, L1 gives N-3, L2 N-2, U1 N-1 and U2 N. This is why labels
      // wait for the document.
      return GetChannelCount(doc) - 3 + value;
    case Kind::kNumber:
      break;
  }
  // A plain number is returned unchanged, with no check against the document.
  return value;
}

CliChannel CliArguments::Channel(std::string_view name) const {
  auto it = channels.find(name);
  // A name with no channel gives a default CliChannel, the number 0.
  return it == channels.end() ? CliChannel{} : it->second;
}

bool CliArguments::Has(std::string_view name) const {
  // Every accepted option writes to values, with a switch as "", so this covers switches and
  // options with values alike. Channel, choice and range operands are found here too.
  return values.find(name) != values.end();
}

std::string CliArguments::Value(std::string_view name,
                                std::string_view fallback) const {
  auto it = values.find(name);
  return it == values.end() ? std::string(fallback) : it->second;
}

long CliArguments::Number(std::string_view name, long fallback) const {
  auto it = values.find(name);
  if (it == values.end()) return fallback;
  // Text that does not parse, for a non-number option, gives fallback rather than an error.
  return NumberFrom(it->second).value_or(fallback);
}

int CliArguments::Choice(std::string_view name) const {
  auto it = choices.find(name);
  return it == choices.end() ? -1 : it->second;
}

std::optional<bool> CliArguments::OnOff(std::string_view name) const {
  const int choice = Choice(name);
  if (choice < 0) return std::nullopt;
  // Index 0 is "on" in kOnOffChoices, so true means on.
  return choice == 0;
}

const CliCommand* FindCliCommand(std::string_view name) {
  for (const CliCommand& command : CliCommands()) {
    // Command names are compared exactly, in any case as typed.
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string CliUsageLine(const CliCommand& command) {
  std::string line(command.name);
  // Options come first in the usage line, in table order, and optional ones in brackets. Operands
  // follow with their names as given, and optional ones bracketed.
  for (const CliOption& option : command.options) {
    line += option.required ? " " + OptionText(option)
                            : " [" + OptionText(option) + "]";
  }
  for (const CliOperand& operand : command.operands) {
    line += operand.optional ? " [" + std::string(operand.name) + "]"
                             : " " + std::string(operand.name);
  }
  return line;
}

void PrintCliCommandHelp(std::ostream& out, const CliCommand& command) {
  out << "usage: memtrel " << CliUsageLine(command) << '\n'
      << command.summary << '\n';
  // The width is the longest option text or operand name in bytes. Every row is padded to width+2,
  // so with "--port DEVICE" (13) widest, "--help" gets 9 spaces.
  std::size_t width = 0;
  for (const CliOption& option : command.options) {
    width = std::max(width, OptionText(option).size());
  }
  for (const CliOperand& operand : command.operands) {
    width = std::max(width, operand.name.size());
  }
  const auto row = [&](const std::string& left, std::string_view help) {
    out << "  " << left << std::string(width + 2 - left.size(), ' ') << help
        << '\n';
  };
  out << '\n';
  // Operands are listed before options here, though the usage line puts options first. --help
  // always closes the list, before any more_help text.
  for (const CliOperand& operand : command.operands) {
    row(std::string(operand.name), operand.help);
  }
  for (const CliOption& option : command.options) {
    row(OptionText(option), option.help);
  }
  row("--help", "show this help");
  if (command.more_help != nullptr) command.more_help(out);
}

int CliUsageError(std::ostream& err, const CliCommand& command,
                  std::string_view message) {
  // The message often repeats command-line text, so it goes through ShownText and a control
  // character in it cannot act on the terminal.
  err << "memtrel " << command.name << ": " << ShownText(message) << '\n'
      << "usage: memtrel " << CliUsageLine(command) << '\n'
      << "Try 'memtrel " << command.name << " --help' for more information.\n";
  return kCliUsageError;
}

std::optional<int> ParseCliArguments(const CliCommand& command,
                                     const std::vector<std::string>& args,
                                     CliArguments& parsed, std::ostream& out,
                                     std::ostream& err) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" and any argument not starting with '-' are operands. Every other argument starting with
    // '-' is read as an option until "--", so "-5" as an operand must come after "--".
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Help stops the parse at once: later arguments are not checked, and the status is kCliOk.
    if (arg == "--help" || arg == "-h") {
      PrintCliCommandHelp(out, command);
      return kCliOk;
    }
    // Without '=', find gives npos and substr keeps the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const CliOption* option = FindOption(command, name);
    if (option == nullptr) {
      return CliUsageError(err, command, "unknown option '" + name + "'");
    }
    if (option->value == CliValue::kNone) {
      if (equals != std::string::npos) {
        return CliUsageError(err, command, name + " takes no value");
      }
      // A switch given twice stays one entry.
      parsed.values[name] = "";
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      // An option left without its value does not take the next option as
      // its value: that would misread all the rest.
      value = args[++i];
    } else {
      return CliUsageError(
          err, command, name + " needs a value (" + Placeholder(*option) + ")");
    }
    if (std::optional<std::string> error = TakeValue(*option, value, parsed)) {
      return CliUsageError(err, command, *error);
    }
  }
  // Required options are checked only after every argument is read, so their place on the line
  // does not matter.
  for (const CliOption& option : command.options) {
    if (option.required && !parsed.Has(option.name)) {
      return CliUsageError(err, command, "missing " + OptionText(option));
    }
  }
  const auto required = static_cast<std::size_t>(
      std::count_if(command.operands.begin(), command.operands.end(),
                    [](const CliOperand& operand) { return !operand.optional; }));
  // Fewer operands than required names the first one not given. Its index is valid, since it is
  // below the required count and so below the table's size.
  if (parsed.operands.size() < required) {
    return CliUsageError(
        err, command,
        "missing " +
            std::string(command.operands[parsed.operands.size()].name));
  }
  // Extra operands are accepted only when the last operand repeats. The message names the first
  // extra one.
  if (parsed.operands.size() > command.operands.size() &&
      !(!command.operands.empty() && command.operands.back().repeats)) {
    return CliUsageError(err, command,
                         "unexpected argument '" +
                             parsed.operands[command.operands.size()] + "'");
  }
  // Only positions the table has are checked. Extra arguments of a repeating operand stay as typed
  // in operands, and an optional operand not given is skipped.
  for (std::size_t i = 0;
       i < std::min(command.operands.size(), parsed.operands.size()); ++i) {
    if (std::optional<std::string> error =
            TakeOperand(command.operands[i], parsed.operands[i], parsed)) {
      return CliUsageError(err, command, *error);
    }
  }
  // Nothing means the command may run on parsed, with every value already checked.
  return std::nullopt;
}

}  // namespace memtrel
