// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fakes/fake_printer.h"

#include <utility>

namespace memtrel::fakes {

bool FakePrintJob::SetAbortCheck(std::function<bool()> keep_going) {
  // A job that was dropped takes no more work, as a real one does.
  if (!Live() || fail_abort_check) return false;
  // DrawText calls this check before each line while the job is live; an empty function means no
  // checks are made at all.
  keep_going_ = std::move(keep_going);
  return true;
}

bool FakePrintJob::StartDocument(std::string_view document_name) {
  if (!Live() || fail_start_document) return false;
  documents.push_back({std::string(document_name), {}, false});
  return true;
}

bool FakePrintJob::EndDocument() {
  // Ending a document that was never started, or one with a page still open, counts as misuse and
  // leaves the document unended.
  if (!Live() || fail_end_document || documents.empty() || page_open_) {
    ++misuse;
    return false;
  }
  documents.back().ended = true;
  return true;
}

bool FakePrintJob::StartPage() {
  // After Abandon the call just fails; misuse counts only calls on a live job with no document or
  // with a page already open.
  if (!Live()) return false;
  if (documents.empty() || page_open_) {
    ++misuse;
    return false;
  }
  documents.back().pages.emplace_back();
  page_open_ = true;
  return true;
}

bool FakePrintJob::EndPage() {
  if (!Live()) return false;
  if (!page_open_) {
    ++misuse;
    return false;
  }
  documents.back().pages.back().ended = true;
  page_open_ = false;
  return true;
}

void FakePrintJob::DrawText(int x, int y, std::string_view text) {
  ++lines_drawn_;
  // The action runs before that same line's check. With act_before_line 3, a Cancel pressed there
  // is seen by the third line's check, which abandons the job and drops that line.
  if (lines_drawn_ == act_before_line && action) action();
  // Between lines the job lets the program run and asks whether to go on.
  if (Live() && keep_going_) {
    ++abort_checks_;
    if (!keep_going_()) Abandon();
  }
  // A line drawn after the job was dropped is neither recorded nor counted as misuse. This
  // includes the line whose check said no.
  if (!Live()) return;
  if (!page_open_) {
    ++misuse;
    return;
  }
  documents.back().pages.back().lines.push_back({x, y, std::string(text)});
}

std::vector<const FakePrintJob::Page*> FakePrintJob::AllPages() const {
  // The pointers point into documents and stay valid only until documents or their pages change.
  std::vector<const Page*> pages;
  for (const Document& document : documents) {
    for (const Page& page : document.pages) pages.push_back(&page);
  }
  return pages;
}

std::vector<std::string> FakePrintJob::Texts(const Page& page) {
  std::vector<std::string> texts;
  for (const Line& line : page.lines) texts.push_back(line.text);
  return texts;
}

}  // namespace memtrel::fakes
