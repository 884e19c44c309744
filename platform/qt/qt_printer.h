// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on Qt: the print dialog, a print job on a QPrinter (a printer or a
// PDF file) and the print preview. The preview draws through the very same
// job class as real printing, so it shows exactly the printed pages.
#ifndef MEMTREL_PLATFORM_QT_QT_PRINTER_H_
#define MEMTREL_PLATFORM_QT_QT_PRINTER_H_

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/printer.h"

class QWidget;

namespace memtrel::qt {

// The printer as the print dialog set it up: the job prints on it, so that
// the paper, orientation and other choices made there apply.
class QtPrintSetup : public platform::PrintSetup {
 public:
  QtPrintSetup() : printer(QPrinter::HighResolution) {}
  QPrinter printer;
};

// One print job drawing on a QPrinter in the system's fixed-pitch font.
class QtPrintJob : public platform::PrintJob {
 public:
  // The font size of the printed text.
  static constexpr int kPointSize = 10;

  // A job on the printer the print dialog set up, when the choice carries
  // one; otherwise on the chosen printer, or into the PDF file when the
  // choice names one. Always one copy (the print loop prints every copy
  // itself). nullptr when the printer cannot be used.
  static std::unique_ptr<QtPrintJob> Open(const platform::PrintChoice& choice);
  // A job on a printer owned by someone else (the preview's).
  explicit QtPrintJob(QPrinter* printer);
  ~QtPrintJob() override;
  QtPrintJob(const QtPrintJob&) = delete;
  QtPrintJob& operator=(const QtPrintJob&) = delete;

  // platform::PrintJob
  bool SetAbortCheck(std::function<bool()> keep_going) override;
  bool StartDocument(std::string_view document_name) override;
  bool EndDocument() override;
  bool StartPage() override;
  bool EndPage() override;
  void DrawText(int x, int y, std::string_view text) override;
  int PixelsPerInchX() const override;
  int PixelsPerInchY() const override;
  int PrintableHeight() const override;
  int LineHeight() const override;
  void Abandon() override;

  bool abandoned() const { return abandoned_; }
  const QFont& font() const { return font_; }

 private:
  QtPrintJob(std::shared_ptr<QPrinter> owned, QPrinter* printer);
  // Runs the abort check; false (and the job abandoned) when it says stop
  // or the job was already abandoned.
  bool KeepGoing();

  std::shared_ptr<QPrinter> owned_;  // empty for someone else's printer
  QPrinter* printer_;
  QPainter painter_;
  QFont font_;
  std::function<bool()> keep_going_;
  QString pdf_path_;  // the file a PDF job writes; removed when abandoned
  bool document_started_ = false;
  bool document_ended_ = false;
  bool page_open_ = false;
  int pages_started_ = 0;
  bool abandoned_ = false;
  bool checking_ = false;  // inside the abort check
};

// The print dialog over owner with the copies preset; nothing when cancelled.
std::optional<platform::PrintChoice> RunPrintDialog(QWidget* owner, int copies);

// The preview window over owner; render draws the pages on a fresh job for
// the preview and again for each print started from it.
void RunPrintPreview(QWidget* owner, std::string_view title,
                     const std::function<void(platform::PrintJob&)>& render);

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_QT_PRINTER_H_
