// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh folder per test under the system's temporary directory, removed
// afterwards, for the tests that write real files.
#ifndef MEMTREL_TESTS_FAKES_SCRATCH_FOLDER_H_
#define MEMTREL_TESTS_FAKES_SCRATCH_FOLDER_H_

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace memtrel::fakes {

// A fresh folder per test, removed afterwards (made writable again first, in
// case the test took the write permission away).
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "memtrel-test-XXXXXX")
            .string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const {
    return (path_ / name).string();
  }
  // Names in the folder, to see that no temporary file was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_SCRATCH_FOLDER_H_
