// SPDX-License-Identifier: GPL-3.0-or-later
// The same expectations on both print jobs: the recording fake the printing
// tests run on, and the Qt job printing into a PDF file, read back with
// pdftotext. Pages and lines reach the output in order, and a job that is
// abandoned, by its abort check or outright, prints nothing more and takes
// no more work.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "platform/qt/qt_ui.h"
#include "tests/app/pdf_text.h"
#include "tests/fakes/fake_ui.h"

namespace memtrel {
namespace {

using Pages = std::vector<std::vector<std::string>>;

class FakePrinter {
 public:
  std::unique_ptr<platform::PrintJob> Open() {
    return ui_.OpenPrintJob({"", "", 1});
  }
  // The lines of each page, top to bottom.
  Pages Printed() {
    Pages pages;
    if (ui_.print_jobs.empty()) return pages;
    for (const fakes::FakePrintJob::Page* page :
         ui_.print_jobs.back()->AllPages()) {
      pages.push_back(fakes::FakePrintJob::Texts(*page));
    }
    return pages;
  }

 private:
  fakes::FakeUi ui_;
};

class PdfPrinter {
 public:
  std::unique_ptr<platform::PrintJob> Open() {
    return ui_.OpenPrintJob({"", path_.toStdString(), 1});
  }
  Pages Printed() {
    if (!QFile::exists(path_)) return {};
    return pdf_text::Pages(path_.toStdString());
  }

 private:
  qt::QtUi ui_;
  QTemporaryDir dir_;
  QString path_ = dir_.filePath("contract.pdf");
};

template <typename Printer>
class PrinterContractTest : public testing::Test {
 protected:
  Printer printer;
};

using Printers = testing::Types<FakePrinter, PdfPrinter>;
TYPED_TEST_SUITE(PrinterContractTest, Printers);

TYPED_TEST(PrinterContractTest, PagesAndLinesArriveInOrder) {
  std::unique_ptr<platform::PrintJob> job = this->printer.Open();
  ASSERT_NE(job, nullptr);
  const int line = job->LineHeight();
  ASSERT_GT(line, 0);
  EXPECT_GT(job->PixelsPerInchX(), 0);
  EXPECT_GT(job->PixelsPerInchY(), 0);
  EXPECT_GT(job->PrintableHeight(), 10 * line);

  int checks = 0;
  ASSERT_TRUE(job->SetAbortCheck([&] {
    ++checks;
    return true;
  }));
  ASSERT_TRUE(job->StartDocument("Memory list"));
  ASSERT_TRUE(job->StartPage());
  job->DrawText(0, 0, "CH  RECEIVE");
  job->DrawText(0, line, "1   145.500");
  ASSERT_TRUE(job->EndPage());
  ASSERT_TRUE(job->StartPage());
  job->DrawText(0, 0, "SECOND PAGE");
  ASSERT_TRUE(job->EndPage());
  ASSERT_TRUE(job->EndDocument());
  job.reset();

  EXPECT_GE(checks, 3) << "asked between lines";
  EXPECT_EQ(this->printer.Printed(),
            (Pages{{"CH  RECEIVE", "1   145.500"}, {"SECOND PAGE"}}));
}

TYPED_TEST(PrinterContractTest, AnAbandonedJobPrintsAndTakesNothingMore) {
  struct Case {
    const char* name;
    bool by_check;  // the abort check says stop, or Abandon is called
  };
  for (const Case& c : {Case{"abort check", true}, Case{"Abandon", false}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<platform::PrintJob> job = this->printer.Open();
    ASSERT_NE(job, nullptr);
    bool keep_going = true;
    int checks = 0;
    ASSERT_TRUE(job->SetAbortCheck([&] {
      ++checks;
      return keep_going;
    }));
    ASSERT_TRUE(job->StartDocument("Memory list"));
    ASSERT_TRUE(job->StartPage());
    job->DrawText(0, 0, "printed before");
    if (c.by_check) {
      keep_going = false;
    } else {
      job->Abandon();
    }
    job->DrawText(0, 100, "never printed");
    EXPECT_EQ(checks, c.by_check ? 2 : 1) << "not asked once it is gone";
    EXPECT_FALSE(job->EndPage());
    EXPECT_FALSE(job->StartPage());
    EXPECT_FALSE(job->EndDocument());
    EXPECT_FALSE(job->SetAbortCheck([] { return true; }));
    job.reset();
    for (const auto& page : this->printer.Printed()) {
      for (const std::string& text : page) EXPECT_NE(text, "never printed");
    }
  }
}

}  // namespace
}  // namespace memtrel
