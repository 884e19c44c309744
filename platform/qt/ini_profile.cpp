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

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) {
      return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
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

// Line breaks would split the entry; a NUL byte would end the value early
// when the file is read back, so a write that holds one is refused too.
// The text as the profile reads it; the file itself is kept as it is. The
// parser stops at a NUL byte, so a damaged file would hide every line after
// one, the lines the program writes included: a NUL is read as a blank. A
// line that opens a section name without closing it is no section header to
// the writer, yet the parser would file the keys after it under a garbled
// name: it is read as a comment. The text keeps its length, so a line's
// place is the same in both.
std::string ReadableText(std::string_view text) {
  std::string readable(text);
  std::replace(readable.begin(), readable.end(), '\0', ' ');
  // The parser also ends a line at a carriage return of its own, where the
  // writer sees one line: both read it as a blank.
  for (std::size_t i = 0; i < readable.size(); ++i) {
    if (readable[i] == '\r' &&
        (i + 1 == readable.size() || readable[i + 1] != '\n')) {
      readable[i] = ' ';
    }
  }
  for (std::size_t start = 0; start < readable.size();) {
    std::size_t end = readable.find('\n', start);
    if (end == std::string::npos) end = readable.size();
    const std::size_t first = readable.find_first_not_of(" \t\r", start);
    if (first < end && readable[first] == '[' &&
        readable.find(']', first) >= end) {
      readable[first] = ';';
    }
    start = end + 1;
  }
  return readable;
}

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

std::string SetIniValue(std::string_view original, std::string_view section,
                        std::string_view key, std::string_view value) {
  // Lines are judged as the reader sees them (a NUL byte read as a blank, see
  // Reload), and untouched lines are copied from the original exactly: both
  // texts have the same length, so a line's place is the same in each.
  const std::string readable = ReadableText(original);
  const std::string_view text = readable;
  auto original_line = [&](std::string_view line) {
    return original.substr(line.data() - text.data(), line.size());
  };
  // Lines with their own endings, so untouched lines are copied exactly.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  const std::string newline =
      text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  auto ending_of = [&](std::string_view line) -> std::string {
    if (line.ends_with("\r\n")) return "\r\n";
    if (line.ends_with("\n")) return "\n";
    return "";
  };

  // A UTF-8 mark before the first line is not part of it: the reader skips
  // it, and a first section header behind it is still that section.
  auto content = [&](std::size_t i) {
    std::string_view line = lines[i];
    if (i == 0 && line.starts_with(kUtf8Mark)) line.remove_prefix(3);
    return line;
  };

  bool in_section = false;
  std::optional<std::size_t> insert_after;  // last filled line of the section
  std::optional<std::size_t> first_section_end;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(content(i))) {
      if (in_section && !first_section_end) first_section_end = insert_after;
      in_section = EqualNoCase(*name, section);
      if (in_section && !insert_after) insert_after = i;
      continue;
    }
    if (!in_section) continue;
    auto name = KeyName(lines[i]);
    if (name && EqualNoCase(*name, key)) {
      // Keep the key as the file spells it.
      std::string replaced;
      replaced.append(original.substr(0, lines[i].data() - text.data()));
      std::string_view line = lines[i];
      std::size_t key_start = line.find_first_not_of(" \t");
      replaced.append(line.substr(0, key_start));
      replaced.append(*name);
      replaced.append("=");
      replaced.append(value);
      std::string ending = ending_of(line);
      replaced.append(ending.empty() && i + 1 < lines.size() ? newline
                                                             : ending);
      std::size_t rest = (line.data() - text.data()) + line.size();
      replaced.append(original.substr(rest));
      return replaced;
    }
    // New keys go after the last entry, not after a comment that introduces
    // the next section.
    if (!first_section_end && !Trim(lines[i]).empty() && !IsComment(lines[i]))
      insert_after = i;
  }
  if (in_section && !first_section_end) first_section_end = insert_after;

  std::string entry = std::string(key) + "=" + std::string(value);
  std::string result;
  if (first_section_end) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      result.append(original_line(lines[i]));
      if (i == *first_section_end) {
        if (ending_of(lines[i]).empty()) result.append(newline);
        result.append(entry).append(newline);
      }
    }
    return result;
  }
  result.assign(original);
  if (!result.empty()) {
    if (!result.ends_with('\n')) result.append(newline);
    result.append(newline);
  }
  result.append("[").append(section).append("]").append(newline);
  result.append(entry).append(newline);
  return result;
}

IniProfile::IniProfile(fs::path path)
    : path_(std::move(path)), store_(std::make_unique<Store>()) {
  Reload(ReadFile(path_).value_or(std::string()));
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

void IniProfile::Reload(const std::string& text) {
  store_->ini.Reset();
  const std::string readable = ReadableText(text);
  store_->ini.LoadData(readable.data(), readable.size());
}

std::optional<std::string> IniProfile::Get(std::string_view section,
                                           std::string_view key) const {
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
  Reload(updated);
  return true;
}

}  // namespace memtrel::qt
