// SPDX-License-Identifier: GPL-3.0-or-later
// The printed memory list, free of any dialog: the text block of lines to
// print, the fixed-column line of one channel, the memory list's lines, and
// the page loop over a print job (shared by the window's printer and
// preview and by the command line's PDF output).
#ifndef MEMTREL_EDITING_MEMORY_LIST_H_
#define MEMTREL_EDITING_MEMORY_LIST_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/radio_document.h"
#include "platform/printer.h"

namespace memtrel {

// The block limits of the print text.
inline constexpr std::size_t kPrintTextInitialCapacity = 5000;
inline constexpr std::size_t kPrintTextGrowth = 2500;
// A capacity must stay below this; a growth that would reach it fails.
inline constexpr std::size_t kPrintTextCeiling = 60000;
// The longest line accepted, so one growth step always makes room for it.
inline constexpr std::size_t kPrintLineMax = 2496;
// The block is trimmed to its used size when at least this much is free.
inline constexpr std::size_t kPrintTextTrimSlack = 100;
// A formatted line is cut to fit a buffer of this many bytes (NUL included).
inline constexpr std::size_t kPrintLineBuffer = 260;

// The lines to print, kept as one block of records: a 16-bit little-endian
// length L, the L bytes of the line and a NUL byte; a length of 0xFFFF and a
// NUL byte end the text. After any failure (the ceiling, an over-long line,
// no memory) the block is released, the text is absent and every later
// addition does nothing.
class PrintText {
 public:
  // BeginPrintText: a fresh block of the initial capacity. False when it
  // could not be obtained.
  bool Begin();
  // AddPrintLine: false when the text is absent or the line could not be
  // added (which releases the block).
  bool AddLine(std::string_view line);
  // AddPrintLineF: formats into a 260-byte buffer (cut at a character
  // boundary), then adds as AddLine.
  bool AddLineF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // EndPrintText: appends the end marker and trims the block.
  void End();
  // FreePrintText: releases the block (an absent text is allowed).
  void Free();

  bool present() const { return present_; }
  // The block's capacity and the bytes in use.
  std::size_t capacity() const { return present_ ? block_.size() : 0; }
  std::size_t used() const { return used_; }
  // The raw block (its first used() bytes are the records).
  const std::vector<std::uint8_t>& block() const { return block_; }

  // Calls visit for each line from the first record up to the end marker.
  void ForEachLine(const std::function<void(std::string_view)>& visit) const;
  std::vector<std::string> Lines() const;

 private:
  // Makes room for n more bytes, growing by steps; false (and released) when
  // the ceiling is reached or memory runs out.
  bool Reserve(std::size_t n);
  void Append(std::uint16_t length, std::string_view bytes);

  std::vector<std::uint8_t> block_;  // its size is the capacity
  std::size_t used_ = 0;
  bool present_ = false;
};

// FormatChannelPrintLine: channel k's line of the memory list. Nothing for a
// channel that is not programmed (or does not exist). Columns count
// characters, not bytes: a comment in UTF-8 keeps every column in place.
std::optional<std::string> FormatChannelPrintLine(const RadioDocument& doc,
                                                  int k);

// BuildMemoryListText without messages: the heading (model short name and
// document_name), the section title, the column header, the rule and one
// line per programmed channel. The text is absent when it could not be built.
PrintText MakeMemoryListText(const RadioDocument& doc, RadioModel model,
                             std::string_view document_name);

// The memory list as lines (the command line's "list"); nothing when the
// text could not be built.
std::optional<std::vector<std::string>> MemoryListLines(
    const RadioDocument& doc, RadioModel model, std::string_view document_name);

// The failures of a print run, numbered as their messages are.
enum class PrintFailure {
  kAbortCheck = 1,     // the abort check could not be installed
  kStartDocument = 2,  // the document could not be started
  kEndDocument = 3,    // the document could not be finished
};
// "Printing Failed (1).", "Printing Failed (2).", "Printing Failed (3)".
std::string_view PrintFailureText(PrintFailure failure);
inline constexpr std::string_view kPrintFailureCaption = "ERROR";

// What the page loop tells its caller while it runs. Every member may be
// empty.
struct PrintHooks {
  // Keeps the program answering while the job runs; called by the abort
  // check as long as printing has not been abandoned.
  std::function<void()> pump;
  // A copy starts (only called when more than one copy is printed).
  std::function<void(int copy, int copies)> copy_started;
  // A page starts, numbered from 1 within its copy.
  std::function<void(int page)> page_started;
  // A failure, in the order they happen.
  std::function<void(PrintFailure failure)> failed;
};

struct PrintResult {
  std::vector<PrintFailure> failures;
  bool abandoned = false;  // cancelled or failed: the document was not ended
  int pages = 0;           // pages started, all copies together
};

// The page loop: installs the abort check (which answers !aborted), starts
// the document, prints every copy by walking the text again from its first
// line, half an inch in from the left and the top and never starting a line
// in the bottom half inch, and ends the document unless aborted. aborted may
// be set from outside while the job runs (Cancel); it is only looked at
// before each copy, and the job itself drops the output once the abort check
// said no.
PrintResult PrintTextOnJob(platform::PrintJob& job, const PrintText& text,
                           std::string_view document_name, int copies,
                           bool& aborted, const PrintHooks& hooks = {});

// The command line's "print --pdf": the memory list of doc on job (a PDF job
// opened without a dialog), copies times. Nothing printed and no failure
// when the text could not be built: then built is false.
struct MemoryListPrintResult {
  bool built = false;
  PrintResult print;
};
MemoryListPrintResult PrintMemoryListOnJob(platform::PrintJob& job,
                                           const RadioDocument& doc,
                                           RadioModel model,
                                           std::string_view document_name,
                                           int copies);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_MEMORY_LIST_H_
