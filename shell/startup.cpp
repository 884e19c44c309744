#include "shell/startup.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/radio_document.h"
#include "shell/file_commands.h"
#include "shell/help_book.h"
#include "shell/main_window.h"
#include "shell/menu.h"
#include "shell/panel.h"
#include "transfer/serial_port.h"

namespace memtrel {
namespace {

constexpr char kTemplateHint[] =
    "One of the first things you should do\nis create a template file.\n"
    "Select Help|Contents for instructions.";

// The procedures the windows call back for the whole run.
struct WindowProcedures {
  explicit WindowProcedures(App& app) : main(app), panel(app) {}
  WndProcMain main;
  DlgProcMain panel;
};

// A decimal port number as the profile holds it: leading blanks, a sign and
// digits; anything else after the digits is ignored, no digits read as 0.
std::int16_t ParsePortNumber(const std::string& text) {
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < 0) value = 0;
  if (value > SHRT_MAX) value = SHRT_MAX;
  return static_cast<std::int16_t>(value);
}

void ReadProfileSettings(App& app) {
  platform::Profile& profile = app.profile;
  const std::string_view section = app.texts().title_base;

  app.port.number = ParsePortNumber(profile.GetString(section, "Com", "0"));
  // Paths are taken whole: a path cut to a fixed length names another folder
  // or file, and paths here are often longer than the old 112/127 limits.
  app.data_dir = profile.GetString(section, "DataDir", "");
  app.template_file = profile.GetString(section, "TemplateFile", "");
  const std::string use_template =
      profile.GetString(section, "UseTemplate", "");
  app.use_template = use_template.empty() || use_template[0] != '0';

  const auto allow_any = profile.Get(section, "AllowAnyFrequency");
  app.allow_any_frequency =
      allow_any && !allow_any->empty() && (*allow_any)[0] == '1';
  // The key is written once so that the user finds it in the profile.
  if (!allow_any) profile.Write(section, "AllowAnyFrequency", "0");
}

// The file argument as a full path, so that a running instance, started
// from another folder, finds the same file; empty when there is none.
std::string FileArgumentPath(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument.empty() || IsDebugSwitch(argument)) continue;
    std::error_code error;
    const std::filesystem::path full =
        std::filesystem::absolute(argument, error);
    return error ? argument : full.lexically_normal().string();
  }
  return {};
}

// A file a later start of the program handed over: opened here as the
// command line would open it, once the user has answered the save question.
void OpenHandedOverFile(App& app, const std::string& path) {
  if (!ConfirmSaveChanges(app, app.main_window)) return;
  OpenCommandLineFile(app, {path});
  ShowChangeState(app);
}

std::string HelpPath(const std::string& executable_path,
                     std::string_view help_file) {
  const std::filesystem::path executable = executable_path;
  if (!executable.has_parent_path()) return std::string(help_file);
  return (executable.parent_path() / help_file).string();
}

}  // namespace

int RunProgram(App& app, const StartupInfo& info) {
  app.command_line.clear();
  for (const std::string& argument : info.arguments) {
    if (!app.command_line.empty()) app.command_line += ' ';
    app.command_line += argument;
    if (IsDebugSwitch(argument)) app.debug = true;
  }

  // A second start (a file manager's double click, say) hands its file to
  // the running instance and ends; that is a success for whoever started
  // it (a script reads any other status as a failure).
  if (app.instance.ActivateRunningInstance(kMainWindowClass,
                                           FileArgumentPath(info.arguments))) {
    return 0;
  }

  app.model = SelectRadioModel(info.started_as.empty() ? info.executable_path
                                                       : info.started_as);
  app.help_path = HelpPath(info.executable_path, app.texts().help_file);
  app.help.SetHelpBook(HelpBookFor(app.model));
  ReadProfileSettings(app);

  WindowProcedures procedures(app);
  platform::MainWindow* main_window = app.windows.CreateMainWindow(
      app.texts().title_base, MainMenu(), procedures.main);
  if (main_window == nullptr) {
    app.messages.ShowMessage(nullptr, "Cannot create window", "Error",
                             platform::Icon::kNone, platform::Buttons::kOk);
    return -1;
  }
  app.main_window = main_window;

  app.panel = app.dialogs.CreatePanel("DlgMain", main_window, procedures.panel);
  if (app.panel != nullptr) main_window->FitToPanel(*app.panel);

  if (app.debug) {
    main_window->InsertMenuItems(kFileMenuTitle, kCmdExit, DebugMenuItems());
  }
  // The window shows its panel filled before any message of the start
  // appears over it.
  NewDocument(app);
  main_window->Show();

  // A port that cannot be opened has shown its message; the run goes on.
  OpenSerialPort(app, main_window, kCloneLineSettings);
  OpenCommandLineFile(app, info.arguments);

  if (app.use_template && app.template_file.empty()) {
    app.messages.ShowMessage(main_window, kTemplateHint, app.texts().title_base,
                             platform::Icon::kNone, platform::Buttons::kOk);
  }

  app.instance.SetOpenFileHandler(
      [&app](const std::string& path) { OpenHandedOverFile(app, path); });
  app.windows.RunEventLoop();
  app.instance.SetOpenFileHandler(nullptr);

  CloseSerialPort(app);
  // The windows are gone with the event loop.
  app.panel = nullptr;
  app.main_window = nullptr;
  return 0;
}

}  // namespace memtrel
