// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on Qt: a job into a PDF file read back with poppler's pdftotext
// (lines, pages, fixed columns), the abort check and abandoning, the print
// dialog's choice and the preview drawing through the same job.
#include "platform/qt/qt_printer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/codecs.h"
#include "platform/qt/qt_ui.h"
#include "shell/print.h"
#include "state/app.h"
#include "tests/app/pdf_text.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"
#include "tests/fakes/fake_ui.h"

namespace memtrel::qt {
namespace {

// Runs act on the next modal widget to appear.
void OnNextModal(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      act(modal);
    }
  });
  poll->start();
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(20000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page, as pdftotext lays it out.
QStringList PagesOf(const QString& pdf) {
  QStringList pages = Run("pdftotext", {"-layout", pdf, "-"}).split('\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

struct Word {
  double x_min;
  double y_min;
};

// Each word of the file with where it starts, in points.
std::multimap<QString, Word> WordsOf(const QString& pdf) {
  const QString html = Run("pdftotext", {"-bbox", pdf, "-"});
  static const QRegularExpression kWord(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  std::multimap<QString, Word> words;
  for (const auto& match : kWord.globalMatch(html)) {
    words.emplace(match.captured(3), Word{match.captured(1).toDouble(),
                                          match.captured(2).toDouble()});
  }
  return words;
}

class PdfJobTest : public testing::Test {
 protected:
  std::unique_ptr<platform::PrintJob> OpenPdf() {
    return ui.OpenPrintJob({"", path.toStdString(), 1});
  }

  QtUi ui;
  QTemporaryDir dir;
  QString path = dir.filePath("list.pdf");
};

TEST_F(PdfJobTest, LinesPagesAndFixedColumnsReachTheFile) {
  std::unique_ptr<platform::PrintJob> job = OpenPdf();
  ASSERT_NE(job, nullptr);
  // Nothing exists before the document starts.
  EXPECT_FALSE(QFile::exists(path));

  // The metrics are the printer's, not the screen's: a 10-point line is
  // about a seventh of an inch.
  const int ppi = job->PixelsPerInchY();
  EXPECT_GE(ppi, 300);
  EXPECT_EQ(job->PixelsPerInchX(), ppi);
  const int line = job->LineHeight();
  EXPECT_GE(line, ppi * 10 / 72);
  EXPECT_LE(line, ppi * 16 / 72);
  EXPECT_GT(job->PrintableHeight(), 8 * ppi);
  EXPECT_LT(job->PrintableHeight(), 12 * ppi);

  int checks = 0;
  EXPECT_TRUE(job->SetAbortCheck([&] {
    ++checks;
    return true;
  }));
  ASSERT_TRUE(job->StartDocument("Memory list"));
  ASSERT_TRUE(job->StartPage());
  // Narrow and wide letters before a column: the column only lines up in a
  // fixed-pitch font.
  job->DrawText(0, 0, "iiiiiiii COLA");
  job->DrawText(0, line, "WWWWWWWW COLB");
  EXPECT_TRUE(job->EndPage());
  ASSERT_TRUE(job->StartPage());
  job->DrawText(0, 0, "second page line");
  EXPECT_TRUE(job->EndPage());
  EXPECT_TRUE(job->EndDocument());
  // Once between each piece of work: three lines and two page ends.
  EXPECT_EQ(checks, 5);
  // Finished is finished.
  EXPECT_FALSE(job->StartPage());
  EXPECT_FALSE(job->EndDocument());
  job.reset();

  const QStringList pages = PagesOf(path);
  ASSERT_EQ(pages.size(), 2) << pages.join("|").toStdString();
  EXPECT_TRUE(pages[0].contains("iiiiiiii COLA"));
  EXPECT_TRUE(pages[0].contains("WWWWWWWW COLB"));
  EXPECT_FALSE(pages[0].contains("second page"));
  EXPECT_TRUE(pages[1].contains("second page line"));

  const auto words = WordsOf(path);
  ASSERT_EQ(words.count("COLA"), 1u);
  ASSERT_EQ(words.count("COLB"), 1u);
  const Word a = words.find("COLA")->second;
  const Word b = words.find("COLB")->second;
  EXPECT_NEAR(a.x_min, b.x_min, 0.5);
  // One line height further down, in points.
  EXPECT_NEAR(b.y_min - a.y_min, line * 72.0 / ppi, 0.5);
}

TEST_F(PdfJobTest, AbandonedJobOutputsNothingMore) {
  struct Case {
    const char* name;
    bool by_check;  // the abort check says stop, or Abandon is called
  };
  for (const Case& c : {Case{"abort check", true}, Case{"Abandon", false}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(path);
    std::unique_ptr<platform::PrintJob> job = OpenPdf();
    ASSERT_NE(job, nullptr);
    bool keep_going = true;
    int checks = 0;
    job->SetAbortCheck([&] {
      ++checks;
      return keep_going;
    });
    ASSERT_TRUE(job->StartDocument("Memory list"));
    ASSERT_TRUE(job->StartPage());
    job->DrawText(0, 0, "printed before");
    if (c.by_check) {
      keep_going = false;
    } else {
      job->Abandon();
    }
    job->DrawText(0, 100, "never printed");
    // The check is not asked again once the job is gone.
    EXPECT_EQ(checks, c.by_check ? 2 : 1);
    EXPECT_FALSE(job->EndPage());
    EXPECT_FALSE(job->StartPage());
    EXPECT_FALSE(job->EndDocument());
    EXPECT_FALSE(job->SetAbortCheck([] { return true; }));
    job.reset();
    // Half a document is no document: no file is left.
    EXPECT_FALSE(QFile::exists(path));
  }
}

TEST_F(PdfJobTest, JobsThatProduceNoFile) {
  // Never started.
  OpenPdf().reset();
  EXPECT_FALSE(QFile::exists(path));
  // Started, then dropped without its end.
  {
    std::unique_ptr<platform::PrintJob> job = OpenPdf();
    ASSERT_TRUE(job->StartDocument("Memory list"));
    ASSERT_TRUE(job->StartPage());
    job->DrawText(0, 0, "unfinished");
  }
  EXPECT_FALSE(QFile::exists(path));
  // A printer that does not exist is no job at all.
  EXPECT_EQ(ui.OpenPrintJob({"No Such Printer 7", "", 1}), nullptr);
}

// The paper and orientation chosen in the print dialog's properties reach
// the page: the job prints on the printer the dialog set up.
TEST_F(PdfJobTest, PrintsOnThePrinterTheDialogSetUp) {
  auto setup = std::make_shared<QtPrintSetup>();
  setup->printer.setOutputFormat(QPrinter::PdfFormat);
  setup->printer.setOutputFileName(path);
  setup->printer.setPageSize(QPageSize(QPageSize::A5));
  setup->printer.setPageOrientation(QPageLayout::Landscape);
  std::unique_ptr<platform::PrintJob> plain =
      ui.OpenPrintJob({"", dir.filePath("plain.pdf").toStdString(), 1});
  ASSERT_NE(plain, nullptr);

  platform::PrintChoice choice{"", path.toStdString(), 2, setup};
  std::unique_ptr<platform::PrintJob> job = ui.OpenPrintJob(choice);
  setup.reset();  // the job keeps what it prints on
  ASSERT_NE(job, nullptr);
  EXPECT_LT(job->PrintableHeight(), plain->PrintableHeight());
  ASSERT_TRUE(job->StartDocument("Memory list"));
  ASSERT_TRUE(job->StartPage());
  job->DrawText(0, 0, "landscape");
  ASSERT_TRUE(job->EndPage());
  ASSERT_TRUE(job->EndDocument());
  job.reset();

  // A5 across: 595 x 420 points, printed once.
  const QString info = qt::Run("pdfinfo", {path});
  EXPECT_TRUE(
      info.contains(QRegularExpression(R"(Page size:\s+595 x 420 pts)")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(R"(Pages:\s+1\n)")))
      << info.toStdString();
  EXPECT_EQ(PagesOf(path).join("").trimmed(), "landscape");
}

TEST(PrintPreviewTest, ShowsThePagesOfTheSameJob) {
  QtUi ui;
  int renders = 0;
  bool same_class = false;
  int ppi = 0;
  int shown_pages = -1;
  QString title;
  OnNextModal([&](QWidget* modal) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
    ASSERT_NE(preview, nullptr);
    title = preview->windowTitle();
    auto* widget = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    shown_pages = widget->pageCount();
    preview->reject();
  });
  ui.PrintPreview(nullptr, "Print Preview", [&](platform::PrintJob& job) {
    ++renders;
    same_class = dynamic_cast<QtPrintJob*>(&job) != nullptr;
    ppi = job.PixelsPerInchY();
    job.StartDocument("Memory list");
    for (int page = 0; page < 2; ++page) {
      job.StartPage();
      job.DrawText(0, 0, "page");
      job.EndPage();
    }
    job.EndDocument();
  });
  EXPECT_GE(renders, 1);
  EXPECT_TRUE(same_class);
  // The preview lays out at the printer's resolution, as a print does.
  EXPECT_GE(ppi, 300);
  EXPECT_EQ(shown_pages, 2);
  EXPECT_EQ(title, "Print Preview");
}

TEST(PrintDialogTest, CopiesPresetCancelAndPrintToFile) {
  QtUi ui;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("chosen.pdf");
  struct Case {
    bool accept;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.accept ? "accepted" : "cancelled");
    int preset = -1;
    bool range_shown = true;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QPrintDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      for (QSpinBox* spin : dialog->findChildren<QSpinBox*>()) {
        if (spin->objectName() == "copies") preset = spin->value();
      }
      // The list is printed whole: no page range is offered.
      auto* range = dialog->findChild<QWidget*>("gbPrintRange");
      ASSERT_NE(range, nullptr);
      range_shown = range->isVisible();
      if (!c.accept) {
        dialog->reject();
        return;
      }
      // The user picks printing to a PDF file and asks for two copies.
      auto* printers = dialog->findChild<QComboBox*>("printers");
      ASSERT_NE(printers, nullptr);
      printers->setCurrentIndex(printers->count() - 1);
      auto* file = dialog->findChild<QLineEdit*>("filename");
      ASSERT_NE(file, nullptr);
      file->setText(pdf);
      for (QSpinBox* spin : dialog->findChildren<QSpinBox*>()) {
        if (spin->objectName() == "copies") spin->setValue(2);
      }
      dialog->accept();
    });
    const auto choice = ui.PrintDialog(nullptr, 3);
    EXPECT_EQ(preset, 3);
    EXPECT_FALSE(range_shown);
    if (!c.accept) {
      EXPECT_FALSE(choice.has_value());
      continue;
    }
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->pdf_path, pdf.toStdString());
    EXPECT_EQ(choice->copies, 2);
    // Everything else the dialog set up goes with the choice to the job.
    auto setup = std::dynamic_pointer_cast<QtPrintSetup>(choice->setup);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->printer.outputFileName(), pdf);
  }
}

