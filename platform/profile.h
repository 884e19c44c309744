// SPDX-License-Identifier: GPL-3.0-or-later
// The user's profile: string values by section and key, with the semantics of
// the classic INI profile (sections and keys match without regard to case,
// values are taken literally, writing keeps every other line of the file).
#ifndef MEMTREL_PLATFORM_PROFILE_H_
#define MEMTREL_PLATFORM_PROFILE_H_

#include <optional>
#include <string>
#include <string_view>

namespace memtrel::platform {

class Profile {
 public:
  virtual ~Profile() = default;
  // The value, or nothing when the key is missing.
  virtual std::optional<std::string> Get(std::string_view section,
                                         std::string_view key) const = 0;
  // Returns false when the profile could not be written.
  virtual bool Write(std::string_view section, std::string_view key,
                     std::string_view value) = 0;

  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback) const {
    auto value = Get(section, key);
    return value ? *value : std::string(fallback);
  }
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_PROFILE_H_
