// SPDX-License-Identifier: GPL-3.0-or-later
// A print job that records every document, page and line it is given, with
// settable metrics and scripted failures. Like a real job it calls its abort
// check between lines and drops everything once the check says no.
#ifndef MEMTREL_TESTS_FAKES_FAKE_PRINTER_H_
#define MEMTREL_TESTS_FAKES_FAKE_PRINTER_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace memtrel::fakes {

class FakePrintJob : public platform::PrintJob {
 public:
  struct Line {
    int x;
    int y;
    std::string text;
  };
  struct Page {
    std::vector<Line> lines;
    bool ended = false;
  };
  struct Document {
    std::string name;
    std::vector<Page> pages;
    bool ended = false;
  };

  // platform::PrintJob
  bool SetAbortCheck(std::function<bool()> keep_going) override;
  bool StartDocument(std::string_view document_name) override;
  bool EndDocument() override;
  bool StartPage() override;
  bool EndPage() override;
  void DrawText(int x, int y, std::string_view text) override;
  int PixelsPerInchX() const override { return pixels_per_inch_x; }
  int PixelsPerInchY() const override { return pixels_per_inch_y; }
  int PrintableHeight() const override { return printable_height; }
  int LineHeight() const override { return line_height; }
  void Abandon() override { abandoned_ = true; }

  // Settable metrics.
  int pixels_per_inch_x = 300;
  int pixels_per_inch_y = 300;
  int printable_height = 3000;
  int line_height = 50;

  // Scripted failures.
  bool fail_abort_check = false;
  bool fail_start_document = false;
  bool fail_end_document = false;
  // Runs before the abort check is called for the nth line drawn (from 1),
  // e.g. to press Cancel in the progress dialog.
  int act_before_line = 0;
  std::function<void()> action;

  // What was printed (nothing once abandoned).
  std::vector<Document> documents;
  bool abandoned() const { return abandoned_; }
  int abort_checks() const { return abort_checks_; }
  int lines_drawn() const { return lines_drawn_; }
  // Every page of every document in order, and the texts on one page.
  std::vector<const Page*> AllPages() const;
  static std::vector<std::string> Texts(const Page& page);
  // Calls made after the job was abandoned or without an open document or
  // page (a fault of the caller).
  int misuse = 0;

 private:
  bool Live() const { return !abandoned_; }
  std::function<bool()> keep_going_;
  bool abandoned_ = false;
  bool page_open_ = false;
  int abort_checks_ = 0;
  int lines_drawn_ = 0;
};

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_FAKE_PRINTER_H_
