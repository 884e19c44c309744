// SPDX-License-Identifier: GPL-3.0-or-later
// Merging memory channels from another radio data file, free of any dialog:
// loading the source (outside input: every table it describes is checked
// against the bytes loaded), the availability and selection filters, the room
// rules and the placing of the chosen channels into the document.
#ifndef MEMTREL_EDITING_MERGE_H_
#define MEMTREL_EDITING_MERGE_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/radio_document.h"
#include "editing/channel_editor.h"

namespace memtrel {

inline constexpr std::size_t kMergeKeyLimit = 30;
inline constexpr std::size_t kMergeKeyBoxLimit = 31;
inline constexpr std::size_t kMergeCommentMatchLimit = 80;

// A loaded merge source: the document-size bytes of the file and the table
// directory of its header, with the channel count clipped so that every
// table entry the merge reads lies inside the bytes.
struct MergeSource {
  std::vector<std::uint8_t> bytes;
  std::string model_text;
  int count = 0;  // source channels j = 1..count
  std::uint16_t summary_size = 0;
  std::uint16_t alpha_size = 0;
  std::uint16_t comment_size = 0;
  std::uint32_t summary_offset = 0;
  std::uint32_t alpha_offset = 0;
  std::uint32_t comment_offset = 0;
  // The source has exactly this program's FT-11 layout: its raw channel
  // records are copied as they are.
  bool verbatim = false;
};

enum class MergeLoadError {
  kNone,
  kCannotOpen,        // "Cannot open file:\n%s"
  kNotRadioDataFile,  // "Not a radio data file:\n%s"
  kOutOfMemory,       // "Out of Memory"
  kInvalidFormat,     // "Radio data file has invalid format"
};

// Loads a source from the bytes of a file (the file may be longer than the
// size its header gives; the rest is ignored).
MergeLoadError ParseMergeSource(std::span<const std::uint8_t> file,
                                MergeSource& source);
// Reads and loads the file at path; reads no more than its header's size.
MergeLoadError ReadMergeSourceFile(const std::string& path,
                                   MergeSource& source);
// The message for a load error, with the path where it names one.
std::string MergeLoadMessage(MergeLoadError error, std::string_view path);

// Locations of source channel j's table entries; nullptr for j outside
// 1..count.
const std::uint8_t* SourceSummaryRecord(const MergeSource& source, int j);
const std::uint8_t* SourceAlphaText(const MergeSource& source, int j);
const std::uint8_t* SourceComment(const MergeSource& source, int j);
// The comment text as the key search sees it (up to its terminator, the end
// of its entry or 80 characters).
std::string SourceCommentText(const MergeSource& source, int j);

// The filters of the dialog.
struct MergeFilter {
  std::string key;  // compared without regard to case
  bool use_key = false;
  bool ham_only = false;
};

bool IsSourceChannelAvailable(const MergeSource& source, int j,
                              const FrequencyRules& rules);
bool IsSourceChannelSelected(const MergeSource& source, int j,
                             const MergeFilter& filter,
                             const FrequencyRules& rules);
int CountAvailableChannels(const MergeSource& source,
                           const FrequencyRules& rules);
int CountSelectedChannels(const MergeSource& source, const MergeFilter& filter,
                          const FrequencyRules& rules);

// The number of unprogrammed channels from start on, up to the first
// programmed one; with_band_edges false stops before L1.
int CountFreeChannels(const RadioDocument& doc, int start,
                      bool with_band_edges);
// The first channel of the longest run of unprogrammed ordinary channels (the
// first of equal runs), or 1 when none is free.
int FindLargestFreeRun(const RadioDocument& doc);

// One merge as the dialog's OK or the command line asks for it.
struct MergeRequest {
  MergeFilter filter;
  int start_channel = 1;
  bool overwrite = false;
  FrequencyRules rules;
};

enum class MergeCheck {
  kOk,
  kIllegalStartChannel,  // start below 1 or not below the channel count
  kNothingSelected,
  kNoRoom,  // more selected channels than room from the start channel
};

// The message of a failed check ("" for kOk).
std::string_view MergeCheckMessage(MergeCheck check);

// The three checks of OK, in their order.
MergeCheck CheckMerge(const RadioDocument& doc, const MergeSource& source,
                      const MergeRequest& request);

// Writes the selected source channels into consecutive channels from the
// start channel on, with their alpha texts and comments; returns how many.
int PlaceMergedChannels(RadioDocument& doc, const MergeSource& source,
                        const MergeRequest& request);

struct MergeOutcome {
  MergeCheck check = MergeCheck::kOk;
  int placed = 0;
};

// The whole merge: the checks, then placing and refreshing the operating
// record. The document changes only when the check is kOk.
MergeOutcome MergeChannels(RadioDocument& doc, const MergeSource& source,
                           const MergeRequest& request);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_MERGE_H_
