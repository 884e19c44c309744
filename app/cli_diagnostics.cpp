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
#include "app/cli_paging.h"
#include "document/image_listing.h"
#include "document/radio_document.h"
#include "editing/memory_list.h"
#include "platform/console_message_boxes.h"
#include "storage/document_file.h"

namespace memtrel {

namespace {

// Reads the radio data file at path; the file's own message goes to
// err when it cannot be read.
bool ReadDocument(std::ostream& err, const std::string& path, RadioModel model,
                  RadioDocument& doc) {
  const auto error = ReadRadioDataFile(doc, path, model);
  if (error) {
    platform::ConsoleMessageBoxes boxes(err);
    ShowDataFileError(boxes, nullptr, model, *error);
  }
  return !error;
}

// Comments come from files and go to a terminal or a script that reads one
// line per channel: Printable shows a control character (a line break, an
// escape) as '?'.
int WriteLines(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) out << Printable(line) << '\n';
  out.flush();
  return out.good() ? kCliOk : kCliFailed;
}

}  // namespace

int RunListCommand(const CliCommand& /*command*/, const CliArguments& arguments,
                   std::ostream& out, std::ostream& err) {
  const std::string& path = arguments.operands[0];
  RadioDocument doc;
  if (!ReadDocument(err, path, arguments.model, doc)) return kCliFailed;
  // The heading names the file without its folder, as the window's does.
  const std::string name = std::filesystem::path(path).filename().string();
  const std::optional<std::vector<std::string>> lines =
      MemoryListLines(doc, arguments.model, name);
  if (!lines) {
    platform::ConsoleMessageBoxes boxes(err);
    boxes.ShowMessage(nullptr, "Out of memory",
                      TextsFor(arguments.model).title_base,
                      platform::Icon::kStop, platform::Buttons::kOk);
    return kCliFailed;
  }
  return WriteLines(out, *lines);
}

int RunDumpCommand(const CliCommand& /*command*/, const CliArguments& arguments,
                   std::ostream& out, std::ostream& err) {
  RadioDocument doc;
  if (!ReadDocument(err, arguments.operands[0], arguments.model, doc)) {
    return kCliFailed;
  }
  return WriteLines(out, ListDocumentLines(doc));
}

int RunCompareCommand(const CliCommand& /*command*/,
                      const CliArguments& arguments, std::ostream& out,
                      std::ostream& err) {
  RadioDocument reference;
  if (!ReadDocument(err, arguments.operands[0], arguments.model, reference)) {
    return kCliFailed;
  }
  RadioDocument doc;
  if (!ReadDocument(err, arguments.operands[1], arguments.model, doc)) {
    return kCliFailed;
  }
  return WriteLines(out, ReferenceCompareLines(doc, reference));
}

}  // namespace memtrel
