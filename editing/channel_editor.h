// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the channel editor, free of any dialog: the frequency test, the
// values the editor shows for a record, and OK, which turns those values back
// into the record and says whether anything changed and which message to show.
// The dialog (channel_editor_dialog.h) and the command line both use them.
#ifndef MEMTREL_EDITING_CHANNEL_EDITOR_H_
#define MEMTREL_EDITING_CHANNEL_EDITOR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/channels.h"
#include "document/radio_document.h"
#include "document/text.h"

namespace memtrel {

// What the editor edits: p >= 1 memory channel p, 0 the call channel, -1 VFO
// A, -2 VFO B.
inline constexpr int kEditCallChannel = 0;
inline constexpr int kEditVfoA = -1;
inline constexpr int kEditVfoB = -2;

// Editor results: the dialog's end values.
inline constexpr int kEditCancelled = -1;
inline constexpr int kEditUnchanged = 0;
inline constexpr int kEditChanged = 1;

// Field sizes of the editor's boxes.
inline constexpr int kFrequencyTextLimit = 10;
inline constexpr int kAlphaTextLimit = 6;
inline constexpr int kCommentTextLimit = 31;
// Offsets above this many kHz are beyond the radios; the editor warns.
inline constexpr std::int32_t kMaxSupportedOffsetKhz = 9950;

inline constexpr std::string_view kInvalidReceiveText =
    "A valid receive frequency is required";
inline constexpr std::string_view kLargeOffsetText =
    "Warning: Transmit offset greater than 9.95 Mhz is not supported by the "
    "FT-11/41.";

// Which band a frequency must lie in.
struct FrequencyRules {
  RadioModel model = RadioModel::kFt11;
  bool allow_any_frequency = false;
};

// What a frequency box holds, read the one way every face reads it.
enum class FrequencyEntryKind {
  kEmpty,       // nothing but blanks: an emptied receive box clears a channel
  kFrequency,   // a frequency the reader reads whole (khz; maybe 0)
  kUnreadable,  // anything else: refused, never read as a part of it
};
struct FrequencyEntry {
  FrequencyEntryKind kind = FrequencyEntryKind::kEmpty;
  std::int32_t khz = 0;
};

// Reads the text of a frequency box ("146.52", "146,52", "146520k", "147.3
// MHz"): a comma counts as the decimal point, and the text must be read
// whole by ParseWholeFrequency ("146.5231e3", "abc" and "146.0125" are
// unreadable). Every face (the editors of the window and the page, `memtrel
// edit`) decides what its user typed through this one function.
FrequencyEntry ReadFrequencyEntry(std::string_view text);

// The kHz of a frequency box's text; 0 when it holds none or no readable one.
std::int32_t FrequencyEntryKhz(std::string_view text);

// A frequency in kHz passes when it lies in 60.000..999.995 MHz and, unless
// any frequency is allowed, in the model's receive band (bounds included).
bool PassesFrequencyTest(std::int32_t khz, const FrequencyRules& rules);

// FormatFrequency of a kHz value, or "" for 0.
std::string FormatFrequencyOrEmpty(std::int32_t khz);

// The worked-out transmit frequency for an offset kind: rx -/+ the repeater
// offset, typed_tx for a separate transmit frequency, rx for simplex; rx
// again when the result lies outside 0..999999 kHz.
std::int32_t WorkOutTransmit(std::int32_t rx, std::int32_t typed_tx,
                             OffsetKind kind, std::int32_t offset_khz);

// A tone of the CtcssToneTable in Hz as the editor's tone list shows it
// ("88.5"); "" for an index outside the table.
std::string FormatToneHz(int index);
// The tone index of a text in Hz ("88.5", also "88.50" or "100"), or -1 when
// the text is no number of at most one significant decimal or names no tone
// of the table.
int FindToneByHzText(std::string_view text);

// The editor's controls as plain values.
struct EditorValues {
  std::string receive{};   // receive frequency text
  std::string transmit{};  // transmit frequency text
  int tone_index = -1;     // 0..38, or -1 for no selection
  bool encode = false;
  bool decode = false;
  OffsetKind offset = OffsetKind::kSimplex;
  PageMode page = PageMode::kNone;
  // Memory channels only.
  bool skip = false;
  bool mask = false;
  std::string alpha{};
  std::string comment{};

