// SPDX-License-Identifier: GPL-3.0-or-later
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

// One window per model: an owner of both radios edits both at once (the
// serial port's own lock keeps the two from sharing a cable), while a second
// start of one model finds that model's window.
std::string InstanceName(RadioModel model) {
  return std::string(kMainWindowClass) + "-" +
         std::string(TextsFor(model).model_tag);
}

std::string HelpPath(const std::string& executable_path,
                     std::string_view help_file) {
  const std::filesystem::path executable = executable_path;
  if (!executable.has_parent_path()) return std::string(help_file);
  return (executable.parent_path() / help_file).string();
}

// The program's own name as it was started ("zym41" for
// "/usr/bin/zym41"); the model's program name when that is unknown.
std::string ProgramName(std::string_view started_as, RadioModel model) {
  const std::size_t separator = started_as.find_last_of('/');
  const std::string_view name = separator == std::string_view::npos
                                    ? started_as
                                    : started_as.substr(separator + 1);
  return std::string(name.empty() ? TextsFor(model).program_name : name);
}

std::string HelpText(const std::string& program, RadioModel model) {
  const ModelTexts& texts = TextsFor(model);
  return "Usage: " + program + " [--debug] [FILE]\n" +
         "Memtrel for the Yaesu " + std::string(texts.radio_name) +
         " handheld radio: receives the radio's memory\n"
         "image over a clone cable, edits its channels and settings in a "
         "window,\n"
         "keeps them in radio data files (.rdf) and sends them back to the "
         "radio.\n"
         "\n"
         "  FILE             open this radio data file at start (a name "
         "with a\n"
         "                   folder and no extension gets .rdf)\n"
         "  --debug, /debug  add the diagnostics items to the File menu\n"
         "  --help           show this help and end\n"
         "  --version        show the version and end\n"
         "\n"
         "The model comes from the name the program was started by: a 4 in "
         "it means\n"
         "the FT-41R, any other name the FT-11R. A second start hands its "
         "file to\n"
         "the running window of the same model. Qt's own options, such as\n"
         "-platform NAME, are taken as well.\n"
         "Settings: ~/.config/memtrel/memtrel.ini, or the file "
         "MEMTREL_PROFILE names.\n"
         "The same work without a window: memtrel --help.\n";
}

}  // namespace

std::optional<std::string> HelpOrVersionText(
    const std::vector<std::string>& arguments, std::string_view started_as,
    std::string_view version) {
  const RadioModel model = SelectRadioModelByName(started_as);
  const std::string program = ProgramName(started_as, model);
  for (const std::string& argument : arguments) {
    if (argument == "--help") return HelpText(program, model);
    if (argument == "--version") {
      return program + " (Memtrel) " + std::string(version) + "\n";
    }
  }
  return std::nullopt;
}

int RunProgram(App& app, const StartupInfo& info) {
  app.command_line.clear();
  for (const std::string& argument : info.arguments) {
    if (!app.command_line.empty()) app.command_line += ' ';
    app.command_line += argument;
    if (IsDebugSwitch(argument)) app.debug = true;
  }

  // The name the program was started by chooses the model, also when it is
  // a bare command name found through PATH; the executable's own path only
  // when that name is unknown.
  app.model = info.started_as.empty() ? SelectRadioModel(info.executable_path)
                                      : SelectRadioModelByName(info.started_as);

  // A second start (a file manager's double click, say) hands its file to
  // the running window of its model and ends; that is a success for whoever
  // started it (a script reads any other status as a failure).
  if (app.instance.ActivateRunningInstance(InstanceName(app.model),
                                           FileArgumentPath(info.arguments))) {
    return 0;
  }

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