// The scripted platform, but with the print job a real one on a PDF file.
class PdfPrintingUi : public fakes::FakeUi {
 public:
  std::unique_ptr<platform::PrintJob> OpenPrintJob(
      const platform::PrintChoice& choice) override {
    opened_jobs.push_back(choice);
    return QtPrintJob::Open(choice);
  }
};

// File > Print to a PDF, through the whole command: its page loop on a Qt
// job gives the heading and one line per programmed channel with every
// column in place (a comment with accented letters included), and the second
// copy starts on a page of its own with the whole list again.
TEST(PrintMemoryListTest, PrintsEveryCopyIntoAPdfWithColumnsInPlace) {
  PdfPrintingUi ui;
  fakes::FakeProfile profile;
  fakes::FakeSerialDriver serial;
  App app{ui, profile, serial};
  BlankDocument(app.document, RadioModel::kFt11);
  struct Channel {
    int k;
    std::uint8_t tone_byte;
    std::int32_t rx_khz;
    std::uint8_t offset_byte;
    const char* comment;
  };
  for (const Channel& c : {
           Channel{3, 0x40 | 8, 146940, kOffsetMinusBit,
                   "R\xC3\xA9p\xC3\xA9teur \xC3\x86r\xC3\xB8"},
           Channel{12, 0xC0 | 12, 145230, kOffsetTxFrequencyBit, "split"},
           Channel{150, 0, 147995, kOffsetPlusBit, ""},
       }) {
    std::uint8_t* record = GetChannelRecord(app.document, c.k);
    record[0] = c.tone_byte;
    PackBcd(record + 2, c.rx_khz, 6);
    PackBcd(record + 5, 147120, 6);
    record[8] = c.offset_byte;
    SetChannelProgrammed(app.document, c.k, true);
    SetChannelScanned(app.document, c.k, true);
    SetChannelVisible(app.document, c.k, true);
    SetChannelComment(app.document, c.k, c.comment);
  }
  app.document_name = "club.rdf";
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("list.pdf").toStdString();
  ui.print_choices.push_back(
      platform::PrintChoice{.pdf_path = pdf, .copies = 2});

  PrintMemoryList(app);

  EXPECT_TRUE(ui.messages.empty());
  ASSERT_EQ(ui.opened_jobs.size(), 1u);
  const auto expected = pdf_text::Trimmed(
      *MemoryListLines(app.document, app.model, app.document_name));
  // The heading, the blank document's channel 1 and the three above.
  ASSERT_EQ(expected.size(), 5u + 4u);
  const auto pages = pdf_text::Pages(pdf);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], expected);
  EXPECT_EQ(pages[1], expected);
}

}  // namespace
}  // namespace memtrel::qt
