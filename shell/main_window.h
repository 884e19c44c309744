// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's behaviour: the orderly close and the dispatch of every
// menu command, plus the two commands that tie several parts together (Get
// data and Send data) and the About box.
#ifndef MEMTREL_SHELL_MAIN_WINDOW_H_
#define MEMTREL_SHELL_MAIN_WINDOW_H_

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/windows.h"
#include "state/app.h"

namespace memtrel {

// The window class name a second start looks for.
inline constexpr char kMainWindowClass[] = "FT11MainWin";

// The main window's procedure; its commands run through the command table
// (shell/menu.h).
class WndProcMain : public platform::MainWindowProcedure {
 public:
  explicit WndProcMain(App& app) : app_(app) {}
  void OnCommand(int command) override;
  void OnClose() override;

 private:
  App& app_;
};

// The About box "DlgAbout": the program's name and an OK button.
inline constexpr platform::ControlSpec kDlgAboutControls[] = {
    {101, platform::ControlKind::kLabel, "Yaesu Ft-11R Memtrel", ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
};
inline constexpr platform::DialogSpec kDlgAboutDialog{"DlgAbout",
                                                      kDlgAboutControls};

// The About box "DlgAbout".
class DlgProcAbout : public platform::DialogProcedure {
 public:
  explicit DlgProcAbout(const App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;
  void OnClose(platform::Dialog& dialog) override;

 private:
  const App& app_;
};

// Radio > Get data: receives the radio's image into a new, untitled document.
void GetDataFromRadio(App& app);

// Radio > Send data: sends a copy of the document. Its menu command stores
// the panel first, so the panel's values go with it.
void SendDataToRadio(App& app);

}  // namespace memtrel

#endif  // MEMTREL_SHELL_MAIN_WINDOW_H_
