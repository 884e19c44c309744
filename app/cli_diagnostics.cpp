// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel list, dump and compare: the memory list as it is printed, the clone
// image in hexadecimal as File > List Doc shows it, and the image bytes of a
// file that differ from a reference file as Reference Compare shows them.
// Each writes the very lines the window's command makes.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "app/cli_paging.h"
#include "document/image_listing.h"
#include "document/radio_document.h"
#include "editing/memory_list.h"

namespace memtrel {

namespace {

// Comments come from files and go to a terminal or a script that reads one
// line per channel: Printable shows a control character (a line break, an
// escape) as '?'.
int WriteLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out << Printable(line) << '\n';
  out.flush();
  return out.good() ? kCliOk : kCliFailed;
}

}  // namespace

int CliList(CliDocumentRun& run) {
  // The heading names the file without its folder, as the window's does.
  const std::string name = std::filesystem::path(run.path).filename().string();
  const std::optional<std::vector<std::string>> lines =
      MemoryListLines(run.doc, run.model(), name);
  if (!lines) return run.WindowMessage("Out of memory");
  return WriteLines(run.out, *lines);
}

int CliDump(CliDocumentRun& run) {
  return WriteLines(run.out, ListDocumentLines(run.doc));
}

// FILE, the second operand, against REFERENCE, the first.
int CliCompare(CliDocumentRun& run) {
  RadioDocument reference;
  if (!ReadCliDocument(run.err, run.args.operands[0], run.model(), reference)) {
    return kCliFailed;
  }
  return WriteLines(run.out, ReferenceCompareLines(run.doc, reference));
}

}  // namespace memtrel
