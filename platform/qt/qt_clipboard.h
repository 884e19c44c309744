// SPDX-License-Identifier: GPL-3.0-or-later
// The system clipboard through Qt (needs a QGuiApplication).
#ifndef MEMTREL_PLATFORM_QT_QT_CLIPBOARD_H_
#define MEMTREL_PLATFORM_QT_QT_CLIPBOARD_H_

#include <string>
#include <string_view>

#include "platform/clipboard.h"

namespace memtrel::qt {

class QtClipboard : public platform::Clipboard {
 public:
  void SetText(std::string_view text) override;
  // Plain text and text/csv with the same bytes.
  void SetCsvText(std::string_view text) override;
  std::string GetText() const override;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_CLIPBOARD_H_
