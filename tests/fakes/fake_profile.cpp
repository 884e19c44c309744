#include "tests/fakes/fake_profile.h"

#include <cctype>

namespace memtrel::fakes {

std::string FakeProfile::Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

std::optional<std::string> FakeProfile::Get(std::string_view section,
                                            std::string_view key) const {
  auto it = values_.find(Fold(section) + "\n" + Fold(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool FakeProfile::Write(std::string_view section, std::string_view key,
                        std::string_view value) {
  if (fail_writes) return false;
  writes.push_back(
      {std::string(section), std::string(key), std::string(value)});
  Set(section, key, value);
  return true;
}

void FakeProfile::Set(std::string_view section, std::string_view key,
                      std::string_view value) {
  values_[Fold(section) + "\n" + Fold(key)] = std::string(value);
}

}  // namespace memtrel::fakes
