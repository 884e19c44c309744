// SPDX-License-Identifier: GPL-3.0-or-later
// Channels in and out as CSV in the generic channel-list layout that
// repeater directories export and many radio programs read: the CSV reader
// and writer, and the conversion of one row into a channel by the editor's
// rules. An import becomes a merge source, so the merge decides where the
// channels go. Free of any dialog; the window and memtrel both use these.
#ifndef MEMTREL_EDITING_CSV_CHANNELS_H_
#define MEMTREL_EDITING_CSV_CHANNELS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/radio_document.h"
#include "editing/channel_editor.h"
#include "editing/merge.h"

namespace memtrel {

// The columns the export writes, in order.
inline constexpr std::string_view kCsvHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,"
    "DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,"
    "RPT1CALL,RPT2CALL,DVCODE";

// Files larger than this are refused whole; a full radio's list is ~15 KB.
inline constexpr std::size_t kMaxCsvFileSize = 4 * 1024 * 1024;
// Rows with more fields than this are refused with the file.
inline constexpr std::size_t kMaxCsvFields = 1024;
// Files with more data rows than this are refused whole.
inline constexpr std::size_t kMaxCsvRows = 10000;

// ---- Plain CSV ----

// One record of a CSV file and the line it starts on (from 1).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

enum class CsvReadError {
  kNone,
  kCannotOpen,         // "Cannot open file:\n%s"
  kTooLarge,           // larger than kMaxCsvFileSize
  kNotText,            // holds a NUL byte
  kUnterminatedQuote,  // a quoted field runs to the end of the file
  kTooManyFields,      // a record with more than kMaxCsvFields fields
  kTooManyRows,        // more than kMaxCsvRows data rows
  kNoFrequencyColumn,  // no header line naming a Frequency column
};

// Splits text into records: a UTF-8 byte-order mark is skipped, CRLF, LF
// and CR all end lines, quoted fields may hold commas, doubled quotes and
// line ends, and lines holding nothing but blanks are dropped. A spreadsheet's
// copied cells come with tabs for separator.
CsvReadError ParseCsv(std::string_view text, std::vector<CsvRecord>& records,
                      char separator = ',');

// One field written for CSV: quoted when it holds a comma, a quote, a line
// end or blanks at either end.
std::string CsvField(std::string_view text);

// ---- Export ----

// The CSV text of every programmed memory channel of doc, header first, one
// LF-ended line per channel; with last above 0, of channels first..last only.
std::string WriteChannelsCsv(const RadioDocument& doc, int first = 1,
                             int last = 0);

// ---- Import ----

// What became of one data row. A refused row is not imported; an imported
// row with a reason was imported in a form the row did not quite say (a
// separate transmit frequency, a changed name).
struct CsvRowReport {
  int line = 0;
  std::string location;
  std::string frequency;  // the Frequency field as written
  bool imported = false;
  std::string reason;
};

// A row turned into the values the channel editor takes, or refused.
struct CsvRowResult {
  bool imported = false;
  EditorValues values;
  std::vector<std::string> reasons;  // why refused, or what was changed
};

// The columns of a header line, by name; -1 for a column the file lacks.
struct CsvColumns {
  int location = -1, name = -1, frequency = -1, duplex = -1, offset = -1,
      tone = -1, rtone = -1, ctone = -1, cross_mode = -1, mode = -1, skip = -1,
      comment = -1;
};

// Finds the columns by name (without regard to case or surrounding blanks).
CsvColumns FindCsvColumns(const std::vector<std::string>& header);

// Converts one row by the editor's rules for a document with the radio-wide
// repeater offset repeater_offset_khz: the frequency test of rules, the 5 kHz
// grid, the offset kinds, the tone table, FM only, the alpha set.
CsvRowResult ConvertCsvRow(const std::vector<std::string>& fields,
                           const CsvColumns& columns,
                           std::int32_t repeater_offset_khz,
                           const FrequencyRules& rules);

// A whole import: the channels that passed as a merge source, and a report
// for every row that was refused or changed.
struct CsvImport {
  MergeSource source;
  bool read_as_windows1252 = false;  // the file was no UTF-8 text
  int rows = 0;      // data rows read
  int imported = 0;  // channels in the source
  std::vector<CsvRowReport> reports;
};

// Reads CSV text for target: every row goes through ConvertCsvRow, and the
// rows that pass become channels 1, 2, ... of a document with target's
// model, channel mode, repeater offset and tune step, which is the merge
// source. Rows beyond that document's channels, or beyond room channels when
// room is above 0, are refused. A header line with tabs and no comma makes
// tabs the separator (cells copied from a spreadsheet). On an error nothing
// is imported (import is left empty).
CsvReadError ReadChannelsCsv(std::string_view text, const RadioDocument& target,
                             const FrequencyRules& rules, CsvImport& import,
                             int room = 0);
// The same for a file; reads no more than kMaxCsvFileSize + 1 bytes.
CsvReadError ReadChannelsCsvFile(const std::string& path,
                                 const RadioDocument& target,
                                 const FrequencyRules& rules,
                                 CsvImport& import);

// The message for a read error, naming the file.
std::string CsvReadMessage(CsvReadError error, std::string_view path);

// The note of an import whose file was no UTF-8 text.
inline constexpr std::string_view kCsvReadAsWindows1252 =
    "The file is not UTF-8 text: it was read as Windows-1252.";

// "Line 7 (location 12, 446.00625): not imported: ..." for one report.
std::string FormatCsvRowReport(const CsvRowReport& report);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CSV_CHANNELS_H_
