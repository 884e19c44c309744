// SPDX-License-Identifier: GPL-3.0-or-later
// An in-memory profile with the matching rules of the real one: sections and
// keys without regard to case.
#ifndef MEMTREL_TESTS_FAKES_FAKE_PROFILE_H_
#define MEMTREL_TESTS_FAKES_FAKE_PROFILE_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile.h"

namespace memtrel::fakes {

class FakeProfile : public platform::Profile {
 public:
  struct WriteCall {
    std::string section, key, value;
  };
  std::optional<std::string> Get(std::string_view section,
                                 std::string_view key) const override;
  bool Write(std::string_view section, std::string_view key,
             std::string_view value) override;
  // Sets a value without recording a write.
  void Set(std::string_view section, std::string_view key,
           std::string_view value);

  std::vector<WriteCall> writes;
  bool fail_writes = false;

 private:
  static std::string Fold(std::string_view text);
  std::map<std::string, std::string> values_;  // "section\nkey", folded
};

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_FAKE_PROFILE_H_
