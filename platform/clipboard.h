// SPDX-License-Identifier: GPL-3.0-or-later
// The system clipboard as the program's logic sees it: text in, text out.
#ifndef MEMTREL_PLATFORM_CLIPBOARD_H_
#define MEMTREL_PLATFORM_CLIPBOARD_H_

#include <string>
#include <string_view>

namespace memtrel::platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts UTF-8 text on the clipboard as plain text, replacing what was there.
  virtual void SetText(std::string_view text) = 0;
  // The same, offered as CSV too (text/csv), so that a spreadsheet that asks
  // for CSV gets the rows as columns.
  virtual void SetCsvText(std::string_view text) { SetText(text); }
  // The clipboard's plain text in UTF-8, or its CSV when it holds no plain
  // text; "" when it holds neither.
  virtual std::string GetText() const = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_CLIPBOARD_H_
