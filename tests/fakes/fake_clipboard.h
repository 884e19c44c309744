// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard in memory: what the program put there, and what a test puts
// there for the program to take.
#ifndef MEMTREL_TESTS_FAKES_FAKE_CLIPBOARD_H_
#define MEMTREL_TESTS_FAKES_FAKE_CLIPBOARD_H_

#include <string>
#include <string_view>

#include "platform/clipboard.h"

namespace memtrel::fakes {

class FakeClipboard : public platform::Clipboard {
 public:
  void SetText(std::string_view text) override {
    clipboard_text = text;
    clipboard_csv = false;
  }
  void SetCsvText(std::string_view text) override {
    clipboard_text = text;
    clipboard_csv = true;
  }
  std::string GetText() const override { return clipboard_text; }

  std::string clipboard_text;
  bool clipboard_csv = false;  // the last text was offered as CSV too
};

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_FAKE_CLIPBOARD_H_
