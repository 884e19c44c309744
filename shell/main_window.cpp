// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
#include "document/received_image.h"
#include "shell/diagnostics.h"
#include "shell/file_commands.h"
#include "shell/menu.h"
#include "shell/panel.h"
#include "transfer/receive.h"
#include "transfer/send.h"
#include "transfer/serial_port.h"

namespace memtrel {
namespace {

constexpr int kAboutProductControl = 101;

// A port for a transfer: the open one, or the one the user sets up now.
bool EnsureSerialPort(App& app) {
  return IsSerialPortOpen(app) ||
         SetupSerialPort(app, app.main_window, kCloneLineSettings);
}

}  // namespace

void GetDataFromRadio(App& app) {
  ApplyNoSavePrompt(app);
  if (!ConfirmSaveChanges(app, app.main_window)) return;
  // From here on the previous document is gone, whatever happens next.
  NewDocument(app);
  if (!EnsureSerialPort(app)) return;
  app.scratch = app.document;
  if (!ReceiveFromRadio(app, app.main_window, app.scratch.Image())) return;
  AdoptReceivedImage(app.document, app.scratch, app.model,
                     ReceivedSettings::kAsSent);
  app.changed = true;
  ShowPanelSettings(app);
  AutoCompareAfterReceive(app);
}

void SendDataToRadio(App& app) {
  // The panel was stored by the command table, before this runs.
  app.scratch = app.document;
  if (!EnsureSerialPort(app)) return;
  // Template bits go into the copy only; the document is never changed.
  SendToRadio(app, app.main_window, app.scratch.Image());
}

void WndProcMain::OnClose() {
  if (!ConfirmSaveChanges(app_, app_.main_window)) {
    // The question stored the panel: a changed setting is now a step.
    ShowChangeState(app_);
    return;
  }
  app_.help.Show(app_.help_path, platform::HelpCommand::kQuit, 0);
  DestroyDebugWindow(app_);
  if (app_.main_window != nullptr) app_.main_window->Destroy();
}

void WndProcMain::OnCommand(int command) { RunCommand(app_, command); }

void DlgProcAbout::OnInit(platform::Dialog& dialog) {
  const ModelTexts& texts = app_.texts();
  dialog.SetCaption(texts.about_caption);
  dialog.SetText(kAboutProductControl, texts.about_product);
  dialog.CenterOverOwner();
}

bool DlgProcAbout::OnCommand(platform::Dialog& dialog, int id,
                             platform::Notification /*what*/) {
  if (id == platform::kIdOk) {
    dialog.End(platform::kDialogOk);
    return true;
  }
  // Escape arrives as Cancel; the About box ignores it.
  return id == platform::kIdCancel;
}

void DlgProcAbout::OnClose(platform::Dialog& dialog) {
  dialog.End(platform::kDialogCancel);
}

}  // namespace memtrel
