// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/ini_profile.h"

// The system's SimpleIni is built for plain char strings; its converters for
// wide strings are not needed and not shipped.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "document/text.h"
#include "platform/file_save.h"

namespace memtrel::qt {

namespace fs = std::filesystem;

// CSimpleIniA compares sections and keys without regard to case.
class IniProfile::Store {
 public:
  // Not UTF-8 checked (values are bytes), duplicate keys kept so that the
  // first one wins as in WIN.INI, no multi-line values.
  CSimpleIniA ini{false, true, false};
};

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

bool IsComment(std::string_view line) {
  line = Trim(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The key of a "key=value" line, or nothing.
std::optional<std::string_view> KeyName(std::string_view line) {
  if (IsComment(line) || SectionName(line)) return std::nullopt;
  auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, equals));
}

// What ends a line of the profile, for reading and writing alike.
bool HasLineBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) !=
         std::string_view::npos;
}

// The file's text, empty when there is no file; nothing when the file is
// there but cannot be read, so that a write never replaces what it could not
// read.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code error;
    if (!fs::exists(path, error) && !error) return std::string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

// Saves text as the profile, creating its folder the first time.
bool ReplaceFile(const fs::path& path, const std::string& text) {
  std::error_code error;
  // A link is followed by the save itself; only a plain path's folder is
  // made here (~/.config/memtrel on the first write).
  if (!fs::is_symlink(path, error) && path.has_parent_path()) {
    fs::create_directories(path.parent_path(), error);
    if (error) return false;
  }
  return platform::SaveFile(path.string(), text) ==
         platform::SaveResult::kSaved;
}

}  // namespace

std::vector<IniLine> SplitIniLines(std::string_view text) {
  std::vector<IniLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end =
        text.find_first_of(std::string_view("\r\n\0", 3), start);
    if (end == std::string_view::npos) {
      lines.push_back({text.substr(start), {}});
      break;
    }
    const std::size_t ending_size =
        text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2
                                                                            : 1;
    lines.push_back(
        {text.substr(start, end - start), text.substr(end, ending_size)});
    start = end + ending_size;
  }
  return lines;
}

std::string SetIniValue(std::string_view text, std::string_view section,
                        std::string_view key, std::string_view value) {
  const std::vector<IniLine> lines = SplitIniLines(text);
  // New lines end the way the file's lines do.
  std::string newline = "\n";
  for (const IniLine& line : lines) {
    if (!line.ending.empty() && line.ending != std::string_view("\0", 1)) {
      newline = line.ending;
      break;
    }
  }

  // A UTF-8 mark before the first line is not part of it: the reader skips
  // it, and a first section header behind it is still that section.
  auto content = [&](std::size_t i) {
    std::string_view line = lines[i].content;
    if (i == 0 && line.starts_with(kUtf8Mark)) line.remove_prefix(3);
    return line;
  };
  auto offset_of = [&](std::string_view part) {
    return static_cast<std::size_t>(part.data() - text.data());
  };

  bool in_section = false;
  std::optional<std::size_t> insert_after;  // last filled line of the section
  std::optional<std::size_t> first_section_end;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(content(i))) {
      if (in_section && !first_section_end) first_section_end = insert_after;
      in_section = EqualsIgnoringAsciiCase(*name, section);
      if (in_section && !insert_after) insert_after = i;
      continue;
    }
    if (!in_section) continue;
    const std::string_view line = lines[i].content;
    auto name = KeyName(line);
    if (name && EqualsIgnoringAsciiCase(*name, key)) {
      // Keep the key as the file spells it, and the line's own ending.
      std::string replaced(text.substr(0, offset_of(line)));
      const std::size_t key_start = line.find_first_not_of(" \t");
      replaced.append(line.substr(0, key_start));
      replaced.append(*name);
      replaced.append("=");
      replaced.append(value);
      replaced.append(text.substr(offset_of(line) + line.size()));
      return replaced;
    }
    // New keys go after the last entry, not after a comment that introduces
    // the next section.
    if (!first_section_end && !Trim(line).empty() && !IsComment(line))
      insert_after = i;
  }
  if (in_section && !first_section_end) first_section_end = insert_after;

  const std::string entry = std::string(key) + "=" + std::string(value);
  if (first_section_end) {
    const IniLine& after = lines[*first_section_end];
    const std::size_t at =
        offset_of(after.content) + after.content.size() + after.ending.size();
    std::string result(text.substr(0, at));
    if (after.ending.empty()) result.append(newline);
    result.append(entry).append(newline);
    result.append(text.substr(at));
    return result;
  }
  std::string result(text);
  if (!result.empty()) {
    if (lines.back().ending.empty()) result.append(newline);
    result.append(newline);
  }
  result.append("[").append(section).append("]").append(newline);
  result.append(entry).append(newline);
  return result;
}

