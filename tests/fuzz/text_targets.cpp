// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz targets for text: the profile file and what users type into dialogs.
#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/codecs.h"
#include "document/radio_document.h"
#include "editing/channel_editor.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/tx_messages.h"
#include "platform/qt/ini_profile.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace memtrel::fuzz {

namespace {

// The target names passed to Violated by the two targets below.
constexpr std::string_view kIni = "ini_profile";
constexpr std::string_view kTyped = "typed_texts";

// The text is split at each newline and one trailing carriage return is dropped from each line;
// for example, "a\r\nb\n" gives {"a", "b"}, because the loop stops when start reaches the end,
// while an empty text gives no lines.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// True when the old lines, all but at most one, appear in the new lines in
// their order. front[i]: where in the new lines matching old[0..i) ends at
// the earliest; back[i]: where matching old[i..) starts at the latest.
bool KeptButOne(const std::vector<std::string>& old_lines,
                const std::vector<std::string>& new_lines) {
  const std::size_t n = old_lines.size();
  constexpr long kNone = -1;
  // A greedy forward pass matches each old line at its earliest place in the new lines; front[i +
  // 1] is the index just past old[i]'s match, and every entry after the first miss stays kNone.
  std::vector<long> front(n + 1, kNone);
  front[0] = 0;
  for (std::size_t i = 0, at = 0; i < n; ++i) {
    while (at < new_lines.size() && new_lines[at] != old_lines[i]) ++at;
    if (at == new_lines.size()) break;
    front[i + 1] = static_cast<long>(++at);
  }
  // If every old line matched, nothing was dropped; this also covers an empty old list, since
  // front[0] is 0.
  if (front[n] != kNone) return true;
  // A greedy backward pass matches each old line at its latest place; back[i] is the index where
  // old[i] matched, so back[i] is where the suffix old[i..) can start at the latest.
  std::vector<long> back(n + 1, kNone);
  back[n] = static_cast<long>(new_lines.size());
  for (std::size_t i = n, at = new_lines.size(); i > 0; --i) {
    while (at > 0 && new_lines[at - 1] != old_lines[i - 1]) --at;
    if (at == 0) break;
    back[i - 1] = static_cast<long>(--at);
  }
  // Dropping old[skip] works when the prefix before it ends no later than the suffix after it
  // starts; for old {a,b,c} and new {a,x,c}, front[1] = 1 and back[2] = 2, so skip 1 succeeds.
  for (std::size_t skip = 0; skip < n; ++skip) {
    if (front[skip] != kNone && back[skip + 1] != kNone &&
        front[skip] <= back[skip + 1]) {
      return true;
    }
  }
  return false;
}

// Only spaces and tabs are trimmed, from both ends; other whitespace stays.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Bytes in [from, to) of the document that differ.
bool ChangedOutside(
    const RadioDocument& a, const RadioDocument& b,
    std::initializer_list<std::pair<std::size_t, std::size_t>> allowed) {
  // Returns true at the first differing byte that lies in none of the allowed half-open ranges;
  // identical documents, or documents that differ only inside the ranges, give false.
  for (std::size_t i = 0; i < kDocumentSize; ++i) {
    if (a.bytes[i] == b.bytes[i]) continue;
    const bool inside =
        std::any_of(allowed.begin(), allowed.end(), [i](const auto& range) {
          return i >= range.first && i < range.second;
        });
    if (!inside) return true;
  }
  return false;
}

// Each char is cast to unsigned char before toupper, so bytes above 0x7F are not passed as
// negative values.
std::string Upper(std::string text) {
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

}  // namespace

// The input: a choice of section and key as the program names them, the
// value to write, a section and key to look up, then the file.
int FuzzIniProfile(const std::uint8_t* data, std::size_t size) {
  // The section and key lists include spellings that differ only in letter case, so lookups and
  // writes run on case variants of the same name.
  static constexpr std::string_view kSections[] = {
      "FT-11 Memtrel", "ft-41 memtrel", "Ports", "FT-11 MEMTREL"};
  static constexpr std::string_view kKeys[] = {
      "DataDir", "TemplateFile", "usetemplate", "AllowAnyFrequency",
      "Com",     "COM1",         "com9",        "Key With Spaces"};
  FuzzInput input(data, size);
  // The low two bits of choice pick the section and the next three bits pick the key; for example,
  // 0x0D gives section 1 ("ft-41 memtrel") and key 3 ("AllowAnyFrequency").
  const std::uint8_t choice = input.Byte();
  const std::string_view section = kSections[choice % 4];
  const std::string_view key = kKeys[(choice >> 2) % 8];
  // The value to write, then an arbitrary section and key to look up, are taken from the input in
  // that order, and whatever remains is the file.
  const std::string value = input.Text(64);
  const std::string any_section = input.Text(16);
  const std::string any_key = input.Text(16);
  const std::span<const std::uint8_t> file = input.Rest();
  const std::string original(file.begin(), file.end());

  const std::string path = ScratchFolder() + "/memtrel.ini";
  // The raw bytes are put on disk so that the profile reads them the way it reads a real file.
  WriteWholeFile(path, file);
  qt::IniProfile profile(path);
  // These lookups run before the write, and their results are ignored; they only drive the reader
  // over arbitrary names.
  profile.Get(any_section, any_key);
  profile.Get(section, key);

  const bool written = profile.Write(section, key, value);
  const std::optional<std::vector<std::uint8_t>> after = ReadWholeFile(path);
  if (!after) Violated(kIni, "the profile file went missing");
  const std::string text(after->begin(), after->end());
  // A refused write must leave the file untouched, and a refusal is allowed only when the value
  // holds a carriage return, a line feed or a NUL.
  if (!written) {
    if (text != original) Violated(kIni, "a refused write changed the file");
    // The length 3 is needed so the NUL is part of the set; a plain literal would end at the \0.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) ==
        std::string::npos) {
      Violated(kIni, "a plain value was refused");
    }
    return 0;
  }
  // The bytes on disk must equal what SetIniValue makes from the original text, so the file writer
  // and the pure text function agree.
  if (text != qt::SetIniValue(original, section, key, value)) {
    Violated(kIni, "the file is not the text the write made");
  }
  // Every line but the one of the key is kept, in order.
  const std::vector<std::string> old_lines = Lines(original);
  const std::vector<std::string> new_lines = Lines(text);
  // At most one old line, the one holding the key, may be gone or replaced; all the others must
  // appear in the new text in their old order.
  if (!KeptButOne(old_lines, new_lines)) {
    Violated(kIni, "a write lost a line other than its key's");
  }
  // What was written reads back, in this profile and in a fresh one.
  const std::string expected(TrimBlanks(value));
  // The written value reads back without its outer blanks, first from this profile and then from a
  // new profile opened on the same file.
  if (profile.Get(section, key) != expected) {
    Violated(kIni, "a written value does not read back");
  }
  qt::IniProfile reopened(path);
  if (reopened.Get(section, key) != expected) {
    Violated(kIni, "a written value does not read back from the file");
  }
  return 0;
}

