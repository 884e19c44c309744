// SPDX-License-Identifier: GPL-3.0-or-later
// Repeaters from an open repeater directory (a JSON array of repeaters, as
// the Amateur Repeater Directory publishes it) into free memory channels,
// free of any dialog: reading the directory (outside input, refused with a
// message when it is no such array), reading a location (a Maidenhead
// locator or "LATITUDE,LONGITUDE"), ranking the repeaters near it and placing
// the ones the radio can hold, built as the channel editor builds a channel.
// Every face (the window's dialog, `memtrel repeaters`, the page) calls
// AddRepeaters, and shows its report lines and summary.
#ifndef MEMTREL_EDITING_REPEATERS_H_
#define MEMTREL_EDITING_REPEATERS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/radio_document.h"
#include "editing/channel_editor.h"

namespace memtrel {

// A directory file above this size is refused before it is read: the whole
// published list is a few megabytes.
inline constexpr std::size_t kMaxRepeaterDirectoryBytes = 32u << 20;
// Objects and arrays nested deeper than this are refused (a repeater is an
// object inside the list: depth 2).
inline constexpr int kMaxRepeaterNesting = 16;
// The call sign and city are kept to this many characters.
inline constexpr std::size_t kRepeaterCallLimit = 16;
inline constexpr std::size_t kRepeaterCityLimit = 40;

inline constexpr double kEarthRadiusKm = 6371.0088;
inline constexpr double kDefaultRepeaterDistanceKm = 50.0;

// One repeater of the directory, with what the program reads of it. A field
// the entry lacks (or gives as null) is empty.
struct RepeaterEntry {
  std::optional<double> output_mhz;
  std::optional<double> input_mhz;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> ctcss_tx;
  std::optional<double> ctcss_rx;
  std::optional<bool> operational;
  std::optional<bool> open;
  std::optional<bool> cross_tone;
  std::string tone_mode;  // "Tone", "TSQL", "DTCS", "Cross" or ""
  std::string call;       // control characters replaced by spaces
  std::string city;
};

struct RepeaterDirectory {
  std::vector<RepeaterEntry> entries;
};

// Reads a directory from its text. On a refusal (not JSON, with the line and
// column; not an array; an entry that is no object; a field of the wrong
// type; too deep; too large; empty) returns the message and leaves directory
// empty.
std::optional<std::string> ParseRepeaterDirectory(std::string_view text,
                                                  RepeaterDirectory& directory);
// Reads the file at path (a regular file, at most kMaxRepeaterDirectoryBytes)
// and parses it; the message names the file where the file itself failed.
std::optional<std::string> ReadRepeaterDirectoryFile(
    const std::string& path, RepeaterDirectory& directory);

struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
};

// A Maidenhead locator of 4, 6 or 8 characters (the centre of its square:
// "FN34", "FN34lp", "FN34lp52"; letters in any case) or "LATITUDE,LONGITUDE"
// in decimal degrees ("41.82,-71.41"); nothing for anything else.
std::optional<GeoPoint> ParseLocation(std::string_view text);
// The message for a location ParseLocation refused.
std::string UnknownLocationMessage(std::string_view text);

// A distance as typed into a box ("50", "12.5", spaces around it allowed),
// in kilometres from 0 to kMaxRepeaterDistanceKm; nothing for anything else.
inline constexpr double kMaxRepeaterDistanceKm = 20040;
std::optional<double> ParseDistanceKm(std::string_view text);
inline constexpr std::string_view kRepeaterDistanceMessage =
    "The distance must be between 0 and 20040 km";

// The great-circle distance on a sphere of kEarthRadiusKm (haversine).
double GreatCircleKm(GeoPoint a, GeoPoint b);

// Why a candidate was not taken.
enum class RepeaterRefusal {
  kNone,            // taken
  kNotOperational,  // "not operational"
  kClosed,          // "closed"
  kNotWholeKhz,     // "not on a whole kHz"
  kOutOfBand,       // "out of band"
  kInputOutOfBand,  // "input out of band"
  kDcs,             // "DCS: this radio has CTCSS only"
  kCrossTone,       // "cross tone"
  kUnknownTone,     // "tone 146.3 Hz is not one of this radio's tones"
  kAlreadyIn,       // "already in channel 12"
  kNoRoom,          // "no room"
  kLeftOut,         // "left out": unticked in the window's preview
};

// One repeater within the distance, as the report shows it.
struct RepeaterCandidate {
  std::size_t entry = 0;  // index in RepeaterDirectory::entries
  double distance_km = 0;
  std::string call;
  std::string city;
  std::string output;  // "146.940" (MHz), "446.00625"
  std::string offset;  // "simplex", "+0.600", "-5.000", "+1.600" (MHz)
  std::string tone;    // uplink tone "100.0" (Hz), "DCS", "cross" or "none"
  RepeaterRefusal refusal = RepeaterRefusal::kNone;
  std::string reason;  // the refusal's words; "" when taken
  int channel = 0;     // the channel it went to (or would go to); 0 if none
  std::string channel_label;  // "12"; "" when not taken
  // Passes every rule about the repeater itself (1 to 6): the window offers
  // a tick for it.
  bool takeable = false;
};

// One run as a face asks for it.
struct RepeaterRequest {
  std::string location;  // as typed: see ParseLocation
  double within_km = kDefaultRepeaterDistanceKm;
  int max_channels = 0;  // 0: as many as there is room for
  int first_channel = 1;
  bool overwrite = false;
  bool include_closed = false;
  bool decode = false;  // RX decode on for "TSQL" repeaters
  RadioModel model = RadioModel::kFt11;
  // Entries (indices into the directory) not to take: the window's unticked
  // rows. They are reported kLeftOut.
  std::vector<std::size_t> left_out;
};

struct RepeaterOutcome {
  // A refused request (an unknown location, a distance or first channel out
  // of range): its message; nothing was looked at and nothing changed.
  std::string error;
  std::vector<RepeaterCandidate> candidates;  // nearest first
  int added = 0;
  std::string summary;  // one line
};

// The whole run: the candidates within the distance, nearest first (ties by
// output frequency, then call sign), each refused for the first rule it
// breaks or written into the next free ordinary channel from the first
// channel on (every ordinary channel with overwrite; never a band-edge
// channel). doc changes only when a channel was added.
RepeaterOutcome AddRepeaters(RadioDocument& doc,
                             const RepeaterDirectory& directory,
                             const RepeaterRequest& request);

// One report line of a candidate: "  3.2 km  W1AW    Newington  146.940
// -0.600  100.0  channel 12" or "... not taken: closed".
std::string RepeaterReportLine(const RepeaterCandidate& candidate);

}  // namespace memtrel

#endif  // MEMTREL_EDITING_REPEATERS_H_
