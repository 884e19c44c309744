// memtrel set, and the radio-wide settings and paging memories that memtrel
// info lists. Every check and every message is the panel's or the paging
// dialogs' own: this file only reads the arguments, calls the functions the
// window calls and tells what they stored.
#include "app/cli_paging.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/channels.h"
#include "document/settings.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/paging_rows.h"
#include "paging/tx_messages.h"
#include "platform/console_message_boxes.h"
#include "shell/panel.h"
#include "storage/document_file.h"

namespace memtrel {

namespace {

// The panel's refusal when A/N mode cannot be switched on.
constexpr std::string_view kAlphaNumericRefusal =
    "Alpha/Numeric mode limited to 71 memories.\nMove or clear Memory "
    "Channels 72 to 146 first.";
constexpr std::string_view kAlphaNumericRefusalCaption = "Toggle A/N Mode";

// The panel's comment box takes at most 79 characters' worth of bytes.
constexpr std::size_t kCommentLimit = 79;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// A value as typed, for matching: lower case, without spaces.
std::string Folded(std::string_view text) {
  std::string folded;
  for (char c : Lower(text)) {
    if (c != ' ') folded += c;
  }
  return folded;
}

// The upper-case edits of the paging dialogs turn every typed letter into
// its capital; the command line does the same to what it is given.
std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

// The first limit bytes of a UTF-8 text, never splitting a character.
std::string CutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  return std::string(text.substr(0, end));
}

void LabelLine(std::ostream& out, std::string_view label,
               const std::string& value) {
  char text[40];
  std::snprintf(text, sizeof text, "%-27s", (std::string(label) + ":").c_str());
  out << text << value << '\n';
}

// A table row without the blanks its last columns may leave.
void Row(std::ostream& out, std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  out << text << '\n';
}

// ---------------------------------------------------------------------------
// The panel's settings.

struct SettingChoice {
  std::string_view name;     // what memtrel set takes: "low1"
  std::string_view caption;  // what the panel shows: "Low 1"
};

enum class SettingKind {
  kList,     // a drop-down list; get and set work on its index
  kSwitch,   // one bit; choices[0] is the bit off, choices[1] on
  kOffset,   // the repeater offset box
  kComment,  // the document comment
};

struct PanelSetting {
  std::string_view name;
  std::string_view label;
  SettingKind kind;
  std::span<const SettingChoice> choices;
  RadioSwitch which = RadioSwitch::kLockPushToTalk;  // kSwitch
  int (*get)(const RadioDocument&) = nullptr;        // kList
  bool (*set)(RadioDocument&, int) = nullptr;        // kList
};

constexpr SettingChoice kOnOff[] = {{"off", "off"}, {"on", "on"}};
constexpr SettingChoice kPowerChoices[] = {
    {"low1", "Low 1"}, {"low2", "Low 2"}, {"low3", "Low 3"}, {"high", "High"}};
constexpr SettingChoice kTuneStepChoices[] = {
    {"5", "5 KHz"},   {"10", "10 KHz"}, {"12.5", "12.5 KHz"}, {"15", "15 KHz"},
    {"20", "20 KHz"}, {"25", "25 KHz"}, {"50", "50 KHz"}};
constexpr SettingChoice kBatterySaverChoices[] = {
    {"off", "Off"}, {"1:1", "1:1"}, {"1:2", "1:2"},
    {"1:3", "1:3"}, {"1:5", "1:5"}, {"auto", "Automatic"}};
constexpr SettingChoice kAutoPowerOffChoices[] = {{"off", "Off"},
                                                  {"10", "10 minutes"},
                                                  {"20", "20 minutes"},
                                                  {"30", "30 minutes"}};
constexpr SettingChoice kBeeperToneChoices[] = {{"musical", "Musical"},
                                                {"dtmf", "DTMF"}};
constexpr SettingChoice kAlertChoices[] = {{"built-in", "Built In"},
                                           {"dtmf-mem-0", "DTMF Mem 0"}};

// The list index the panel shows for each transmit power nibble.
constexpr std::array<int, 16> kPowerIndexForNibble = {3, 3, 0, 3, 1, 3, 3, 3,
                                                      2, 3, 3, 3, 3, 3, 3, 3};
constexpr std::array<std::uint8_t, 3> kLowPowerNibbles = {2, 4, 8};
constexpr std::array<int, 6> kBatterySaverNibbles = {0, 1, 2, 3, 5, 15};

int ShownPower(const RadioDocument& doc) {
  return kPowerIndexForNibble[GetTransmitPower(doc) & 0x0F];
}
// "High" keeps the low level the radio returns to; a nibble of 0 becomes 3.
bool StorePower(RadioDocument& doc, int index) {
  std::uint8_t nibble = GetTransmitPower(doc);
  if (index < 3) {
    nibble = kLowPowerNibbles[static_cast<std::size_t>(index)];
  } else {
    nibble = nibble == 0 ? 3 : static_cast<std::uint8_t>(nibble | 1);
  }
  return SetTransmitPower(doc, nibble);
}
int ShownTuneStep(const RadioDocument& doc) {
  return std::min(GetTuneStep(doc), 6);
}
int ShownBatterySaver(const RadioDocument& doc) {
  const int saver = GetBatterySaver(doc);
  return saver == 5 ? 4 : (saver > 5 ? 5 : saver);
}
bool StoreBatterySaver(RadioDocument& doc, int index) {
  return SetBatterySaver(doc,
                         kBatterySaverNibbles[static_cast<std::size_t>(index)]);
}

constexpr PanelSetting Switch(std::string_view name, std::string_view label,
                              RadioSwitch which,
                              std::span<const SettingChoice> choices = kOnOff) {
  return {name, label, SettingKind::kSwitch, choices, which};
}

// In the panel's order of controls.
constexpr PanelSetting kPanelSettings[] = {
    {"transmit-power", "Transmit Power", SettingKind::kList, kPowerChoices,
     RadioSwitch::kLockPushToTalk, ShownPower, StorePower},
    {"repeater-offset", "Repeater Offset", SettingKind::kOffset, {}},
    {"tune-step", "Tune Step", SettingKind::kList, kTuneStepChoices,
     RadioSwitch::kLockPushToTalk, ShownTuneStep, SetTuneStep},
    {"battery-saver", "Battery Saver", SettingKind::kList, kBatterySaverChoices,
     RadioSwitch::kLockPushToTalk, ShownBatterySaver, StoreBatterySaver},
    {"auto-power-off", "Auto Power Off", SettingKind::kList,
     kAutoPowerOffChoices, RadioSwitch::kLockPushToTalk, GetAutoPowerOff,
     SetAutoPowerOff},
    {"comment", "Comment", SettingKind::kComment, {}},
    Switch("lock-ptt", "PL - Push to talk", RadioSwitch::kLockPushToTalk),
    Switch("lock-keypad", "KL - Keypad", RadioSwitch::kLockKeypad),
    Switch("lock-dial", "DL - Dial", RadioSwitch::kLockDial),
    Switch("lock-volume", "VL - Volume", RadioSwitch::kLockVolume),
    Switch("keypad-beeper", "Keypad Beeper On", RadioSwitch::kKeypadBeeper),
    Switch("beeper-tone", "Keypad Beeper", RadioSwitch::kBeeperToneDtmf,
           kBeeperToneChoices),
    Switch("power-off-alert", "Auto Power Off Alert",
           RadioSwitch::kAlertDtmfMemory0, kAlertChoices),
    Switch("auto-repeater-shift", "Auto repeater shift",
           RadioSwitch::kAutoRepeaterShift),
    Switch("memory-only", "Memory only mode", RadioSwitch::kMemoryOnlyMode),
    Switch("general-coverage", "General coverage receive",
           RadioSwitch::kGeneralCoverage),
    Switch("dial-volume", "Dial controls volume",
           RadioSwitch::kDialControlsVolume),
    Switch("tx-save", "TX Save", RadioSwitch::kTxSave),
    Switch("keypad-autodial", "Keypad autodial mode",
           RadioSwitch::kKeypadAutodial),
    Switch("resume-scan", "Resume scan in 5 seconds",
           RadioSwitch::kResumeScanAfter5s),
    Switch("lamp-on-adapter", "Lamp on in power adapter",
           RadioSwitch::kLampOnPowerAdapter),
    Switch("dtmf-fast-playback", "DTMF fast playback",
           RadioSwitch::kDtmfFastPlayback),
    Switch("dtmf-musical-playback", "DTMF musical playback",
           RadioSwitch::kDtmfMusicalPlayback),
    Switch("alpha-numeric", "Memory A/N display",
           RadioSwitch::kAlphaNumericMode),
};

const PanelSetting* FindPanelSetting(std::string_view name) {
  const std::string lower = Lower(name);
  for (const PanelSetting& setting : kPanelSettings) {
    if (setting.name == lower) return &setting;
  }
  return nullptr;
}

// The index of the choice a value names (its name or the panel's caption,
// in any case, spaces ignored), or -1.
int FindChoice(std::span<const SettingChoice> choices, std::string_view value) {
  const std::string folded = Folded(value);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (folded == Folded(choices[i].name) ||
        folded == Folded(choices[i].caption)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The setting's value in the panel's words.
std::string ShownSetting(const RadioDocument& doc,
                         const PanelSetting& setting) {
  switch (setting.kind) {
    case SettingKind::kList:
      return std::string(
          setting.choices[static_cast<std::size_t>(setting.get(doc))].caption);
    case SettingKind::kSwitch:
      return std::string(
          setting.choices[GetRadioSwitch(doc, setting.which) ? 1 : 0].caption);
    case SettingKind::kOffset:
      return RepeaterOffsetText(GetRepeaterOffsetKhz(doc));
    case SettingKind::kComment:
      return Printable(GetDocumentComment(doc));
  }
  return "";
}

std::string ChoiceNames(std::span<const SettingChoice> choices) {
  std::string names;
  for (const SettingChoice& choice : choices) {
    if (!names.empty()) names += '|';
    names += choice.name;
  }
  return names;
}

std::string SettingValues(const PanelSetting& setting) {
  switch (setting.kind) {
    case SettingKind::kOffset:
      return "KHZ";
    case SettingKind::kComment:
      return "TEXT";
    default:
      return ChoiceNames(setting.choices);
  }
}

// ---------------------------------------------------------------------------
// memtrel set.

struct SetRequest {
  std::vector<std::string> values;
  std::optional<bool> decode;       // --decode
  std::optional<std::string> name;  // --name
  platform::MessageBoxes& boxes;
};

// Stores what the request asks; false after a refusal was told. line says
// what the document holds afterwards.
using StoreFunction = bool (*)(RadioDocument& doc, const SetRequest& request,
                               std::string& line);

struct SetKey {
  std::string_view name;
  std::string_view arguments;  // after the key
  std::size_t value_count;
  bool numbered;  // the first value is a memory number 1..10 (0 is 10)
  StoreFunction store;
};

// Tells why a row was refused as the dialogs do.
bool Refused(const SetRequest& request, const RowResult& result) {
  if (result.accepted()) return false;
  ShowPagingMessage(request.boxes, nullptr, result.message);
  return true;
}

// The memory number of a numbered key, already checked to be 1..10.
int MemoryNumber(const SetRequest& request) {
  const int k = std::stoi(request.values[0]);
  return k == 0 ? 10 : k;
}

std::string PageCodeLine(const RadioDocument& doc, int k) {
  const PageCodeView view = ViewPageCode(doc, k);
  std::string line = "Page code " + KeypadRowLabel(k) + ": ";
  if (view.code.empty()) return line + "not in use";
  return line + view.code + ", decode " + (view.decode ? "on" : "off");
}

bool StorePageCode(RadioDocument& doc, const SetRequest& request,
                   std::string& line) {
  const int k = MemoryNumber(request);
  // Without --decode the row keeps the flag it has.
  const bool decode = request.decode.value_or(PageCodeDecode(doc, k));
  if (Refused(request, StorePageCodeRow(doc, k, request.values[1], decode))) {
    return false;
  }
  line = PageCodeLine(doc, k);
  return true;
}

bool StorePersonalId(RadioDocument& doc, const SetRequest& request,
                     std::string& line) {
  if (Refused(request, StorePageCodeRow(doc, kPersonalIdEntry,
                                        request.values[0], true))) {
    return false;
  }
  line = "Personal ID: " + PersonalIdText(doc);
  return true;
}

std::string TxMessageLine(const RadioDocument& doc, int k) {
  const std::string text = ViewTxMessage(doc, k);
  // The messages are numbered 1 to 10, as their dialog numbers them; only
  // the keypad rows call the tenth "0".
  return "TX message " + std::to_string(k) + ": " +
         (text.empty() ? std::string("not in use") : Printable(text));
}

bool StoreTxMessage(RadioDocument& doc, const SetRequest& request,
                    std::string& line) {
  const int k = MemoryNumber(request);
  if (Refused(request, StoreTxMessageRow(doc, k, Upper(request.values[1])))) {
    return false;
  }
  line = TxMessageLine(doc, k);
  return true;
}

std::string AutodialLine(const RadioDocument& doc, int k) {
  const AutodialView view = ViewAutodial(doc, k, true);
  std::string line = "Autodial " + KeypadRowLabel(k) + ": ";
  if (view.number.empty()) return line + "not in use";
  line += view.number;
  if (!view.name.empty()) line += ", name " + Printable(view.name);
  return line;
}

bool StoreAutodial(RadioDocument& doc, const SetRequest& request,
                   std::string& line) {
  const int k = MemoryNumber(request);
  // Without --name the memory keeps the name it shows.
  const std::string name =
      request.name ? Upper(*request.name) : ViewAutodial(doc, k, true).name;
  if (Refused(request,
              StoreAutodialRow(doc, k, name, Upper(request.values[1])))) {
    return false;
  }
  line = AutodialLine(doc, k);
  return true;
}

const PagingOptionInfo* FindPagingOption(std::string_view name) {
  const std::string lower = Lower(name);
  for (const PagingOptionInfo& option : PagingOptionList()) {
    if (option.name == lower) return &option;
  }
  return nullptr;
}

std::string PagingOptionNames() {
  std::string names;
  for (const PagingOptionInfo& option : PagingOptionList()) {
    if (!names.empty()) names += ", ";
    names += option.name;
  }
  return names;
}

std::string PagingValueNames(const PagingOptionInfo& option) {
  std::string names;
  for (const PagingOptionValue& value : option.values) {
    if (!names.empty()) names += '|';
    names += value.name;
  }
  return names;
}

std::string PagingOptionLine(const RadioDocument& doc,
                             const PagingOptionInfo& option) {
  const std::optional<PagingOptionValue> value =
      GetPagingOption(doc, option.name);
  return std::string(option.caption) + ": " +
         std::string(value ? value->caption : "");
}

bool StorePagingOption(RadioDocument& doc, const SetRequest& request,
                       std::string& line) {
  const std::string& name = request.values[0];
  const std::string& value = request.values[1];
  switch (SetPagingOption(doc, name, value)) {
    case SetOptionResult::kUnknownOption:
      std::cerr << "memtrel set: unknown paging option '" << name
                << "'; the paging options are: " << PagingOptionNames() << '\n';
      return false;
    case SetOptionResult::kUnknownValue: {
      const PagingOptionInfo* option = FindPagingOption(name);
      std::cerr << "memtrel set: unknown value '" << value << "' for "
                << option->name << "; use " << PagingValueNames(*option)
                << '\n';
      return false;
    }
    case SetOptionResult::kStored:
      break;
  }
  line = PagingOptionLine(doc, *FindPagingOption(name));
  return true;
}

std::string PanelSettingNames() {
  std::string names;
  for (const PanelSetting& setting : kPanelSettings) {
    if (!names.empty()) names += ", ";
    names += setting.name;
  }
  return names;
}

bool StoreSetting(RadioDocument& doc, const SetRequest& request,
                  std::string& line) {
  const std::string& name = request.values[0];
  const std::string& value = request.values[1];
  const PanelSetting* setting = FindPanelSetting(name);
  if (setting == nullptr) {
    std::cerr << "memtrel set: unknown setting '" << name
              << "'; the settings are: " << PanelSettingNames() << '\n';
    return false;
  }
  int choice = -1;
  if (setting->kind == SettingKind::kList ||
      setting->kind == SettingKind::kSwitch) {
    choice = FindChoice(setting->choices, value);
    if (choice < 0) {
      std::cerr << "memtrel set: unknown value '" << value << "' for "
                << setting->name << "; use " << SettingValues(*setting) << '\n';
      return false;
    }
  }
  switch (setting->kind) {
    case SettingKind::kList:
      setting->set(doc, choice);
      break;
    case SettingKind::kSwitch:
      if (setting->which == RadioSwitch::kAlphaNumericMode) {
        // The A/N display converts the channels, as its check box does.
        if (GetRadioSwitch(doc, setting->which) != (choice == 1) &&
            SwitchAlphaNumericMode(doc) == AlphaNumericSwitch::kRefused) {
          request.boxes.ShowMessage(
              nullptr, kAlphaNumericRefusal, kAlphaNumericRefusalCaption,
              platform::Icon::kStop, platform::Buttons::kOk);
          return false;
        }
      } else {
        SetRadioSwitch(doc, setting->which, choice == 1);
      }
      break;
    case SettingKind::kOffset:
      // The panel's reading of the typed text: a text that is no usable
      // offset stores 600 KHz, and the line below shows what was stored.
      SetRepeaterOffset(doc, RepeaterOffsetFromText(value));
      break;
    case SettingKind::kComment: {
      const std::string comment = CutAtCharacter(value, kCommentLimit);
      if (comment != GetDocumentComment(doc)) {
        SetDocumentComment(doc, comment);
      }
      break;
    }
  }
  line = std::string(setting->label) + ": " + ShownSetting(doc, *setting);
  return true;
}

constexpr SetKey kSetKeys[] = {
    {"page-code", "N CODE [--decode on|off]", 2, true, StorePageCode},
    {"personal-id", "CODE", 1, false, StorePersonalId},
    {"tx-message", "N TEXT", 2, true, StoreTxMessage},
    {"autodial", "N NUMBER [--name TEXT]", 2, true, StoreAutodial},
    {"paging-option", "NAME VALUE", 2, false, StorePagingOption},
    {"setting", "NAME VALUE", 2, false, StoreSetting},
};

const SetKey* FindSetKey(std::string_view name) {
  for (const SetKey& key : kSetKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// A memory number as the keypad numbers them: a whole number; the range is
// checked by the store.
std::optional<int> MemoryNumberFrom(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<bool> OnOffFrom(std::string_view text) {
  const std::string lower = Lower(text);
  if (lower == "on") return true;
  if (lower == "off") return false;
  return std::nullopt;
}

}  // namespace

void PrintPanelSettings(std::ostream& out, const RadioDocument& doc) {
  out << "\nSettings\n";
  for (const PanelSetting& setting : kPanelSettings) {
    LabelLine(out, setting.label, ShownSetting(doc, setting));
  }
}

void PrintPagingMemories(std::ostream& out, const RadioDocument& doc) {
  char row[128];
  out << "\nDTMF Page Codes\n";
  LabelLine(out, "Personal ID", Printable(PersonalIdText(doc)));
  out << "Mem  Code  Decode\n";
  for (int k = 1; k <= kPageCodeMemories; ++k) {
    const PageCodeView view = ViewPageCode(doc, k);
    std::snprintf(row, sizeof row, "%-4s %-5s %s", KeypadRowLabel(k).c_str(),
                  view.code.c_str(),
                  view.code.empty() ? "" : (view.decode ? "yes" : "-"));
    Row(out, row);
  }

  out << "\nTransmit Message Memories\nMem  Message\n";
  for (int k = 1; k <= kTxMessages; ++k) {
    const std::string label = std::to_string(k);
    Row(out, label + std::string(5 - label.size(), ' ') +
                 Printable(ViewTxMessage(doc, k)));
  }

  out << "\nPaging Options\n";
  for (const PagingOptionInfo& option : PagingOptionList()) {
    const std::optional<PagingOptionValue> value =
        GetPagingOption(doc, option.name);
    LabelLine(out, option.caption, std::string(value ? value->caption : ""));
  }

  out << "\nAuto Dial Memories\nMem  Name    Number\n";
  for (int k = 1; k <= kAutodialMemories; ++k) {
    const AutodialView view = ViewAutodial(doc, k, true);
    const std::string name = Printable(view.name);
    std::string text =
        KeypadRowLabel(k) + std::string(5 - KeypadRowLabel(k).size(), ' ');
    text += name;
    if (CharacterCount(name) < 8) {
      text += std::string(8 - CharacterCount(name), ' ');
    } else {
      text += ' ';
    }
    Row(out, text + view.number);
  }
}

void PrintSetKeys(std::ostream& out) {
  out << "\nKEY VALUE... is one of:\n";
  for (const SetKey& key : kSetKeys) {
    out << "  " << key.name << ' ' << key.arguments << '\n';
  }
  out << "\n  N is a memory number, 1..9, or 0 (or 10) for the tenth.\n"
         "  page-code: CODE is three digits, \"\" clears the memory; without\n"
         "    --decode the memory keeps its decode flag.\n"
         "  personal-id: three digits.\n"
         "  tx-message: up to six characters, \"\" clears the message.\n"
         "  autodial: up to 15 digits 0-9, A-F, * and # (spaces and dashes\n"
         "    are left out), \"\" clears the memory; --name gives its name of\n"
         "    up to six characters (a blank name removes it), without it the\n"
         "    memory keeps its name.\n"
         "\n  paging-option NAME VALUE, NAME one of:\n";
  for (const PagingOptionInfo& option : PagingOptionList()) {
    out << "    " << option.name << ' ' << PagingValueNames(option) << '\n';
  }
  out << "\n  setting NAME VALUE, NAME one of:\n";
  for (const PanelSetting& setting : kPanelSettings) {
    out << "    " << setting.name << ' ' << SettingValues(setting) << '\n';
  }
  out << "\n  repeater-offset is read as the panel reads it (600, 1 MHz, 0.6,\n"
         "  rounded to 50 KHz); a text that is no offset stores 600 KHz.\n"
         "  Put -- before a value that starts with '-'.\n";
}

int RunSetCommand(const CliCommand& command, const CliArguments& args) {
  const std::string& path = args.operands[0];
  const std::string& key_name = args.operands[1];
  const SetKey* key = FindSetKey(Lower(key_name));
  if (key == nullptr) {
    return CliUsageError(command, "unknown key '" + key_name + "'");
  }
  const std::vector<std::string> values(args.operands.begin() + 2,
                                        args.operands.end());
  if (values.size() != key->value_count) {
    return CliUsageError(command, std::string(key->name) + " takes " +
                                      std::string(key->arguments));
  }
  if (args.Has("--decode") && key->name != "page-code") {
    return CliUsageError(command, "--decode goes with page-code only");
  }
  if (args.Has("--name") && key->name != "autodial") {
    return CliUsageError(command, "--name goes with autodial only");
  }
  std::optional<bool> decode;
  if (args.Has("--decode")) {
    decode = OnOffFrom(args.Value("--decode"));
    if (!decode) return CliUsageError(command, "--decode takes on or off");
  }
  std::optional<int> number;
  if (key->numbered) {
    number = MemoryNumberFrom(values[0]);
    if (!number) {
      return CliUsageError(command,
                           "'" + values[0] + "' is no memory number (1..10)");
    }
  }

  platform::ConsoleMessageBoxes boxes(std::cerr);
  RadioDocument doc;
  if (const auto error = ReadRadioDataFile(doc, path, args.model)) {
    ShowDataFileError(boxes, nullptr, args.model, *error);
    return kCliFailed;
  }
  if (number && (*number < 0 || *number > 10)) {
    ShowPagingMessage(boxes, nullptr, PagingMessage::kNoSuchEntry);
    return kCliFailed;
  }

  SetRequest request{values, decode, std::nullopt, boxes};
  if (args.Has("--name")) request.name = args.Value("--name");
  const RadioDocument before = doc;
  std::string line;
  if (!key->store(doc, request, line)) return kCliFailed;

  const SaveIfChangedResult saved = SaveIfChanged(doc, before, path);
  if (saved.error) {
    ShowDataFileError(boxes, nullptr, args.model, *saved.error);
    return kCliFailed;
  }
  if (!saved.changed) {
    std::cout << line << " (already so; " << path << " not written)\n";
    return kCliOk;
  }
  std::cout << line << " (saved to " << path << ")\n";
  return kCliOk;
}

}  // namespace memtrel