IniProfile::IniProfile(fs::path path)
    : path_(std::move(path)), store_(std::make_unique<Store>()) {
  stamp_ = StampOf(path_);
  Reload(ReadFile(path_).value_or(std::string()));
}

IniProfile::Stamp IniProfile::StampOf(const fs::path& path) {
  std::error_code error;
  Stamp stamp;
  stamp.time = fs::last_write_time(path, error);
  if (error) return {};
  stamp.size = fs::file_size(path, error);
  if (error) return {};
  stamp.exists = true;
  return stamp;
}

void IniProfile::RefreshIfChanged() const {
  const Stamp now = StampOf(path_);
  if (now == stamp_) return;
  // A file that cannot be read just now keeps what was read before.
  const std::optional<std::string> text = ReadFile(path_);
  if (!text) return;
  stamp_ = now;
  Reload(*text);
}

IniProfile::~IniProfile() = default;

fs::path IniProfile::DefaultPath() {
  if (const char* named = std::getenv("MEMTREL_PROFILE"); named && *named)
    return fs::path(named);
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME");
      xdg && *xdg && fs::path(xdg).is_absolute()) {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    config = fs::path(home) / ".config";
  } else {
    config = ".config";
  }
  return config / "memtrel" / "memtrel.ini";
}

void IniProfile::Reload(const std::string& text) const {
  // The reader gets the lines as the writer sees them, one per "\n": a NUL
  // would otherwise end its text early, and the writer must find a key on
  // exactly the line the reader took it from.
  std::string lines;
  lines.reserve(text.size());
  for (const IniLine& line : SplitIniLines(text)) {
    // A line that opens a section name without closing it is no section
    // header to the writer; the parser would file the keys after it under a
    // garbled name, so it reads it as a comment.
    const std::size_t first = line.content.find_first_not_of(" \t");
    if (first != std::string_view::npos && line.content[first] == '[' &&
        line.content.find(']', first) == std::string_view::npos) {
      lines.append(";");
    }
    lines.append(line.content).append("\n");
  }
  store_->ini.Reset();
  store_->ini.LoadData(lines.data(), lines.size());
}

std::optional<std::string> IniProfile::Get(std::string_view section,
                                           std::string_view key) const {
  RefreshIfChanged();
  const char* value = store_->ini.GetValue(std::string(section).c_str(),
                                           std::string(key).c_str(), nullptr);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool IniProfile::Write(std::string_view section, std::string_view key,
                       std::string_view value) {
  if (section.empty() || key.empty() || HasLineBreak(section) ||
      HasLineBreak(key) || HasLineBreak(value) ||
      section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || Trim(key) != key) {
    return false;
  }
  // Start from the file as it is now, so edits made meanwhile by hand survive.
  const std::optional<std::string> text = ReadFile(path_);
  if (!text) return false;
  std::string updated = SetIniValue(*text, section, key, value);
  if (!ReplaceFile(path_, updated)) return false;
  stamp_ = StampOf(path_);
  Reload(updated);
  return true;
}

}  // namespace memtrel::qt
