// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/print.h"

#include <memory>
#include <string>
#include <utility>

namespace memtrel {

std::optional<PrintText> BuildMemoryListText(App& app) {
  PrintText text =
      MakeMemoryListText(app.document, app.model, app.document_name);
  if (!text.present()) {
    app.messages.ShowMessage(nullptr, "Out of memory", app.texts().title_base,
                             platform::Icon::kStop, platform::Buttons::kOk);
    return std::nullopt;
  }
  return text;
}

// Shows the document's name beside "Printing" on the progress dialog's file label.
void DlgProcPrinting::OnInit(platform::Dialog& dialog) {
  dialog.SetText(kPrintingFile, "Printing " + document_name_);
}

// Every command, whatever its id or notification, sets the shared abort flag and is reported as
// handled.
bool DlgProcPrinting::OnCommand(platform::Dialog&, int,
                                platform::Notification) {
  aborted_ = true;
  return true;
}

void DlgProcPrinting::OnClose(platform::Dialog&) {
  // The print loop owns the dialog and destroys it when it is done; closing
  // it meanwhile means the same as Cancel.
  aborted_ = true;
}

namespace {

void ShowPrintFailure(App& app, PrintFailure failure) {
  app.messages.ShowMessage(nullptr, PrintFailureText(failure),
                           kPrintFailureCaption, platform::Icon::kStop,
                           platform::Buttons::kOk);
}

}  // namespace

// Steps stop quietly where the user cancels the print dialog or no job opens; only a failed text
// build or a print failure shows a message.
void PrintMemoryList(App& app) {
  std::optional<PrintText> text = BuildMemoryListText(app);
  if (!text) return;
  const std::optional<platform::PrintChoice> choice =
      app.printing.PrintDialog(app.main_window, 1);
  if (!choice) return;
  // Every copy is printed by walking the text again, so the job itself
  // makes one copy only.
  platform::PrintChoice single = *choice;
  single.copies = 1;
  std::unique_ptr<platform::PrintJob> job = app.printing.OpenPrintJob(single);
  if (!job) return;  // the printer could not be used, as a failed dialog

  // The dialog procedure and PrintTextOnJob both refer to this flag, so it must outlive the whole
  // print loop.
  bool aborted = false;
  // The main window stays disabled until the loop ends, leaving the progress dialog as the only
  // place the user can act.
  if (app.main_window) app.main_window->Enable(false);
  DlgProcPrinting procedure(app.document_name, aborted);
  // The dialog may be null; the hooks check it, and printing goes on without progress text.
  platform::Dialog* dialog = app.dialogs.CreateModelessDialog(
      kPrintingDialog.template_name, app.main_window, procedure);

  PrintHooks hooks;
  // Pumping events during the loop lets a click on Cancel reach the procedure and set the flag.
  hooks.pump = [&app] { app.windows.ProcessPendingEvents(); };
  hooks.copy_started = [dialog](int copy, int copies) {
    if (dialog) {
      dialog->SetText(kPrintingCopy, "Copy " + std::to_string(copy) + " of " +
                                         std::to_string(copies));
    }
  };
  hooks.page_started = [dialog](int page) {
    if (dialog) dialog->SetText(kPrintingPage, "Page " + std::to_string(page));
  };
  hooks.failed = [&app](PrintFailure failure) {
    ShowPrintFailure(app, failure);
  };
  // The copies the user chose, not single.copies, drive how often the text is walked.
  PrintTextOnJob(*job, *text, app.document_name, choice->copies, aborted,
                 hooks);

  text->Free();
  if (app.main_window) app.main_window->Enable(true);
  // The dialog is destroyed here, before the procedure it calls back goes out of scope at the end
  // of the function.
  if (dialog) app.dialogs.DestroyModelessDialog(dialog);
  job.reset();
}

void PrintPreviewMemoryList(App& app) {
  std::optional<PrintText> built = BuildMemoryListText(app);
  if (!built) return;
  // The callback captures the text and the name by value, so both stay alive after this function
  // returns.
  auto text = std::make_shared<const PrintText>(std::move(*built));
  const std::string name = app.document_name;
  app.printing.PrintPreview(app.main_window, "Print Preview - " + name,
                            [&app, text, name](platform::PrintJob& job) {
                              // A preview has no Cancel and shows one copy, so the flag stays
                              // false.
                              bool aborted = false;
                              PrintHooks hooks;
                              hooks.failed = [&app](PrintFailure failure) {
                                ShowPrintFailure(app, failure);
                              };
                              PrintTextOnJob(job, *text, name, 1, aborted,
                                             hooks);
                            });
}

}  // namespace memtrel