// The input: a list of rows, each an opcode, an entry number and texts.
int FuzzTypedTexts(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  // Rows all work on one FT-11 blank document, so later rows see what earlier ones stored; before
  // is reused for each row.
  auto doc = std::make_unique<RadioDocument>();
  BlankDocument(*doc, RadioModel::kFt11);
  auto before = std::make_unique<RadioDocument>();
  while (!input.empty()) {
    const std::uint8_t op = input.Byte();
    // k runs from -2 to 13, so rows also reach entry numbers below 1 and past the last entry; for
    // example, byte 0 gives -2 and byte 17 gives -1.
    const int k = static_cast<int>(input.Byte() % 16) - 2;
    *before = *doc;
    // The snapshot taken just before this switch means each check sees only the current row's
    // change; op % 5 picks the kind of row, and bit 7 of op is a flag in cases 2 and 4.
    switch (op % 5) {
      case 0: {
        const std::string text = input.Text(40);
        const std::int32_t khz = ParseFrequency(text);
        // Every text, including rubbish, must give a frequency of zero or more.
        if (khz < 0) Violated(kTyped, "a frequency read as negative");
        // Only the first 19 characters count.
        if (text.size() > 19 && ParseFrequency(text.substr(0, 19)) != khz) {
          Violated(kTyped, "a frequency depends on what lies past its box");
        }
        // The formatted text is discarded; this only runs the formatter on every value the parser
        // returns.
        FormatFrequency(khz);
        break;
      }
      case 1: {
        const std::string name = input.Text(12);
        const std::string number = input.Text(32);
        const RowResult result = StoreAutodialRow(*doc, k, name, number);
        // The allowed windows run from the number presence map to two bytes past the name presence
        // map, and from the name table to the end of the number table; any change elsewhere is a
        // violation.
        if (ChangedOutside(*before, *doc,
                           {{kAutodialNumberPresentMapOffset,
                             kAutodialNamePresentMapOffset + 2},
                            {kAutodialNameTableOffset,
                             kAutodialNumberTableOffset +
                                 kAutodialMemories * kAutodialNumberBytes}})) {
          Violated(kTyped, "an autodial row changed bytes outside its tables");
        }
        if (!result.accepted()) {
          if (*doc != *before) Violated(kTyped, "a refused row changed bytes");
          break;
        }
        // The changed flag must match whether the bytes really differ.
        if (result.changed != (*doc != *before)) {
          Violated(kTyped, "an autodial row told its change wrongly");
        }
        // Both sides are normalised before they are compared: dashes and spaces are stripped,
        // letters are uppercased, and * and # become E and F; so a typed "*9#" and a shown "*9#"
        // both become "E9F".
        std::string typed = Upper(StripDialNumber(number));
        StarHashToEF(typed);
        std::string shown = StripDialNumber(ViewAutodial(*doc, k, true).number);
        StarHashToEF(shown);
        if (shown != typed) {
          Violated(kTyped, "an accepted number does not read back");
        }
        break;
      }
      case 2: {
        const std::string text = input.Text(8);
        // Bit 7 of op chooses whether the code is stored as a decode code.
        const bool decode = (op & 0x80) != 0;
        const RowResult result = StorePageCodeRow(*doc, k, text, decode);
        if (ChangedOutside(
                *before, *doc,
                {{kPageCodePresentMapOffset, kPageCodeDecodeMapOffset + 2},
                 {kPageCodeTableOffset,
                  kPageCodeTableOffset + 2 * kPageCodeEntries}})) {
          Violated(kTyped, "a page code row changed bytes outside its table");
        }
        if (!result.accepted()) {
          if (*doc != *before) Violated(kTyped, "a refused row changed bytes");
          break;
        }
        if (result.changed != (*doc != *before)) {
          Violated(kTyped, "a page code row told its change wrongly");
        }
        // An accepted code must read back as the typed text without its outer blanks; the personal
        // ID entry is read through its own accessor.
        const std::string_view typed = TrimBlanks(text);
        if (k == kPersonalIdEntry) {
          if (PersonalIdText(*doc) != typed) {
            Violated(kTyped, "an accepted personal ID does not read back");
          }
        } else if (ViewPageCode(*doc, k).code != typed) {
          Violated(kTyped, "an accepted page code does not read back");
        }
        break;
      }
      case 3: {
        const std::string text = input.Text(16);
        const RowResult result = StoreTxMessageRow(*doc, k, text);
        if (ChangedOutside(
                *before, *doc,
                {{kTxMessagePresentMapOffset, kTxMessagePresentMapOffset + 2},
                 {kTxMessageTableOffset,
                  kTxMessageTableOffset + kTxMessages * kTxMessageLength}})) {
          Violated(kTyped, "a message row changed bytes outside its table");
        }
        // For messages, only the refusal rule is checked; the view is called on every entry, but
        // its text is not compared.
        if (!result.accepted() && *doc != *before) {
          Violated(kTyped, "a refused row changed bytes");
        }
        ViewTxMessage(*doc, k);
        break;
      }
      case 4: {
        // The channel editor's OK on whatever was typed into its boxes.
        EditorValues values;
        // Each box gets up to four characters more than its limit, so over-long input is reached.
        values.receive = input.Text(kFrequencyTextLimit + 4);
        values.transmit = input.Text(kFrequencyTextLimit + 4);
        // tone_index runs from -1 to 40; the flags byte is split into bits for encode, decode, the
        // 2-bit offset kind, the 2-bit page mode, skip and mask.
        values.tone_index = static_cast<int>(input.Byte() % 42) - 1;
        const std::uint8_t flags = input.Byte();
        values.encode = flags & 1;
        values.decode = flags & 2;
        values.offset = static_cast<OffsetKind>((flags >> 2) & 3);
        values.page = static_cast<PageMode>((flags >> 4) & 3);
        values.skip = flags & 64;
        values.mask = flags & 128;
        values.alpha = input.Text(kAlphaTextLimit + 2);
        values.comment = input.Text(kCommentTextLimit + 2);
        // p runs from -3 to 252, so channel numbers outside the document are also tried.
        const int p = static_cast<int>(input.Byte()) - 3;
        const FrequencyRules rules{RadioModel::kFt11, (op & 0x80) != 0};
        const EditorOutcome outcome = ApplyEditorValues(*doc, p, values, rules);
        // A refused edit must change nothing and must report kEditCancelled, so the editor stays
        // open.
        if (outcome.refused && *doc != *before) {
          Violated(kTyped, "a refused channel edit changed the document");
        }
        if (outcome.refused && outcome.result != kEditCancelled) {
          Violated(kTyped, "a refused channel edit let the editor close");
        }
        // The editor is reloaded for p after every outcome, including refusals and out-of-range
        // channels; its result is discarded.
        ReadEditorValues(*doc, p, 0);
        break;
      }
    }
  }
  return 0;
}

}  // namespace memtrel::fuzz
