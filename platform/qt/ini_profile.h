// SPDX-License-Identifier: GPL-3.0-or-later
// The user's profile as an INI file with the manners of the classic WIN.INI:
// sections and keys match without regard to case, values are taken as they
// stand (backslashes included), and a write changes only the line of its key
// (or adds one), keeping every other line, comment and the order of the file.
#ifndef MEMTREL_PLATFORM_QT_INI_PROFILE_H_
#define MEMTREL_PLATFORM_QT_INI_PROFILE_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace memtrel::qt {

class IniProfile : public platform::Profile {
 public:
  // A missing file is an empty profile; it is created by the first write.
  explicit IniProfile(std::filesystem::path path);
  ~IniProfile() override;
  IniProfile(const IniProfile&) = delete;
  IniProfile& operator=(const IniProfile&) = delete;

  // $MEMTREL_PROFILE when set, else memtrel/memtrel.ini in the user's
  // configuration folder ($XDG_CONFIG_HOME, or ~/.config).
  static std::filesystem::path DefaultPath();

  // Reads the file as it is now: a change made to it by hand while the
  // program runs (a port pinned in [Ports], say) counts at the next read.
  std::optional<std::string> Get(std::string_view section,
                                 std::string_view key) const override;
  // Saves the file at once, through a temporary file renamed over it, so a
  // crash never leaves half a profile. False when it could not be written or
  // when the section, key or value would break the file's lines or hold a
  // NUL byte (which would cut the value short when read back).
  bool Write(std::string_view section, std::string_view key,
             std::string_view value) override;

  const std::filesystem::path& path() const { return path_; }

 private:
  class Store;
  // What identifies the file's version on disk.
  struct Stamp {
    bool exists = false;
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::filesystem::path& path);
  void Reload(const std::string& text) const;
  // Reads the file again when it changed since it was last read.
  void RefreshIfChanged() const;

  std::filesystem::path path_;
  std::unique_ptr<Store> store_;
  mutable Stamp stamp_;
};

// One line of an INI text: its content and what ends it ("\r\n", "\n", a
// lone "\r", a NUL byte, or nothing for an unterminated last line). The
// reader and the writer of the profile both split a text this way.
struct IniLine {
  std::string_view content;
  std::string_view ending;
};
std::vector<IniLine> SplitIniLines(std::string_view text);

// Replaces the value of key in section within an INI text (or adds the key,
// and the section when missing) and returns the new text. Every other line is
// kept byte for byte. Exposed for tests.
std::string SetIniValue(std::string_view text, std::string_view section,
                        std::string_view key, std::string_view value);

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_INI_PROFILE_H_
