// SPDX-License-Identifier: GPL-3.0-or-later
// The application on the scripted platform, with the main window and the
// settings panel in place as start-up leaves them, plus temporary folders.
#ifndef MEMTREL_TESTS_SHELL_SHELL_TEST_SUPPORT_H_
#define MEMTREL_TESTS_SHELL_SHELL_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/channels.h"
#include "document/radio_document.h"
#include "editing/channel_editor_dialog.h"
#include "editing/channel_list_dialog.h"
#include "editing/channel_sort_dialog.h"
#include "editing/merge_dialog.h"
#include "editing/repeaters_dialog.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/tx_messages.h"
#include "platform/serial_driver.h"
#include "shell/diagnostics.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/menu.h"
#include "shell/panel.h"
#include "shell/print.h"
#include "state/app.h"
#include "storage/document_file.h"
#include "tests/fakes/fake_profile.h"
#include "tests/fakes/fake_serial_driver.h"
#include "tests/fakes/fake_ui.h"
#include "tests/fakes/scratch_folder.h"
#include "transfer/dialog_controls.h"

namespace memtrel::shell_tests {

// A folder of its own under the system's temporary directory, removed again.
using TempDir = fakes::ScratchFolder;

// Writes a radio data file holding doc.
inline void WriteFile(const std::string& path, const RadioDocument& doc,
                      RadioModel /*model*/ = RadioModel::kFt11) {
  ASSERT_EQ(WriteRadioDataFile(doc, path), std::nullopt);
}

inline RadioDocument Blank(RadioModel model = RadioModel::kFt11) {
  RadioDocument doc;
  BlankDocument(doc, model);
  return doc;
}

// The running program as start-up leaves it: main window, panel (its check
// boxes toggle themselves, as real ones do) and a blank FT-11 document.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Strict mode: a control id a dialog does not have fails the test.
    for (const platform::DialogSpec* table :
         {&kDlgMainDialog, &kDlgAboutDialog, &kDlgProcSetupPortDialog,
          &kDlgReadFT11Dialog, &kDlgWriteFT11Dialog, &kDlgWriteFT11DoneDialog,
          &kPrintingDialog, &kDebugEditDialog, &kEditMemoryDialog,
          &kEditVfoDialog, &kListMemoryDialog, &kMergeMemDialog,
          &kRepeatersDialog,
          &kPageCodesDialog, &kTxMessagesDialog, &kPageOptionsDialog,
          &kAutoDialDialog, &kSortChannelsDialog}) {
      ui_.Register(*table);
    }
    window_ = static_cast<fakes::FakeMainWindow*>(
        ui_.CreateMainWindow("FT-11 Memtrel", MainMenu(), main_procedure_));
    app_.main_window = window_;
    panel_ = static_cast<fakes::FakeDialog*>(
        ui_.CreatePanel("DlgMain", window_, panel_procedure_));
    app_.panel = panel_;
    for (int id = kPanelLockPtt; id <= kPanelAlphaNumeric; ++id) {
      panel_->SetAutoCheck(id);
    }
    app_.help_path = "/opt/memtrel/zym11.hlp";
    NewDocument(app_);
  }

  fakes::FakeUi ui_;
  fakes::FakeProfile profile_;
  fakes::FakeSerialDriver serial_;
  App app_{ui_, profile_, serial_};
  WndProcMain main_procedure_{app_};
  DlgProcMain panel_procedure_{app_};
  fakes::FakeMainWindow* window_ = nullptr;
  fakes::FakeDialog* panel_ = nullptr;
};

}  // namespace memtrel::shell_tests

#endif  // MEMTREL_TESTS_SHELL_SHELL_TEST_SUPPORT_H_
