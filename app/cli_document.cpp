// memtrel new and memtrel info: make a blank radio data file, and check one
// and list what it holds.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "document/channels.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "platform/console_message_boxes.h"

namespace memtrel {

namespace {

// "%d.%03d": kHz as MHz with three decimals.
std::string FormatMhz(std::int32_t khz) {
  const std::int64_t value = khz;
  const std::int64_t magnitude = value < 0 ? -value : value;
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%03lld", value < 0 ? "-" : "",
                static_cast<long long>(magnitude / 1000),
                static_cast<long long>(magnitude % 1000));
  return text;
}

std::string FormatTone(const std::uint8_t* record) {
  const int index = GetToneIndex(record);
  if (index >= kToneCount) return "none";
  const int tenths = kCtcssToneTable[index];
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

const char* OffsetKindName(OffsetKind kind) {
  switch (kind) {
    case OffsetKind::kMinus:
      return "minus";
    case OffsetKind::kPlus:
      return "plus";
    case OffsetKind::kTxFrequency:
      return "split";
    case OffsetKind::kSimplex:
      break;
  }
  return "simplex";
}

const char* PageModeName(const std::uint8_t* record) {
  static constexpr const char* kNames[] = {"none", "page", "trigger page",
                                           "code"};
  return kNames[(record[9] >> 4) & 0x03];
}

// Texts from a file go to a terminal: control characters are shown as '?'.
std::string Printable(std::string text) {
  for (char& c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return text;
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
  line("Model tag:", Printable(tag));
  line("Model text:",
       Printable(ReadFixedText(doc, kModelTextOffset, kModelTextSize)));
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
  line("Comment:", Printable(GetDocumentComment(doc)));
  line("Channel mode:",
       IsAlphaNumericMode(doc) ? "75 channels, A/N mode" : "150 channels");
  line("Repeater offset:", FormatMhz(GetRepeaterOffsetKhz(doc)) + " MHz");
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
    std::snprintf(
        row, sizeof row, kRowFormat, GetChannelLabel(doc, k).c_str(),
        FormatMhz(GetReceiveKhz(record)).c_str(),
        FormatMhz(GetTransmitKhz(doc, record)).c_str(),
        OffsetKindName(GetOffsetKind(record)), FormatTone(record).c_str(),
        YesOrDash((record[0] & 0x40) != 0), YesOrDash((record[0] & 0x80) != 0),
        YesOrDash(!IsChannelScanned(doc, k)),
        YesOrDash(!IsChannelVisible(doc, k)), PageModeName(record),
        Printable(GetChannelAlphaText(doc, k)).c_str(),
        Printable(GetChannelComment(doc, k)).c_str());
    std::string text = row;
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << '\n';
  }
}

}  // namespace

int RunNewCommand(const CliCommand& /*command*/,
                  const CliArguments& arguments) {
  const std::string& path = arguments.operands[0];
  struct stat info {};
  if (!arguments.Has("--force") && ::stat(path.c_str(), &info) == 0) {
    std::cerr << "memtrel new: " << path
              << " already exists; use --force to replace it\n";
    return kCliFailed;
  }

  RadioDocument doc;
  // The blank document exactly as File > New makes it; the channel summary
  // stays empty until the program's first save of it rebuilds it.
  BlankDocument(doc, arguments.model);
  platform::ConsoleMessageBoxes boxes(std::cerr);
  if (!WriteRadioDataFile(boxes, nullptr, doc, path, arguments.model)) {
    return kCliFailed;
  }
  return kCliOk;
}

int RunInfoCommand(const CliCommand& /*command*/,
                   const CliArguments& arguments) {
  const std::string& path = arguments.operands[0];
  platform::ConsoleMessageBoxes boxes(std::cerr);
  RadioDocument doc;
  if (!ReadRadioDataFile(boxes, nullptr, doc, path, arguments.model)) {
    return kCliFailed;
  }
  PrintHeader(std::cout, path, doc);
  PrintChannels(std::cout, doc);
  return std::cout.good() ? kCliOk : kCliFailed;
}

}  // namespace memtrel
