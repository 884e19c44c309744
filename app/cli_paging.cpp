// SPDX-License-Identifier: GPL-3.0-or-later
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

#include "app/cli_document_command.h"
#include "document/channels.h"
#include "document/panel_model.h"
#include "document/settings.h"
#include "document/text.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/paging_rows.h"
#include "paging/tx_messages.h"
#include "platform/console_message_boxes.h"
#include "storage/document_file.h"

namespace memtrel {

namespace {

// The upper-case edits of the paging dialogs turn every typed letter into
// its capital; the command line does the same to what it is given.
std::string Upper(std::string_view text) { return ToUpperAscii(text); }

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
// The panel's settings, from the panel model's one table.

// The setting's value in the panel's words, safe for a terminal.
std::string ShownSetting(const RadioDocument& doc,
                         const PanelSetting& setting) {
  return Printable(PanelSettingText(doc, setting));
}

std::string ChoiceNames(std::span<const PanelChoice> choices) {
  std::string names;
  for (const PanelChoice& choice : choices) {
    if (!names.empty()) names += '|';
    names += choice.name;
  }
  return names;
}

std::string SettingValues(const PanelSetting& setting) {
  switch (setting.kind) {
    case PanelSettingKind::kRepeaterOffset:
      return "KHZ";
    case PanelSettingKind::kComment:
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
  std::ostream& err;  // the command's own words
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

// Tells why the dialog's OK was refused as the dialogs do; when the row
// refused is not the one the command changed (one the file holds in a form
// the dialog will not take back), which row it was.
bool Refused(const SetRequest& request, const RowsResult& result, int row,
             std::string_view row_name) {
  if (result.accepted()) return false;
  ShowPagingMessage(request.boxes, nullptr, result.message);
  if (result.row != row) {
    request.err << "memtrel set: the dialog refuses " << row_name
                << " as the file holds it; nothing was changed\n";
  }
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

// The name of the page codes dialog's row for a refusal.
std::string PageCodeRowName(int row) {
  return row == kPersonalIdEntry ? "the personal ID"
                                 : "page code " + KeypadRowLabel(row);
}

// The page codes dialog's OK with one row changed: every row is stored as
// the dialog shows it.
bool StorePageCodes(RadioDocument& doc, const SetRequest& request,
                    const PageCodeRows& rows, int row) {
  const RowsResult result = StorePageCodeRows(doc, rows);
  return !Refused(request, result, row, PageCodeRowName(result.row));
}

bool StorePageCode(RadioDocument& doc, const SetRequest& request,
                   std::string& line) {
  const int k = MemoryNumber(request);
  PageCodeRows rows = ShownPageCodeRows(doc);
  rows.memories[k - 1].code = request.values[1];
  // Without --decode the row keeps the box as the dialog shows it.
  if (request.decode) rows.memories[k - 1].decode = *request.decode;
  if (!StorePageCodes(doc, request, rows, k)) return false;
  line = PageCodeLine(doc, k);
  return true;
}

bool StorePersonalId(RadioDocument& doc, const SetRequest& request,
                     std::string& line) {
  PageCodeRows rows = ShownPageCodeRows(doc);
  rows.personal_id = request.values[0];
  if (!StorePageCodes(doc, request, rows, kPersonalIdEntry)) return false;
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
  // The dialog's OK with one row changed; it refuses no row.
  TxMessageRows rows = ShownTxMessageRows(doc);
  rows[k - 1] = Upper(request.values[1]);
  StoreTxMessageRows(doc, rows);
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
  // The dialog's OK with one row changed. Without --name the memory keeps
  // the name it shows.
  AutodialRows rows = ShownAutodialRows(doc, true);
  if (request.name) rows[k - 1].name = Upper(*request.name);
  rows[k - 1].number = Upper(request.values[1]);
  const RowsResult result = StoreAutodialRows(doc, rows);
  if (Refused(request, result, k, "autodial " + KeypadRowLabel(result.row))) {
    return false;
  }
  line = AutodialLine(doc, k);
  return true;
}

const PagingOptionInfo* FindPagingOption(std::string_view name) {
  const std::string lower = ToLowerAscii(name);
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
      request.err << "memtrel set: unknown paging option '" << name
                  << "'; the paging options are: " << PagingOptionNames()
                  << '\n';
      return false;
    case SetOptionResult::kUnknownValue: {
      const PagingOptionInfo* option = FindPagingOption(name);
      request.err << "memtrel set: unknown value '" << value << "' for "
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
  for (const PanelSetting& setting : PanelSettings()) {
    if (!names.empty()) names += ", ";
    names += setting.name;
  }
  return names;
}

bool StoreSetting(RadioDocument& doc, const SetRequest& request,
                  std::string& line) {
  const std::string& name = request.values[0];
  const std::string& value = request.values[1];
  const PanelSetting* setting = FindPanelSetting(ToLowerAscii(name));
  if (setting == nullptr) {
    request.err << "memtrel set: unknown setting '" << name
                << "'; the settings are: " << PanelSettingNames() << '\n';
    return false;
  }
  if (setting->kind == PanelSettingKind::kComment) {
    // The file holds the comment in Windows-1252: a character it cannot hold
    // is refused, never stored as something else, and a cut is told.
    if (const std::string why = Windows1252Refusal(value); !why.empty()) {
      request.err << "memtrel set: comment refused: " << why << '\n';
      return false;
    }
    if (CountUtf8Characters(value) >
        static_cast<std::size_t>(kPanelCommentLimit)) {
      request.err << "memtrel set: the comment is cut to its first "
                  << kPanelCommentLimit << " characters\n";
    }
  }
  switch (StorePanelSetting(doc, *setting, value)) {
    case PanelSetResult::kUnknownValue:
      request.err << "memtrel set: unknown value '" << value << "' for "
                  << setting->name << "; use " << SettingValues(*setting)
                  << '\n';
      return false;
    case PanelSetResult::kAlphaNumericRefused:
      request.boxes.ShowMessage(nullptr, kAlphaNumericRefusalText,
                                kAlphaNumericRefusalCaption,
                                platform::Icon::kStop, platform::Buttons::kOk);
      return false;
    case PanelSetResult::kStored:
      break;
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

}  // namespace

void PrintPanelSettings(std::ostream& out, const RadioDocument& doc) {
  out << "\nSettings\n";
  for (const PanelSetting& setting : PanelSettings()) {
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
    if (CountUtf8Characters(name) < 8) {
      text += std::string(8 - CountUtf8Characters(name), ' ');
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
  for (const PanelSetting& setting : PanelSettings()) {
    out << "    " << setting.name << ' ' << SettingValues(setting) << '\n';
  }
  out << "\n  repeater-offset is read as the panel reads it (600, 1 MHz, 0.6,\n"
         "  rounded to 50 KHz); a text that is no offset stores 600 KHz.\n"
         "  Put -- before a value that starts with '-'.\n";
}

std::optional<int> CheckSetArguments(const CliCommand& command,
                                     const CliArguments& args,
                                     std::ostream& err) {
  const std::string& key_name = args.operands[1];
  const SetKey* key = FindSetKey(ToLowerAscii(key_name));
  if (key == nullptr) {
    return CliUsageError(err, command, "unknown key '" + key_name + "'");
  }
  const std::vector<std::string> values(args.operands.begin() + 2,
                                        args.operands.end());
  if (values.size() != key->value_count) {
    return CliUsageError(
        err, command,
        std::string(key->name) + " takes " + std::string(key->arguments));
  }
  if (args.Has("--decode") && key->name != "page-code") {
    return CliUsageError(err, command, "--decode goes with page-code only");
  }
  if (args.Has("--name") && key->name != "autodial") {
    return CliUsageError(err, command, "--name goes with autodial only");
  }
  // Every value is a text stored in the file or a name: a line end or an
  // escape in one is a mistake, not a value.
  for (const std::string& value : values) {
    if (std::optional<std::string> problem =
            StoredTextProblem(std::string(key->name) + " VALUE", value)) {
      return CliUsageError(err, command, *problem);
    }
  }
  // A transmit message holds six characters: a longer one is refused, as a
  // long --name is, never cut short.
  if (key->name == "tx-message" && values.size() > 1) {
    if (std::optional<std::string> problem =
            StoredTextProblem("tx-message TEXT", values[1],
                              static_cast<long>(kTxMessageLength))) {
      return CliUsageError(err, command, *problem);
    }
  }
  if (key->numbered && !MemoryNumberFrom(values[0])) {
    return CliUsageError(err, command,
                         "'" + values[0] + "' is no memory number (1..10)");
  }
  return std::nullopt;
}

int CliSet(CliDocumentRun& run) {
  const CliArguments& args = run.args;
  const SetKey* key = FindSetKey(ToLowerAscii(args.operands[1]));
  const std::vector<std::string> values(args.operands.begin() + 2,
                                        args.operands.end());
  platform::ConsoleMessageBoxes boxes(run.err);
  if (key->numbered) {
    const int number = *MemoryNumberFrom(values[0]);
    if (number < 0 || number > 10) {
      ShowPagingMessage(boxes, nullptr, PagingMessage::kNoSuchEntry);
      return kCliFailed;
    }
  }
  SetRequest request{values, args.OnOff("--decode"), std::nullopt, boxes,
                     run.err};
  if (args.Has("--name")) request.name = args.Value("--name");
  if (!key->store(run.doc, request, run.done)) return kCliFailed;
  run.unchanged_note = " (already so; " + run.path + " not written)";
  run.saved_note = " (saved to " + run.path + ")";
  return kCliOk;
}

}  // namespace memtrel
