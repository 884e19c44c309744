// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the print dialog's choice, one print job on a printer or into a
// PDF file, and the service that opens them. Text is drawn in the device's
// fixed-pitch font at device positions, so fixed columns line up.
#ifndef MEMTREL_PLATFORM_PRINTER_H_
#define MEMTREL_PLATFORM_PRINTER_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace memtrel::platform {

// The rest of what a print dialog set up (paper, orientation, two-sided,
// colour, margins), kept by the platform that showed the dialog for the job it
// opens on the same choice.
class PrintSetup {
 public:
  virtual ~PrintSetup() = default;
};

// What the print dialog gave: the printer (or a PDF file) and the copies.
struct PrintChoice {
  std::string printer_name{};  // empty: the system's default printer
  std::string pdf_path{};      // not empty: print into this PDF file instead
  int copies = 1;
  // Empty: the printer's own defaults.
  std::shared_ptr<PrintSetup> setup{};
};

// One print job. Every call after Abandon does nothing and reports failure.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // Called while the job runs (between lines) to keep the program answering;
  // the job is abandoned as soon as it returns false. False when it cannot
  // be installed.
  virtual bool SetAbortCheck(std::function<bool()> keep_going) = 0;
  virtual bool StartDocument(std::string_view document_name) = 0;
  virtual bool EndDocument() = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  // Draws a line of text with its top left corner at (x, y) device units,
  // counted from the top left of the printable area.
  virtual void DrawText(int x, int y, std::string_view text) = 0;
  // Device units per inch across and down.
  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;
  // The printable height in device units.
  virtual int PrintableHeight() const = 0;
  // The font's height plus its external leading; 0 when it cannot be read.
  virtual int LineHeight() const = 0;
  // Drops the job: nothing more is output.
  virtual void Abandon() = 0;
};

// The printing service: the print dialog, print jobs and the preview.
class Printing {
 public:
  virtual ~Printing() = default;
  // The print dialog (printer and number of copies, starting at copies);
  // nothing when cancelled or failed.
  virtual std::optional<PrintChoice> PrintDialog(Window* owner, int copies) = 0;
  // Opens a print job on the chosen printer or PDF file; nullptr when the
  // printer cannot be used.
  virtual std::unique_ptr<PrintJob> OpenPrintJob(const PrintChoice& choice) = 0;
  // Shows the pages render draws, exactly as they will print, in a preview
  // window from which the user can print them; render runs once per showing
  // and once per print started from the preview, each time on a fresh job.
  virtual void PrintPreview(Window* owner, std::string_view title,
                            const std::function<void(PrintJob&)>& render) = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_PRINTER_H_
