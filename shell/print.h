// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the memory list from the window: the progress dialog
// "DlgPrinting" and the File menu commands Print and Print Preview. The text
// and the page loop are the core's (editing/memory_list.h).
#ifndef MEMTREL_SHELL_PRINT_H_
#define MEMTREL_SHELL_PRINT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/radio_document.h"
#include "editing/memory_list.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/printer.h"
#include "state/app.h"

namespace memtrel {

// BuildMemoryListText: MakeMemoryListText for the application's document;
// shows "Out of memory" and gives nothing when the text could not be built.
std::optional<PrintText> BuildMemoryListText(App& app);

// Control ids of "DlgPrinting".
enum PrintingControl {
  kPrintingFile = 101,
  kPrintingPage = 102,
  kPrintingCopy = 103,
};

inline constexpr platform::ControlSpec kPrintingControls[] = {
    {kPrintingFile, platform::ControlKind::kLabel, "Printing", ""},
    {kPrintingPage, platform::ControlKind::kLabel, "Page 1", ""},
    {kPrintingCopy, platform::ControlKind::kLabel, "", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
};
inline constexpr platform::DialogSpec kPrintingDialog{"DlgPrinting",
                                                      kPrintingControls};

// The modeless progress dialog of a print: shows the file, the page and the
// copy; Cancel (and any other command) sets the abort flag. Closing from the
// title bar is ignored, as its Close item is greyed.
class DlgProcPrinting : public platform::DialogProcedure {
 public:
  DlgProcPrinting(std::string document_name, bool& aborted)
      : document_name_(std::move(document_name)), aborted_(aborted) {}

  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;
  void OnClose(platform::Dialog& dialog) override;

 private:
  std::string document_name_;
  bool& aborted_;
};

// File > Print: builds the text, asks for the printer and the copies, and
// prints with the progress dialog while the main window is disabled.
void PrintMemoryList(App& app);

// File > Print Preview: shows the pages as they will print.
void PrintPreviewMemoryList(App& app);

}  // namespace memtrel

#endif  // MEMTREL_SHELL_PRINT_H_
