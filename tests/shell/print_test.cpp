// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the memory list from the window: the Print command with its
// progress dialog, cancel and failures, and the preview. The text and the
// page loop are tested in tests/editing/memory_list_test.cpp.
#include "shell/print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editing/memory_list_fixture.h"
#include "tests/fakes/fake_printer.h"
#include "tests/shell/shell_test_support.h"

namespace memtrel {
namespace {

using memory_list_tests::Program;
using memory_list_tests::SmallPages;

// Adds a lookup for the progress dialog among the fake UI's modeless dialogs.
class PrintCommandTest : public shell_tests::ShellTest {
 protected:
  // Returns null once no "DlgPrinting" dialog is open. Each test uses that to check the dialog was
  // closed when printing ended.
  fakes::FakeDialog* PrintingDialog() {
    for (const auto& dialog : ui_.modeless) {
      if (dialog->template_name() == "DlgPrinting") return dialog.get();
    }
    return nullptr;
  }
};

// No PrintChoice is queued, so the print dialog (owner window, 1 copy) returns with nothing
// chosen. No job opens, no message appears, and the window stays enabled.
TEST_F(PrintCommandTest, CancelledPrintDialogPrintsNothing) {
  PrintMemoryList(app_);
  ASSERT_EQ(ui_.print_dialogs.size(), 1u);
  EXPECT_EQ(ui_.print_dialogs[0].owner, window_);
  EXPECT_EQ(ui_.print_dialogs[0].copies, 1);
  EXPECT_TRUE(ui_.opened_jobs.empty());
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(window_->enabled());
  EXPECT_EQ(PrintingDialog(), nullptr);
}

TEST_F(PrintCommandTest, PrintsEveryCopyWithProgressWhileTheWindowWaits) {
  Program(app_.document, 1, {.comment = "one"});
  app_.document_name = "club.rdf";
  // Two copies are chosen, and the job is asked for one copy because the program prints each copy
  // itself.
  ui_.print_choices.push_back(
      platform::PrintChoice{.printer_name = "Laser", .copies = 2});
  fakes::FakePrintJob& job = ui_.PrepareJob();
  struct Seen {
    bool window_enabled;
    std::string file, page, copy;
    platform::Window* owner;
  };
  std::vector<Seen> seen;
  // Records the window and progress dialog state from inside the job while printing is under way.
  auto look = [&] {
    fakes::FakeDialog* dialog = PrintingDialog();
    ASSERT_NE(dialog, nullptr);
    seen.push_back({window_->enabled(), dialog->GetText(kPrintingFile),
                    dialog->GetText(kPrintingPage),
                    dialog->GetText(kPrintingCopy), dialog->owner()});
  };
  // Running here must show "Copy 2 of 2" with "Page 1", so the page count restarts for each copy.
  job.act_before_line = 7;  // the first line of the second copy
  job.action = look;

  PrintMemoryList(app_);

  ASSERT_EQ(ui_.opened_jobs.size(), 1u);
  EXPECT_EQ(ui_.opened_jobs[0].printer_name, "Laser");
  EXPECT_EQ(ui_.opened_jobs[0].copies, 1);  // copies are walked, not asked
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].window_enabled);
  EXPECT_EQ(seen[0].file, "Printing club.rdf");
  EXPECT_EQ(seen[0].page, "Page 1");
  EXPECT_EQ(seen[0].copy, "Copy 2 of 2");
  EXPECT_EQ(seen[0].owner, window_);
  ASSERT_EQ(job.documents.size(), 1u);
  EXPECT_EQ(job.documents[0].name, "club.rdf");
  EXPECT_TRUE(job.documents[0].ended);
  // Two pages, one per copy.
  EXPECT_EQ(job.AllPages().size(), 2u);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(window_->enabled());
  EXPECT_EQ(PrintingDialog(), nullptr);
}

TEST_F(PrintCommandTest, CancelAbandonsTheJobQuietly) {
  ui_.print_choices.push_back(platform::PrintChoice{.copies = 2});
  fakes::FakePrintJob& job = ui_.PrepareJob();
  std::string copy_text;
  job.act_before_line = 3;
  job.action = [&] {
    PrintingDialog()->Click(platform::kIdCancel);
    copy_text = PrintingDialog()->GetText(kPrintingCopy);
  };
  PrintMemoryList(app_);
  EXPECT_TRUE(job.abandoned());
  // Read after the click, the copy text still names copy 1.
  EXPECT_EQ(copy_text, "Copy 1 of 2");
  ASSERT_EQ(job.AllPages().size(), 1u);
  EXPECT_EQ(job.AllPages()[0]->lines.size(), 2u);
  // The rest of copy 1 is walked, and no copy 2.
  EXPECT_EQ(job.lines_drawn(),
            static_cast<int>(
                MemoryListLines(app_.document, app_.model, app_.document_name)
                    ->size()));
  // The document is abandoned, not ended.
  EXPECT_FALSE(job.documents[0].ended);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(window_->enabled());
  EXPECT_EQ(PrintingDialog(), nullptr);
}

