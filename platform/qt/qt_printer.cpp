// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_printer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "platform/qt/window_care.h"

namespace memtrel::qt {

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

// The system's fixed-pitch font, so that the columns of a printed list line
// up as they did in a printer's own device font.
QFont PrintFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(QtPrintJob::kPointSize);
  font.setFixedPitch(true);
  font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace

std::unique_ptr<QtPrintJob> QtPrintJob::Open(
    const platform::PrintChoice& choice) {
  std::shared_ptr<QPrinter> printer;
  if (auto setup = std::dynamic_pointer_cast<QtPrintSetup>(choice.setup)) {
    // The dialog chose the printer or the file already; the job keeps the
    // setup alive through its printer.
    printer = std::shared_ptr<QPrinter>(setup, &setup->printer);
  } else if (!choice.pdf_path.empty()) {
    printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(ToQString(choice.pdf_path));
  } else {
    const QString name = ToQString(choice.printer_name);
    if (!name.isEmpty()) {
      if (QPrinterInfo::printerInfo(name).isNull()) return nullptr;
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
      return nullptr;
    }
    printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (!name.isEmpty()) printer->setPrinterName(name);
    printer->setOutputFormat(QPrinter::NativeFormat);
  }
  if (!printer->isValid()) return nullptr;
  // The print loop prints each copy itself.
  printer->setCopyCount(1);
  QPrinter* raw = printer.get();
  return std::unique_ptr<QtPrintJob>(new QtPrintJob(std::move(printer), raw));
}

QtPrintJob::QtPrintJob(QPrinter* printer) : QtPrintJob(nullptr, printer) {}

QtPrintJob::QtPrintJob(std::shared_ptr<QPrinter> owned, QPrinter* printer)
    : owned_(std::move(owned)), printer_(printer), font_(PrintFont()) {
  if (printer_->outputFormat() == QPrinter::PdfFormat) {
    pdf_path_ = printer_->outputFileName();
  }
}

QtPrintJob::~QtPrintJob() {
  // A document left open was never finished: it is dropped, not printed.
  if (document_started_ && !document_ended_ && !abandoned_) Abandon();
}

bool QtPrintJob::SetAbortCheck(std::function<bool()> keep_going) {
  if (abandoned_) return false;
  keep_going_ = std::move(keep_going);
  return true;
}

bool QtPrintJob::KeepGoing() {
  if (abandoned_) return false;
  if (keep_going_ && !checking_) {
    // The check keeps the program answering; the Cancel button it lets
    // through may abandon this job from inside it.
    checking_ = true;
    const bool go_on = keep_going_();
    checking_ = false;
    if (!go_on) Abandon();
  }
  return !abandoned_;
}

bool QtPrintJob::StartDocument(std::string_view document_name) {
  if (abandoned_ || document_started_) return false;
  printer_->setDocName(ToQString(document_name));
  // A PDF file comes into being here, never before.
  if (!painter_.begin(printer_)) return false;
  painter_.setFont(font_);
  painter_.setPen(Qt::black);
  document_started_ = true;
  return true;
}

bool QtPrintJob::StartPage() {
  if (abandoned_ || !document_started_ || document_ended_ || page_open_) {
    return false;
  }
  // Beginning the painter opened the first page; every further one is asked
  // for.
  if (pages_started_ > 0 && !printer_->newPage()) return false;
  ++pages_started_;
  page_open_ = true;
  return true;
}

void QtPrintJob::DrawText(int x, int y, std::string_view text) {
  if (!KeepGoing() || !page_open_) return;
  // (x, y) is the top left of the text; Qt draws on the base line.
  const QFontMetrics metrics(font_, printer_);
  painter_.drawText(x, y + metrics.ascent(), ToQString(text));
}

bool QtPrintJob::EndPage() {
  if (abandoned_ || !page_open_) return false;
  page_open_ = false;
  return KeepGoing();
}

bool QtPrintJob::EndDocument() {
  if (abandoned_ || !document_started_ || document_ended_) return false;
  page_open_ = false;
  document_ended_ = true;
  const bool ended = painter_.end();
  return ended && printer_->printerState() != QPrinter::Error;
}

int QtPrintJob::PixelsPerInchX() const { return printer_->resolution(); }

int QtPrintJob::PixelsPerInchY() const { return printer_->resolution(); }

int QtPrintJob::PrintableHeight() const {
  // The paint device is the printable area.
  return printer_->height();
}

int QtPrintJob::LineHeight() const {
  const QFontMetrics metrics(font_, printer_);
  return metrics.height() + std::max(0, metrics.leading());
}

void QtPrintJob::Abandon() {
  if (abandoned_) return;
  abandoned_ = true;
  page_open_ = false;
  if (!document_started_ || document_ended_) return;
  if (owned_) printer_->abort();
  if (painter_.isActive()) painter_.end();
  // Half a document in a file is no document: it goes.
  if (!pdf_path_.isEmpty()) QFile::remove(pdf_path_);
}

namespace {

// The memory list is printed whole and its pages carry no numbers, so a
// print dialog offers no page range. Qt shows its range box even with the
// range option off whenever the print system could pick pages itself (CUPS),
// and a range chosen there would be ignored for a PDF: the box is hidden
// each time a print dialog shows, the one the preview opens included.
class PageRangeHider : public QObject {
 public:
  PageRangeHider() { QCoreApplication::instance()->installEventFilter(this); }
  ~PageRangeHider() override {
    QCoreApplication::instance()->removeEventFilter(this);
  }
  PageRangeHider(const PageRangeHider&) = delete;
  PageRangeHider& operator=(const PageRangeHider&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QPrintDialog*>(watched);
    if (dialog == nullptr) return false;
    if (auto* all = dialog->findChild<QAbstractButton*>("printAll")) {
      all->setChecked(true);
    }
    if (auto* range = dialog->findChild<QWidget*>("gbPrintRange")) {
      range->setVisible(false);
    }
    return false;
  }
};

}  // namespace

std::optional<platform::PrintChoice> RunPrintDialog(QWidget* owner,
                                                    int copies) {
  const PageRangeHider no_page_range;
  auto setup = std::make_shared<QtPrintSetup>();
  QPrinter& printer = setup->printer;
  printer.setCopyCount(std::max(1, copies));
  QPrintDialog dialog(&printer, owner);
  // The whole list is printed: there is no range or selection to choose.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  const OwnerFocus back(owner);
  const int answer = dialog.exec();
  dialog.hide();
  back.Restore();
  if (answer != QDialog::Accepted) return std::nullopt;
  platform::PrintChoice choice;
  choice.copies = std::max(1, printer.copyCount());
  if (printer.outputFormat() == QPrinter::PdfFormat ||
      !printer.outputFileName().isEmpty()) {
    choice.pdf_path = ToStd(printer.outputFileName());
  } else {
    choice.printer_name = ToStd(printer.printerName());
  }
  choice.setup = std::move(setup);
  return choice;
}

void RunPrintPreview(QWidget* owner, std::string_view title,
                     const std::function<void(platform::PrintJob&)>& render) {
  const PageRangeHider no_page_range;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, owner);
  if (!title.empty()) dialog.setWindowTitle(ToQString(title));
  // The preview asks for the pages each time it shows them and once more for
  // a print started from it, on the printer the user chose there.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&render](QPrinter* target) {
                     QtPrintJob job(target);
                     render(job);
                   });
  const OwnerFocus back(owner);
  dialog.exec();
  dialog.hide();
  back.Restore();
}

}  // namespace memtrel::qt