  bool operator==(const EditorValues&) const = default;
};

// Whether p names a record the editor can open in doc.
bool IsEditableTarget(const RadioDocument& doc, int p);
bool IsMemoryTarget(int p);

// The record p edits, or nullptr when there is none.
std::uint8_t* EditTargetRecord(RadioDocument& doc, int p);

// "Edit Memory Channel L1", "Edit VFO A", "Edit VFO B", "Edit Call Channel".
std::string EditorCaption(const RadioDocument& doc, int p);

// The values the editor opens with; nothing when p names no record. An
// unprogrammed memory channel opens empty with last_tone_index preselected.
std::optional<EditorValues> ReadEditorValues(const RadioDocument& doc, int p,
                                             int last_tone_index);

// What OK did.
struct EditorOutcome {
  // kEditUnchanged or kEditChanged when the editor may close; kEditCancelled
  // when the receive frequency was refused: unreadable, or outside the band
  // (the editor stays open and shows kInvalidReceiveText; nothing was
  // changed).
  int result = kEditUnchanged;
  bool refused = false;
  // The transmit offset exceeds 9.95 MHz: show kLargeOffsetText (the record
  // is stored all the same).
  bool offset_warning = false;
  // The tone index of the new record, which LastToneIndex takes on a change;
  // -1 when no record was written (an emptied receive box cleared the
  // channel, or the frequency was refused).
  int tone_index = -1;
};

// An unprogrammed channel opens with an empty receive box, and OK with an
// empty receive box clears the channel: whatever else was
// changed from the opened values is lost. True when values, changed from
// opened, would be lost so; the editor's user sees the empty box, a caller
// without one is to refuse them with kInvalidReceiveText.
bool EditorChangesLost(const EditorValues& opened, const EditorValues& values);

// OK of the editor: checks the receive frequency, rebuilds the record p from
// values and stores the alpha text and comment of a memory channel.
EditorOutcome ApplyEditorValues(RadioDocument& doc, int p,
                                const EditorValues& values,
                                const FrequencyRules& rules);

// The changes asked of one record without the editor's boxes (memtrel
// edit): what is not given keeps the value the editor opens with.
struct RecordChanges {
  std::optional<std::string> receive;
  std::optional<std::string> transmit;  // a separate transmit frequency
  std::optional<OffsetKind> offset;
  std::optional<int> tone_index;
  std::optional<bool> encode;
  std::optional<bool> decode;
  std::optional<PageMode> page;
  // Memory channels only.
  std::optional<bool> skip;
  std::optional<bool> mask;
  std::optional<std::string> alpha;
  std::optional<std::string> comment;
  bool clear = false;  // empties the memory channel; takes no other change
};

enum class RecordEditRefusal {
  kNone,
  // The alpha text or the comment holds a character Windows-1252 cannot
  // hold (RecordEditOutcome::why tells which).
  kAlphaNotWindows1252,
  kCommentNotWindows1252,
  // kInvalidReceiveText: the receive frequency lies outside the band, reads
  // as zero, or an empty channel was changed without one.
  kInvalidReceive,
  // The separate transmit frequency is not valid for the model.
  kInvalidTransmit,
  // The comment does not fit its kCommentTextLimit places.
  kCommentTooLong,
  // kChannelOneRequiredText: the channel list keeps channel 1 programmed.
  kChannelOneRequired,
};

struct RecordEditOutcome {
  RecordEditRefusal refusal = RecordEditRefusal::kNone;
  std::string why;              // the Windows-1252 refusals' reason
  bool offset_warning = false;  // show kLargeOffsetText; the edit stands
};

// The editor's OK for a caller that cannot show its user the boxes: the
// changes are laid over the values the editor opens p with and applied as
// ApplyEditorValues applies them. What the editor would do before its
// user's eyes, unseen here, is refused instead: a receive text that reads as
// zero (OK reads it as an emptied box and clears the channel; clear does
// that), a transmit frequency the editor would replace by the receive
// frequency, a comment cut to fit, and, for a memory channel, a channel 1
// left empty. doc is left as it was on a refusal.
RecordEditOutcome EditRecord(RadioDocument& doc, int p,
                             const RecordChanges& changes,
                             const FrequencyRules& rules);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_CHANNEL_EDITOR_H_