TEST_F(PrintCommandTest, ClosingTheProgressDialogCancelsToo) {
  ui_.print_choices.push_back(platform::PrintChoice{});
  fakes::FakePrintJob& job = ui_.PrepareJob();
  job.act_before_line = 1;
  job.action = [&] { PrintingDialog()->Close(); };
  PrintMemoryList(app_);
  EXPECT_TRUE(job.abandoned());
  ASSERT_EQ(job.AllPages().size(), 1u);
  EXPECT_TRUE(job.AllPages()[0]->lines.empty());
  EXPECT_TRUE(window_->enabled());
}

// Each failure gives a numbered message; when both checks fail, both messages appear in order.
// Pages exist only in the end-document case.
TEST_F(PrintCommandTest, FailuresShowTheirMessagesAndCleanUp) {
  struct Case {
    const char* name;
    bool abort_check, start, end;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"abort check", true, false, false, {"Printing Failed (1)."}},
      {"start document", false, true, false, {"Printing Failed (2)."}},
      {"both",
       true,
       true,
       false,
       {"Printing Failed (1).", "Printing Failed (2)."}},
      {"end document", false, false, true, {"Printing Failed (3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages pile up in the fake UI, so each case clears them first.
    ui_.messages.clear();
    ui_.print_choices.push_back(platform::PrintChoice{});
    fakes::FakePrintJob& job = ui_.PrepareJob();
    job.fail_abort_check = c.abort_check;
    job.fail_start_document = c.start;
    job.fail_end_document = c.end;
    PrintMemoryList(app_);
    std::vector<std::string> texts;
    for (const auto& m : ui_.messages) {
      texts.push_back(m.text);
      EXPECT_EQ(m.caption, "ERROR");
      EXPECT_EQ(m.icon, platform::Icon::kStop);
      // These messages have no owner window.
      EXPECT_EQ(m.owner, nullptr);
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(job.AllPages().empty(), !c.end);
    EXPECT_TRUE(window_->enabled());
    EXPECT_EQ(PrintingDialog(), nullptr);
  }
}

// A failed job open is recorded, yet nothing is shown and the window and progress dialog are still
// cleaned up.
TEST_F(PrintCommandTest, UnusablePrinterEndsQuietly) {
  ui_.print_choices.push_back(platform::PrintChoice{});
  ui_.open_print_job_fails = true;
  PrintMemoryList(app_);
  EXPECT_EQ(ui_.opened_jobs.size(), 1u);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(window_->enabled());
  EXPECT_EQ(PrintingDialog(), nullptr);
}

// The preview needs no print dialog and no progress dialog. Its pages must match those
// PrintTextOnJob draws on a separate job with the same small pages.
TEST_F(PrintCommandTest, PreviewShowsThePagesAsTheyPrint) {
  for (int k = 1; k <= 40; ++k) Program(app_.document, k, {});
  SmallPages(ui_.PrepareJob());
  PrintPreviewMemoryList(app_);
  ASSERT_EQ(ui_.previews.size(), 1u);
  EXPECT_EQ(ui_.previews[0].owner, window_);
  EXPECT_TRUE(ui_.print_dialogs.empty());
  EXPECT_EQ(PrintingDialog(), nullptr);
  ASSERT_EQ(ui_.preview_jobs.size(), 1u);

  // A second job, printed directly with one copy, gives the pages the preview is compared with.
  fakes::FakePrintJob printed;
  SmallPages(printed);
  bool aborted = false;
  PrintTextOnJob(
      printed,
      MakeMemoryListText(app_.document, app_.model, app_.document_name),
      app_.document_name, 1, aborted);
  const auto preview_pages = ui_.preview_jobs[0]->AllPages();
  const auto printed_pages = printed.AllPages();
  ASSERT_EQ(preview_pages.size(), printed_pages.size());
  ASSERT_EQ(preview_pages.size(), 6u);  // 45 lines, 8 a page
  for (std::size_t i = 0; i < preview_pages.size(); ++i) {
    EXPECT_EQ(fakes::FakePrintJob::Texts(*preview_pages[i]),
              fakes::FakePrintJob::Texts(*printed_pages[i]));
  }
  // The preview job's document is ended, as a completed print's is.
  EXPECT_TRUE(ui_.preview_jobs[0]->documents[0].ended);
}

}  // namespace
}  // namespace memtrel
