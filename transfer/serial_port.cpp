// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/serial_port.h"

#include <string>

#include "platform/serial_driver.h"
#include "transfer/cable_finder.h"
#include "transfer/transfer.h"

namespace memtrel {

namespace {

using platform::Buttons;

// Called after the settings string has been parsed, so these four fields win over whatever that
// string asked for.
void ApplyCloneLineState(platform::LineState& state) {
  // Raw 8-bit transfer with RTS and DTR up: the clone cable draws its power
  // from them, and no handshaking line is wired.
  state.binary = true;
  state.rts_disabled = false;
  state.dtr_disabled = false;
  state.flow_control = false;
}

}  // namespace

// No range check: 3 gives "COM3", and 0 gives "COM0".
std::string PortName(int number) { return "COM" + std::to_string(number); }

// Any result not listed here, kOpenFailed among them, falls to the generic "Cannot open port.".
std::string_view OpenFailureReason(int result) {
  switch (result) {
    case platform::kOpenInUse:
      return "Device in use.";
    case platform::kOpenAlreadyOpen:
      return "Device already open.";
    case platform::kOpenUnsupported:
      return "Unsupported device.";
    default:
      return "Cannot open port.";
  }
}

std::string OpenFailureText(int number, int result) {
  return PortName(number) + ": " + std::string(OpenFailureReason(result));
}

// Without a device checker the message is just the short text. A port that names no device is
// checked with a default DeviceAccess, and the detail goes after a blank line only when
// OpenFailureDetail has something to say.
std::string OpenFailureMessage(const AppCore& app, int number, int result) {
  std::string text = OpenFailureText(number, result);
  if (app.devices == nullptr) return text;
  const std::string name = PortName(number);
  const std::string device = app.serial.DeviceFor(name);
  const platform::DeviceAccess access =
      device.empty() ? platform::DeviceAccess{} : app.devices->Check(device);
  if (std::string detail = OpenFailureDetail(name, device, access);
      !detail.empty()) {
    text += "\n\n" + detail;
  }
  return text;
}

bool OpenSerialPort(AppCore& app, platform::Window* owner,
                    std::string_view settings) {
  // The port in use is closed first, so a failed open leaves no port open.
  if (app.port.is_open) CloseSerialPort(app);
  // Port 0 is "None": this gives false without showing any message.
  if (app.port.number == 0) return false;
  const int id = OpenClonePort(app, owner, settings);
  if (id < 0) {
    app.messages.ShowMessage(
        owner, OpenFailureMessage(app, app.port.number, id),
        platform::kDefaultCaption, kTransferErrorIcon, Buttons::kOk);
    return false;
  }
  return true;
}

int OpenClonePort(AppCore& app, platform::Window* owner,
                  std::string_view settings) {
  // Port 0 gives kOpenFailed without touching the driver.
  if (app.port.is_open) CloseSerialPort(app);
  if (app.port.number == 0) return platform::kOpenFailed;

  const std::string name = PortName(app.port.number);
  int id = app.serial.Open(name, kInputQueueSize, kOutputQueueSize);
  // A negative id is the driver's open failure, passed on as it is so that OpenFailureReason can
  // name it.
  if (id < 0) return id;
  // The port is marked open before its line is set up, so CloseSerialPort closes it even if a
  // later step goes wrong.
  app.port.is_open = true;
  app.port.id = static_cast<std::int16_t>(id);

  platform::LineState state;
  // The settings are prefixed with the port name, for example "COM2:9600,N,8,2".
  platform::ParseLineSettings(name + ":" + std::string(settings), state);
  ApplyCloneLineState(state);
  app.serial.SetState(id, state);

  // Give the cable time to power up from RTS and DTR before anything is sent.
  app.delay.RunModalDelay(owner, 200);
  return id;
}

// is_open is cleared first. RTS and DTR are dropped, cutting the cable's power, only when the
// current line state can be read. The handle is closed in every case.
void CloseSerialPort(AppCore& app) {
  if (!app.port.is_open) return;
  app.port.is_open = false;
  platform::LineState state;
  if (app.serial.GetState(app.port.id, state)) {
    state.rts_disabled = true;
    state.dtr_disabled = true;
    app.serial.SetState(app.port.id, state);
  }
  app.serial.Close(app.port.id);
}

int SerialPortId(const AppCore& app) {
  return app.port.is_open ? app.port.id : -1;
}

bool IsSerialPortOpen(const AppCore& app) { return app.port.is_open; }

bool SetupSerialPort(App& app, platform::Window* owner,
                     std::string_view settings) {
  // The dialog is shown again after a port that failed to open, so the user can pick another one.
  for (;;) {
    DlgProcSetupPort procedure(app);
    int choice =
        app.dialogs.RunModalDialog(kSetupPortTemplate, owner, procedure);
    // A cancel (-1) or an out-of-range choice leaves the port as it is, and the result is whether
    // it is open.
    if (choice < 0 || choice > kMaxPortNumber) return app.port.is_open;
    if (SwitchSerialPort(app, owner, settings, choice)) {
      return app.port.is_open;
    }
  }
}

bool SwitchSerialPort(AppCore& app, platform::Window* owner,
                      std::string_view settings, int number) {
  // The old port's number and line state are kept so that a failed switch can restore them.
  const bool was_open = app.port.is_open;
  const std::int16_t previous_number = app.port.number;
  platform::LineState previous_state;
  bool have_previous_state = false;
  if (was_open) {
    have_previous_state = app.serial.GetState(app.port.id, previous_state);
    CloseSerialPort(app);
  }

  app.port.number = static_cast<std::int16_t>(number);
  // Choosing 0 succeeds with no port open, because the old port was already closed above. The
  // profile is written only when the number really changed.
  if (number == 0 || OpenSerialPort(app, owner, settings)) {
    if (app.port.number != previous_number) {
      app.profile.Write(app.texts().title_base, "Com",
                        std::to_string(app.port.number));
    }
    return true;
  }

  // The new port did not open (its message was shown): go back to the port
  // that was in use, as it was set up.
  app.port.number = previous_number;
  if (was_open) {
    // The old port is reopened directly rather than through OpenClonePort: there is no 200 ms
    // delay, and its saved line state is set back instead of a parsed one. If this reopen fails,
    // the port stays closed without any message.
    int id = app.serial.Open(PortName(previous_number), kInputQueueSize,
                             kOutputQueueSize);
    if (id >= 0) {
      app.port.is_open = true;
      app.port.id = static_cast<std::int16_t>(id);
      if (have_previous_state) app.serial.SetState(id, previous_state);
    }
  }
  return false;
}

void DlgProcSetupPort::OnInit(platform::Dialog& dialog) {
  // A number outside 0..9 is reset to 0, so the list selects "None".
  if (app_.port.number < 0 || app_.port.number > kMaxPortNumber) {
    app_.port.number = 0;
  }
  dialog.ListClear(kPortList);
  dialog.ListAdd(kPortList, "None");
  for (int n = 1; n <= kMaxPortNumber; ++n) {
    // Show which system device each COMn stands for, so that a user finds
    // the cable without looking anything up, and which stand for nothing.
    std::string text = PortName(n);
    std::string device = app_.serial.DeviceFor(text);
    // A device the user may not open, or a pin to one that is not there, is
    // marked, so that the choice is not a guess.
    std::string mark;
    if (!device.empty() && app_.devices != nullptr) {
      mark = DeviceMark(app_.devices->Check(device));
    }
    if (!mark.empty()) device += ": " + mark;
    text += "  (" + (device.empty() ? std::string("no device") : device) + ")";
    dialog.ListAdd(kPortList, text);
  }
  // List index equals port number, because "None" sits at index 0.
  dialog.ListSelect(kPortList, app_.port.number);
}

bool DlgProcSetupPort::OnCommand(platform::Dialog& dialog, int id,
                                 platform::Notification what) {
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdOk: {
      int selection = dialog.ListSelection(kPortList);
      // A selection of -1 (nothing selected) shows "Invalid Port" and keeps the dialog open.
      if (selection < 0 || selection > kMaxPortNumber) {
        app_.messages.ShowMessage(&dialog, "Invalid Port",
                                  platform::kDefaultCaption, kTransferErrorIcon,
                                  Buttons::kOk);
        return true;
      }
      dialog.End(selection);
      return true;
    }
    case platform::kIdCancel:
      dialog.End(platform::kDialogCancel);
      return true;
    default:
      return false;
  }
}

}  // namespace memtrel
