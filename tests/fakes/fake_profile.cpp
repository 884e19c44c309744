// SPDX-License-Identifier: GPL-3.0-or-later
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
  // Section and key are joined by a newline, a character Write never lets into either. So two
  // different pairs written through Write never share a map key.
  auto it = values_.find(Fold(section) + "\n" + Fold(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

namespace {

bool HasLineBreak(std::string_view text) {
  // The view is built with an explicit length of three so that it includes the NUL byte. A view
  // built from the literal alone would stop before the NUL.
  return text.find_first_of(std::string_view("\r\n\0", 3)) !=
         std::string_view::npos;
}

}  // namespace

bool FakeProfile::Write(std::string_view section, std::string_view key,
                        std::string_view value) {
  if (fail_writes) return false;
  // Refused as the INI file refuses what would break its lines.
  if (section.empty() || key.empty() || HasLineBreak(section) ||
      HasLineBreak(key) || HasLineBreak(value) ||
      section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key.front() == ' ' ||
      key.back() == ' ' || key.front() == '\t' || key.back() == '\t') {
    return false;
  }
  // Only accepted writes are recorded, and each recorded write also updates the values Get
  // returns.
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
