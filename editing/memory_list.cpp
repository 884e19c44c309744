// SPDX-License-Identifier: GPL-3.0-or-later
#include "editing/memory_list.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <utility>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/text.h"

namespace memtrel {
namespace {

// A length word equal to this ends the text; no real line can carry it, as AddLine refuses lines
// longer than kPrintLineMax (2496).
constexpr std::uint16_t kEndMarker = 0xFFFF;
// A 10-byte line therefore takes 13 bytes of the block, and the end marker alone takes 3.
constexpr std::size_t kRecordOverhead = 3;  // length word and NUL byte
// The dash title line built in MakeMemoryListText has the same width: 31 dashes, the 8 letters of
// "Memories" and 32 dashes.
constexpr int kRuleWidth = 71;
// Line height used when the job cannot tell its font's height.
constexpr int kDefaultLineHeight = 20;

// Column titles for the fixed-width fields that FormatChannelPrintLine lays out.
constexpr char kColumnHeader[] =
    " #  Rx      Tx    CTCSS   Pg S M A/N    Comment";

std::string Formatted(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// vsnprintf never writes past the buffer and always ends it with a NUL, so longer output comes
// back cut to kPrintLineBuffer - 1 (259) bytes.
std::string Formatted(const char* format, ...) {
  char buffer[kPrintLineBuffer];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return buffer;
}

}  // namespace

// Free runs first so a block from an earlier run is released and the text starts empty even when
// the new allocation fails.
bool PrintText::Begin() {
  Free();
  try {
    block_.assign(kPrintTextInitialCapacity, 0);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  used_ = 0;
  present_ = true;
  return true;
}

// Grows by a single step of kPrintTextGrowth, so capacities run 5000, 7500, ... up to 57500; the
// next step would reach 60000, the ceiling, and releases the text instead.
bool PrintText::Reserve(std::size_t n) {
  if (!present_) return false;
  // used_ never exceeds the block size, so this subtraction cannot wrap.
  if (block_.size() - used_ >= n) return true;
  const std::size_t grown = block_.size() + kPrintTextGrowth;
  if (grown >= kPrintTextCeiling) {
    Free();
    return false;
  }
  try {
    block_.resize(grown, 0);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  // An accepted line is at most kPrintLineMax bytes, so one step suffices.
  return block_.size() - used_ >= n;
}

// Needs room for bytes.size() + 3 already reserved; the length is written low byte first, and the
// end marker is this call with 0xFFFF and no bytes.
void PrintText::Append(std::uint16_t length, std::string_view bytes) {
  block_[used_++] = static_cast<std::uint8_t>(length & 0xFF);
  block_[used_++] = static_cast<std::uint8_t>(length >> 8);
  std::copy(bytes.begin(), bytes.end(), block_.begin() + used_);
  used_ += bytes.size();
  block_[used_++] = 0;
}

// An over-long line or a failed Reserve releases the whole block, so every later AddLine, AddLineF
// and End on this text does nothing.
bool PrintText::AddLine(std::string_view line) {
  if (!present_) return false;
  if (line.size() > kPrintLineMax) {
    Free();
    return false;
  }
  if (!Reserve(line.size() + kRecordOverhead)) return false;
  Append(static_cast<std::uint16_t>(line.size()), line);
  return true;
}

// Formats in two passes: vsnprintf with no buffer measures the length, then the copy made by
// va_copy formats for real, because the first pass uses up arguments.
bool PrintText::AddLineF(const char* format, ...) {
  if (!present_) return false;
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int n = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  // The + 1 below lets vsnprintf put its closing NUL on the string's own terminator; a negative n
  // (a formatting error) becomes an empty line.
  std::string whole(n < 0 ? 0 : static_cast<std::size_t>(n), '\0');
  if (n >= 0) std::vsnprintf(whole.data(), whole.size() + 1, format, again);
  va_end(again);
  if (n < 0) return AddLine("");
  // A line longer than the line buffer is cut, never in half a character.
  return AddLine(CutUtf8(whole, kPrintLineBuffer - 1));
}

// The marker needs 3 bytes; when they cannot be reserved the text is released. Trimming shrinks
// the block to exactly used_ bytes, so capacity() then equals used().
void PrintText::End() {
  if (!present_) return;
  if (!Reserve(kRecordOverhead)) return;
  Append(kEndMarker, {});
  if (block_.size() - used_ >= kPrintTextTrimSlack) {
    try {
      block_.resize(used_);
      block_.shrink_to_fit();
    } catch (const std::bad_alloc&) {
      // The larger block stays in use.
    }
  }
}

void PrintText::Free() {
  // Swapping with an empty vector gives the memory back, which clear() would keep.
  std::vector<std::uint8_t>().swap(block_);
  used_ = 0;
  present_ = false;
}

// Stops at the end marker, or at a record whose bytes would pass used_, so a text that End never
// closed still yields every complete line.
void PrintText::ForEachLine(
    const std::function<void(std::string_view)>& visit) const {
  if (!present_) return;
  std::size_t at = 0;
  while (at + kRecordOverhead <= used_) {
    const std::uint16_t length =
        static_cast<std::uint16_t>(block_[at] | (block_[at + 1] << 8));
    if (length == kEndMarker) return;
    if (at + length + kRecordOverhead > used_) return;
    visit(std::string_view(
        reinterpret_cast<const char*>(block_.data() + at + 2), length));
    at += length + kRecordOverhead;
  }
}

std::vector<std::string> PrintText::Lines() const {
  std::vector<std::string> lines;
  ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// Columns in order: label (3), receive (7), shift sign and transmit (1+5), tone (5), tone flags
// (2), page mode (2), S, M, alpha text and comment.
std::optional<std::string> FormatChannelPrintLine(const RadioDocument& doc,
                                                  int k) {
  if (!IsValidChannel(doc, k)) return std::nullopt;
  // %3.3s both pads and cuts the label to exactly three characters, right-aligned.
  std::string line = Formatted("%3.3s", GetChannelLabel(doc, k).c_str());
  if (!IsChannelProgrammed(doc, k)) return std::nullopt;
  const std::uint8_t* record = GetChannelRecord(doc, k);

  const std::int32_t rx = GetReceiveKhz(record);
  line += Formatted(" %7s", FormatFrequency(rx).c_str());

  char shift = ' ';
  std::string transmit = "     ";
  switch (GetOffsetKind(record)) {
    case OffsetKind::kMinus:
      shift = '-';
      break;
    case OffsetKind::kPlus:
      shift = '+';
      break;
    case OffsetKind::kTxFrequency:
      shift = '/';
      // Only a separate transmit frequency is shown; % 10000 keeps its last four decimal digits
      // (146520 gives 6520) so the column stays narrow.
      transmit = FormatFrequency(GetStoredTransmitKhz(record) % 10000);
      break;
    case OffsetKind::kSimplex:
      break;
  }
  line += Formatted("%c%s", shift, transmit.c_str());

  const bool decode = IsToneDecoded(record);
  const bool encode = IsToneEncoded(record);
  // E for encode, D for decode, ED for both, blank for neither.
  const char* flags = decode && encode ? "ED"
                      : decode         ? "D "
                      : encode         ? "E "
                                       : "  ";
  const int tone_index = GetToneIndex(record);
  std::string tone = "     ";
  // A tone is shown only when a flag is set and the stored index lies inside the tone table.
  if (!IsBlank(flags) && tone_index < kToneCount) {
    tone =
        Formatted("%5s", FormatToneTenths(kCtcssToneTable[tone_index]).c_str());
  }
  // Indexed by the page mode's value, one two-character column for each of the modes 0 to 3.
  static constexpr const char* kPageModes[] = {"  ", "P ", "TP", "C "};
  const char* page = kPageModes[static_cast<int>(GetPageMode(record))];
  // An S marks a channel left out of scanning, an M one that is not visible.
  line += Formatted(" %s%s %s %c %c", tone.c_str(), flags, page,
                    IsChannelScanned(doc, k) ? ' ' : 'S',
                    IsChannelVisible(doc, k) ? ' ' : 'M');

  // Six blanks keep the column when the channel has no alpha text; the encoded alpha text sits
  // right after the channel record.
  std::string alpha = "      ";
  if (HasRadioAlpha(doc, k)) {
    AlphaText decoded{};
    DecodeAlpha(decoded, record + kChannelRecordSize);
    alpha = decoded.data();
  }
  line += " " + alpha + " " + GetChannelComment(doc, k);
  return line;
}

// Return values are not checked: any failure leaves the text absent and makes later calls no-ops,
// so the caller only tests present().
PrintText MakeMemoryListText(const RadioDocument& doc, RadioModel model,
                             std::string_view document_name) {
  PrintText text;
  text.Begin();
  const std::string short_name(TextsFor(model).short_name);
  const std::string name(document_name);
  text.AddLineF("%s Memtrel file: %s", short_name.c_str(), name.c_str());
  text.AddLine("");
  text.AddLine(std::string(31, '-') + "Memories" + std::string(32, '-'));
  text.AddLine(kColumnHeader);
  text.AddLine(std::string(kRuleWidth, '-'));
  const int count = GetChannelCount(doc);
  for (int k = 1; k <= count; ++k) {
    if (const auto line = FormatChannelPrintLine(doc, k)) text.AddLine(*line);
  }
  text.End();
  return text;
}

std::optional<std::vector<std::string>> MemoryListLines(
    const RadioDocument& doc, RadioModel model,
    std::string_view document_name) {
  const PrintText text = MakeMemoryListText(doc, model, document_name);
  if (!text.present()) return std::nullopt;
  return text.Lines();
}

std::string_view PrintFailureText(PrintFailure failure) {
  switch (failure) {
    case PrintFailure::kAbortCheck:
      return "Printing Failed (1).";
    case PrintFailure::kStartDocument:
      return "Printing Failed (2).";
    case PrintFailure::kEndDocument:
      return "Printing Failed (3)";
  }
  return {};
}

// fail records the failure, reports it through the hook and sets aborted, which stops the copy
// loop and keeps EndDocument from being called.
PrintResult PrintTextOnJob(platform::PrintJob& job, const PrintText& text,
                           std::string_view document_name, int copies,
                           bool& aborted, const PrintHooks& hooks) {
  PrintResult result;
  auto fail = [&](PrintFailure failure) {
    result.failures.push_back(failure);
    if (hooks.failed) hooks.failed(failure);
    aborted = true;
  };

  // The abort check keeps the program answering until printing is
  // abandoned, and tells the job to drop its output from then on.
  const bool installed = job.SetAbortCheck([&aborted, pump = hooks.pump] {
    if (!aborted && pump) pump();
    return !aborted;
  });
  if (!installed) fail(PrintFailure::kAbortCheck);
  // Started even after the abort check failed, as the job expects a
  // document to be opened before it is dropped.
  if (!job.StartDocument(document_name)) fail(PrintFailure::kStartDocument);

  // Layout: x is half an inch in, y starts half an inch down. With 600 pixels per inch, a
  // 6600-pixel page and 50-pixel lines, bottom is 6000 and a page holds 120 lines (y = 0 to 5950).
  if (!aborted) {
    const int px = job.PixelsPerInchX();
    const int py = job.PixelsPerInchY();
    const int height = job.PrintableHeight();
    int line_height = job.LineHeight();
    if (line_height <= 0) line_height = kDefaultLineHeight;
    const int bottom = height - py;

    // A copies value of zero or less prints once.
    const int copy_count = std::max(copies, 1);
    for (int copy = 1; copy <= copy_count && !aborted; ++copy) {
      if (copy_count > 1 && hooks.copy_started) {
        hooks.copy_started(copy, copy_count);
      }
      // Page numbers restart with each copy, while result.pages keeps counting across copies.
      int page = 1;
      bool page_open = false;
      int y = 0;
      // A page is opened only when a line is there to draw, so a text that exactly fills a page
      // ends without a blank extra page, and an empty text prints no page.
      text.ForEachLine([&](std::string_view line) {
        if (!page_open) {
          if (hooks.page_started) hooks.page_started(page);
          ++page;
          ++result.pages;
          job.StartPage();
          y = 0;
          page_open = true;
        }
        job.DrawText(px / 2, py / 2 + y, line);
        y += line_height;
        if (y >= bottom) {
          job.EndPage();
          page_open = false;
        }
      });
      // Closes the last page when it was not filled.
      if (page_open) job.EndPage();
    }
  }

  if (!aborted) {
    // A failed EndDocument marks the run abandoned but does not set aborted.
    if (!job.EndDocument()) {
      result.failures.push_back(PrintFailure::kEndDocument);
      if (hooks.failed) hooks.failed(PrintFailure::kEndDocument);
      result.abandoned = true;
    }
  } else {
    result.abandoned = true;
  }
  // The installed check refers to this run's flag; a job that is asked
  // again later (a preview keeps its job) gets the final answer instead.
  const bool keep_going = !aborted;
  job.SetAbortCheck([keep_going] { return keep_going; });
  return result;
}

// aborted is local and no hooks are passed, so only a failure of the job can stop this run.
MemoryListPrintResult PrintMemoryListOnJob(platform::PrintJob& job,
                                           const RadioDocument& doc,
                                           RadioModel model,
                                           std::string_view document_name,
                                           int copies) {
  MemoryListPrintResult result;
  const PrintText text = MakeMemoryListText(doc, model, document_name);
  if (!text.present()) return result;
  result.built = true;
  bool aborted = false;
  result.print = PrintTextOnJob(job, text, document_name, copies, aborted);
  return result;
}

}  // namespace memtrel
