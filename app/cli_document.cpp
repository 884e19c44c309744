// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel new and memtrel info: make a blank radio data file, and check one
// and list what it holds.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "app/cli_paging.h"
#include "document/channels.h"
#include "document/radio_document.h"
#include "document/text.h"
#include "platform/console_message_boxes.h"
#include "storage/document_file.h"

namespace memtrel {

namespace {

std::string FormatTone(const std::uint8_t* record) {
  const int index = GetToneIndex(record);
  if (index >= kToneCount) return "none";
  return FormatToneTenths(kCtcssToneTable[index]);
}

// The header's model tag and text are ASCII in every file this program or
// the radio's own software wrote: any other byte (a control character, a
// byte of 0x80 and above, in no known code page here) is shown as '?'.
std::string AsciiShown(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) c = '?';
  }
  return shown;
}

const char* YesOrDash(bool on) { return on ? "yes" : "-"; }

void PrintHeader(std::ostream& out, const std::string& path,
                 const RadioDocument& doc) {
  char tag[5] = {};
  std::copy_n(doc.data() + kModelTagOffset, 4, tag);
  const auto line = [&out](const char* name, const std::string& value) {
    char label[24];
    std::snprintf(label, sizeof label, "%-19s", name);
    out << label << value << '\n';
  };
  line("File:", Printable(path));
  line("Model tag:", AsciiShown(tag));
  line("Model text:",
       AsciiShown(ReadFixedText(doc, kModelTextOffset, kModelTextSize)));
  line("Format version:", std::to_string(ReadU32(doc, kFormatVersionOffset)));
  line("Document size:", std::to_string(ReadU32(doc, kDocumentSizeOffset)));
  line("Channel count:", std::to_string(ReadU16(doc, kChannelCountOffset)));
  line("Record sizes:",
       "summary " + std::to_string(ReadU16(doc, kSummaryRecordSizeOffset)) +
           ", alpha text " +
           std::to_string(ReadU16(doc, kAlphaRecordSizeOffset)) + ", comment " +
           std::to_string(ReadU16(doc, kCommentRecordSizeOffset)));
  line("Table offsets:",
       "summary " + std::to_string(ReadU32(doc, kSummaryOffsetOffset)) +
           ", image " + std::to_string(ReadU32(doc, kImageOffsetOffset)) +
           ", alpha text " + std::to_string(ReadU32(doc, kAlphaOffsetOffset)) +
           ", comment " + std::to_string(ReadU32(doc, kCommentOffsetOffset)));
  line("Channel mode:",
       IsAlphaNumericMode(doc) ? "75 channels, A/N mode" : "150 channels");
}

void PrintChannels(std::ostream& out, const RadioDocument& doc) {
  std::vector<int> programmed;
  for (int k = 1; k <= GetChannelCount(doc); ++k) {
    if (IsChannelProgrammed(doc, k)) programmed.push_back(k);
  }
  out << "Programmed:        " << programmed.size() << " of "
      << GetChannelCount(doc) << " channels\n";
  if (programmed.empty()) return;

  constexpr const char* kRowFormat =
      "%-4s %9s %9s  %-7s  %-5s  %-3s  %-3s  %-4s  %-4s  %-12s  %-6s  %s";
  char row[256];
  std::snprintf(row, sizeof row, kRowFormat, "Ch", "Receive", "Transmit",
                "Offset", "Tone", "Enc", "Dec", "Skip", "Mask", "Page", "Alpha",
                "Comment");
  out << '\n' << row << '\n';
  for (int k : programmed) {
    const std::uint8_t* record = GetChannelRecord(doc, k);
    std::snprintf(row, sizeof row, kRowFormat, GetChannelLabel(doc, k).c_str(),
                  FormatFrequency(GetReceiveKhz(record)).c_str(),
                  FormatFrequency(GetTransmitKhz(doc, record)).c_str(),
                  OffsetKindName(GetOffsetKind(record)).data(),
                  FormatTone(record).c_str(), YesOrDash(IsToneEncoded(record)),
                  YesOrDash(IsToneDecoded(record)),
                  YesOrDash(!IsChannelScanned(doc, k)),
                  YesOrDash(!IsChannelVisible(doc, k)),
                  PageModeName(GetPageMode(record)).data(),
                  Printable(GetChannelAlphaText(doc, k)).c_str(),
                  Printable(GetChannelComment(doc, k)).c_str());
    std::string text = row;
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << '\n';
  }
}

bool IsControl(char32_t code) {
  return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
}

}  // namespace

// Texts from a file go to a terminal, which would act on a control character
// (an escape sequence can rewrite the screen): each is shown as '?'. A C1
// control may come as a UTF-8 character or, in a text that is no valid
// UTF-8, as a single byte a terminal in an 8-bit mode obeys; both are
// replaced, while the bytes 0x80..0x9F inside a valid character (the second
// byte of "é", the middle of "€") are left alone.
std::string Printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8Character(text, i, code);
    if (length == 0) {
      const unsigned char byte = static_cast<unsigned char>(text[i]);
      shown += byte >= 0x80 && byte <= 0x9F ? '?' : text[i];
      ++i;
      continue;
    }
    if (IsControl(code)) {
      shown += '?';
    } else {
      shown.append(text.substr(i, length));
    }
    i += length;
  }
  return shown;
}

int RunNewCommand(const CliCommand& command, const CliArguments& arguments,
                  std::ostream& /*out*/, std::ostream& err) {
  const std::string& path = arguments.operands[0];
  struct stat info {};
  if (!arguments.Has("--force") && ::stat(path.c_str(), &info) == 0) {
    err << "memtrel new: " << ShownText(path)
        << " already exists; use --force to replace it\n";
    return kCliFailed;
  }
  if (!CheckOutputTarget(err, command, path, CliOutput::kRadioDataFile, true)) {
    return kCliFailed;
  }

  RadioDocument doc;
  // The blank document as File > New makes it, written as every save writes
  // a file: with its channel summary, which a merge reads its source by.
  BlankDocument(doc, arguments.model);
  if (const auto error = SaveDocument(doc, path)) {
    ShowCliFileError(err, arguments.model, *error);
    return kCliFailed;
  }
  return kCliOk;
}

int CliInfo(CliDocumentRun& run) {
  PrintHeader(run.out, run.path, run.doc);
  PrintPanelSettings(run.out, run.doc);
  PrintPagingMemories(run.out, run.doc);
  run.out << '\n';
  PrintChannels(run.out, run.doc);
  return run.out.good() ? kCliOk : kCliFailed;
}

}  // namespace memtrel
