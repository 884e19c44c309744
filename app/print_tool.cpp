// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel-print: the memory list on a printer or into a PDF file, through the
// window's own page loop on a Qt print job; memtrel print runs it. It is the
// one command that needs Qt's Gui and PrintSupport libraries (fonts,
// QPrinter), so it is a program of its own; it runs on the offscreen
// platform, so no display is needed.
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "app/cli_print.h"
#include "document/radio_data_file.h"
#include "document/radio_document.h"
#include "editing/memory_list.h"
#include "platform/console_message_boxes.h"
#include "platform/file_save.h"
#include "platform/printer.h"
#include "platform/qt/qt_printer.h"
#include "storage/document_file.h"

namespace memtrel {

namespace {

namespace fs = std::filesystem;

// Fonts and printers need a Gui application object. Without a platform
// chosen by the user it is the offscreen one: a terminal session has no
// display, and printing draws on no screen.
//
// Qt wants a runtime folder and warns on the user's terminal when a session
// has none (a cron job, su, ssh without a login manager): without one the
// program makes a private folder of its own for the run and removes it after.
class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    std::string name =
        (fs::temp_directory_path() / "memtrel-print-XXXXXX").string();
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) return;  // mode 0700
    path_ = buffer.data();
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path_));
  }
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;
  ~PrivateRuntimeFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

std::unique_ptr<QGuiApplication> EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  }
  static PrivateRuntimeFolder runtime_folder;
  static int argc = 1;
  static char name[] = "memtrel";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

// The PDF is drawn into memory, not into a file: only the finished document
// is saved, through the one save every file of the program goes through
// (its refusals, its links and modes kept, its checks of a full disk), so a
// failed or killed print never leaves half a PDF or a draft behind. The job
// writes to the memory file by its /proc name.
class PdfInMemory {
 public:
  PdfInMemory() : fd_(::memfd_create("memtrel-print.pdf", MFD_CLOEXEC)) {}
  PdfInMemory(const PdfInMemory&) = delete;
  PdfInMemory& operator=(const PdfInMemory&) = delete;
  ~PdfInMemory() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool ok() const { return fd_ >= 0; }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  // What the job wrote; nothing when it cannot be read.
  std::optional<std::string> Contents() const {
    std::string contents;
    char buffer[65536];
    for (off_t at = 0;;) {
      const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::nullopt;
      if (got == 0) return contents;
      contents.append(buffer, static_cast<std::size_t>(got));
      at += got;
    }
  }

 private:
  int fd_;
};

// Tells the failures of the page loop with the window's messages.
bool ReportPrintResult(const MemoryListPrintResult& result, RadioModel model) {
  platform::ConsoleMessageBoxes boxes(std::cerr);
  if (!result.built) {
    boxes.ShowMessage(nullptr, "Out of memory", TextsFor(model).title_base,
                      platform::Icon::kStop, platform::Buttons::kOk);
    return false;
  }
  for (const PrintFailure failure : result.print.failures) {
    boxes.ShowMessage(nullptr, PrintFailureText(failure), kPrintFailureCaption,
                      platform::Icon::kStop, platform::Buttons::kOk);
  }
  return result.print.failures.empty() && !result.print.abandoned;
}

}  // namespace

int RunPrintJob(const CliCommand& command, const CliArguments& arguments) {
  if (arguments.Has("--pdf") && arguments.Has("--printer")) {
    return CliUsageError(std::cerr, command,
                         "give --pdf or --printer, not both");
  }
  const std::string& path = arguments.operands[0];
  const int copies = static_cast<int>(arguments.Number("--copies", 1));
  const std::string pdf = arguments.Value("--pdf");
  if (arguments.Has("--pdf") && platform::IsSameFile(pdf, path)) {
    std::cerr << "memtrel print: " << ShownText(pdf)
              << " is the radio data file " << ShownText(path)
              << "; name another file for the PDF\n";
    return kCliFailed;
  }
  if (arguments.Has("--pdf") &&
      !CheckOutputTarget(std::cerr, command, pdf, CliOutput::kOther,
                         arguments.Has("--force"), "the PDF")) {
    return kCliFailed;
  }

  RadioDocument doc;
  {
    if (!ReadCliDocument(std::cerr, path, arguments.model, doc)) {
      return kCliFailed;
    }
  }
  // The document name of the heading and the print job: the file name
  // without its folder, as in the window.
  const std::string name = fs::path(path).filename().string();

  const std::unique_ptr<QGuiApplication> application = EnsureGuiApplication();
  platform::PrintChoice choice;
  PdfInMemory memory;
  if (arguments.Has("--pdf")) {
    if (!memory.ok()) {
      std::cerr << "memtrel print: no memory for the PDF: "
                << std::strerror(errno) << '\n';
      return kCliFailed;
    }
    choice.pdf_path = memory.path();
  } else {
    choice.printer_name = arguments.Value("--printer");
  }

  std::unique_ptr<qt::QtPrintJob> job = qt::QtPrintJob::Open(choice);
  if (!job) {
    if (!choice.pdf_path.empty()) {
      std::cerr << "memtrel print: " << pdf << ": cannot write a PDF there\n";
    } else if (choice.printer_name.empty()) {
      std::cerr << "memtrel print: there is no default printer; name one "
                   "with --printer NAME or print to a file with --pdf "
                   "OUT.pdf\n";
    } else {
      std::cerr << "memtrel print: the printer '" << choice.printer_name
                << "' cannot be used\n";
    }
    return kCliFailed;
  }
  const MemoryListPrintResult result =
      PrintMemoryListOnJob(*job, doc, arguments.model, name, copies);
  // Ends the job: a document that was not finished is dropped here.
  job.reset();
  if (!ReportPrintResult(result, arguments.model)) return kCliFailed;

  if (choice.pdf_path.empty()) return kCliOk;
  const std::optional<std::string> contents = memory.Contents();
  platform::SaveDetails details;
  const platform::SaveResult saved =
      contents ? platform::SaveFile(pdf, *contents, &details)
               : platform::SaveResult::kWriteFailed;
  switch (saved) {
    case platform::SaveResult::kSaved:
      return kCliOk;
    case platform::SaveResult::kCannotCreate:
      std::cerr << "memtrel print: " << ShownText(pdf)
                << ": cannot write there: " << std::strerror(details.error)
                << '\n';
      break;
    case platform::SaveResult::kWriteFailed:
      std::cerr << "memtrel print: "
                << ShownLines(ErrorWritingFileMessage(
                       pdf, platform::SystemReason(details.error)))
                << '\n';
      break;
  }
  return kCliFailed;
}

}  // namespace memtrel

// memtrel-print takes the arguments of memtrel print, checked against the same
// table.
namespace memtrel {

std::span<const CliCommand> CliCommands() {
  static constexpr CliCommand kPrint{
      "print",
      "      Prints the memory list of FILE on a printer, or into the PDF\n"
      "      file OUT.pdf, which is only written when the whole list is.",
      kPrintOptions, kPrintFileOperand,
      [](const CliCommand& command, const CliArguments& arguments,
         std::ostream&,
         std::ostream&) { return RunPrintJob(command, arguments); }};
  return {&kPrint, 1};
}

}  // namespace memtrel

int main(int argc, char** argv) {
  const memtrel::CliCommand& print = memtrel::CliCommands().front();
  const std::vector<std::string> args(argv + 1, argv + argc);
  memtrel::CliArguments arguments;
  if (std::optional<int> status = memtrel::ParseCliArguments(
          print, args, arguments, std::cout, std::cerr)) {
    return *status;
  }
  return memtrel::RunPrintJob(print, arguments);
}
