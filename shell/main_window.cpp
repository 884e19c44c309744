#include "shell/main_window.h"

#include <algorithm>

#include "document/channels.h"
#include "document/codecs.h"
#include "document/radio_document.h"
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
  if (app.no_save_prompt) app.changed = false;
  if (!ConfirmSaveChanges(app, app.main_window)) return;
  // From here on the previous document is gone, whatever happens next.
  NewDocument(app);
  if (!EnsureSerialPort(app)) return;
  app.scratch = app.document;
  if (!ReceiveFromRadio(app, app.main_window, app.scratch.Image())) return;
  app.document = app.scratch;
  StampHeader(app.document, app.model);
  app.changed = true;
  DecodeRadioAlphaTexts(app.document);
  ShowPanelSettings(app);
  if (app.auto_compare) {
    // Reference Compare of the diagnostics runs here once it is built.
  }
}

void SendDataToRadio(App& app) {
  StorePanelSettings(app);
  app.scratch = app.document;
  if (!EnsureSerialPort(app)) return;
  // Template bits go into the copy only; the document is never changed.
  SendToRadio(app, app.main_window, app.scratch.Image());
}

void WndProcMain::OnClose() {
  if (!ConfirmSaveChanges(app_, app_.main_window)) return;
  app_.ui.Help(app_.help_path, platform::HelpCommand::kQuit, 0);
  if (app_.main_window != nullptr) app_.main_window->Destroy();
}

void WndProcMain::OnCommand(int command) {
  switch (command) {
    case kCmdAbout: {
      DlgProcAbout about(app_);
      app_.ui.RunModalDialog("DlgAbout", app_.main_window, about);
      break;
    }
    case kCmdNew:
      FileNew(app_);
      break;
    case kCmdOpen:
      OpenDocument(app_);
      break;
    case kCmdSave:
      SaveDocument(app_);
      break;
    case kCmdSaveAs:
      SaveDocumentAs(app_);
      break;
    case kCmdExit:
      // Through the window's own close, so that the save question is asked.
      if (app_.main_window != nullptr) app_.main_window->PostClose();
      break;
    case kCmdHelpContents:
      app_.ui.Help(app_.help_path, platform::HelpCommand::kContents, 0);
      break;
    case kCmdHelpSearch:
      app_.ui.Help(app_.help_path, platform::HelpCommand::kSearch, 0);
      break;
    case kCmdHelpHowToUse:
      app_.ui.Help(app_.help_path, platform::HelpCommand::kHowToUse, 0);
      break;
    case kCmdGetData:
      GetDataFromRadio(app_);
      break;
    case kCmdSendData:
      SendDataToRadio(app_);
      break;
    case kCmdComPortSetup:
      SetupSerialPort(app_, app_.main_window, kCloneLineSettings);
      break;

    // The commands below store the panel first, so that the dialog they open
    // reads what the user sees. Each calls its own dialog here once the
    // channel list (112), the merge (113), the channel editor (2, 3, 9), the
    // paging dialogs (114..116), the autodial dialog (117) and the
    // diagnostics (901..904) are linked into the program.
    case kCmdVfoA:
    case kCmdVfoB:
    case kCmdCallChannel:
    case kCmdMemoryView:
    case kCmdMerge:
    case kCmdPageCodes:
    case kCmdTxMessages:
    case kCmdPagingOptions:
    case kCmdAutodialView:
    case kCmdReferenceCopy:
    case kCmdListDocument:
    case kCmdReferenceCompare:
    case kCmdEditImageByte:
      StorePanelSettings(app_);
      break;

    case kCmdPrint:
      // Printing the memory list runs here once it is linked in; it stores
      // the panel itself where it needs to.
      break;
    default:
      break;
  }
}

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
