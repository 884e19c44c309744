// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer/cable_finder.h"

#include <algorithm>
#include <utility>

#include "transfer/serial_port.h"
#include "transfer/transfer.h"

namespace memtrel {

namespace {

using platform::SerialDevice;

// Compares paths only, so a device back at the same path counts as held whatever else about it
// changed.
bool Holds(const std::vector<SerialDevice>& devices, const std::string& path) {
  return std::any_of(devices.begin(), devices.end(),
                     [&](const SerialDevice& d) { return d.path == path; });
}

// The devices of a that b does not hold.
std::vector<SerialDevice> Missing(const std::vector<SerialDevice>& a,
                                  const std::vector<SerialDevice>& b) {
  // Keeps the order of a, and a path that a lists twice stays twice.
  std::vector<SerialDevice> missing;
  for (const SerialDevice& device : a) {
    if (!Holds(b, device.path)) missing.push_back(device);
  }
  return missing;
}

// "/dev/ttyUSB0 (FTDI FT232R USB UART)".
std::string Named(const SerialDevice& device) {
  std::string about = platform::DescribeDevice(device);
  // With no description, just the path.
  return about.empty() ? device.path : device.path + " (" + about + ")";
}

std::string PathList(const std::vector<SerialDevice>& devices) {
  // Reads as "Serial devices now: none." in the give-up texts.
  if (devices.empty()) return "none";
  std::string text;
  for (const SerialDevice& device : devices) {
    if (!text.empty()) text += ", ";
    text += device.path;
  }
  return text;
}

std::string Seconds(int looks) {
  // Integer division. The default 120 looks of 500 ms give "60 seconds", 2 looks give "1 second",
  // and 3 looks also give "1 second".
  const int seconds = looks * kCableLookMilliseconds / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

constexpr char kUnplugText[] =
    "Unplug the clone cable from the computer (it may stay on the radio).";

}  // namespace

// before_ gets a copy of the list and seen_ takes the vector itself; every step starts with the
// full number of looks.
CableWatch::CableWatch(std::vector<SerialDevice> now, int looks_to_give_up)
    : looks_left_(looks_to_give_up),
      looks_to_give_up_(looks_to_give_up),
      before_(now),
      seen_(std::move(now)) {}

// Every step starts with a full count of looks and no pending arrival. gave_up_in_ is set only on
// the way to kNothing, recording the step that ran out, so CableWatchText can word the give-up.
void CableWatch::Enter(Step step) {
  if (step == Step::kNothing) gave_up_in_ = step_;
  step_ = step;
  looks_left_ = looks_to_give_up_;
  settling_ = false;
}

void CableWatch::SkipUnplug() {
  // Only from kUnplug. The last list becomes the baseline, so only a device appearing after this
  // counts as new, and went_ stays empty, so the plug-in text names nothing that went away.
  if (step_ != Step::kUnplug) return;
  before_ = seen_;
  Enter(Step::kPlugIn);
}

bool CableWatch::Look(const std::vector<SerialDevice>& now) {
  // Updated even once finished, so the final text and the device list show what is there now.
  seen_ = now;
  if (finished()) return false;

  // A device that is new to the list before is the cable, whichever step
  // waits: a user whose cable was out may plug it in at once.
  std::vector<SerialDevice> fresh = Missing(now, before_);
  // For example, look one sees /dev/ttyUSB0 new and only sets settling. Look two still sees it,
  // now with /dev/ttyUSB1, so both are taken and the step becomes kSeveral. A settling look
  // returns before the countdown, so it costs no look.
  if (!fresh.empty()) {
    if (!settling_) {
      settling_ = true;  // take it at the next look, with any that follow
      return false;
    }
    came_ = std::move(fresh);
    Enter(came_.size() == 1 ? Step::kFound : Step::kSeveral);
    return true;
  }
  // The new device went away before the second look, so nothing is taken.
  settling_ = false;

  if (step_ == Step::kUnplug) {
    // before_ becomes the shorter list, so the same cable returning at its old path is new to it.
    std::vector<SerialDevice> gone = Missing(before_, now);
    if (!gone.empty()) {
      went_ = std::move(gone);
      before_ = now;
      Enter(Step::kPlugIn);
      return true;
    }
  } else if (step_ == Step::kPlugIn) {
    // Whatever else goes away meanwhile is no longer there to come back new.
    before_.erase(std::remove_if(before_.begin(), before_.end(),
                                 [&](const SerialDevice& d) {
                                   return !Holds(now, d.path);
                                 }),
                  before_.end());
  }
  // Only a look that changes nothing counts down; at zero the step gives up.
  if (--looks_left_ <= 0) {
    Enter(Step::kNothing);
    return true;
  }
  return false;
}

std::string CableWatchText(const CableWatch& watch, std::string_view skip_hint,
                           int port) {
  // Each step has its own text. kNothing leaves the switch for the give-up texts below.
  switch (watch.step()) {
    case CableWatch::Step::kUnplug:
      return std::string(kUnplugText) +
             "\nWaiting for a serial device to go away...\nIf the cable is "
             "not plugged in, " +
             std::string(skip_hint) + ".";
    case CableWatch::Step::kPlugIn: {
      std::string text;
      if (!watch.went().empty()) {
        text = PathList(watch.went()) + " went away. ";
      }
      return text +
             "Now plug the clone cable in again.\nWaiting for a serial device "
             "to come...";
    }
    case CableWatch::Step::kFound: {
      const SerialDevice& device = watch.came().front();
      // Port 0 from PortForDevice: the device is known, but no COMn is free to stand for it.
      if (port == 0) {
        return "The clone cable is " + Named(device) + ".\nBut COM1 to COM" +
               std::to_string(kMaxPortNumber) +
               " all stand for other devices: pin one of them to it in the "
               "[Ports] section of the settings file.";
      }
      return "The clone cable is " + PortName(port) + ": " + Named(device) +
             ".";
    }
    case CableWatch::Step::kSeveral:
      return "More than one serial device came: " + PathList(watch.came()) +
             ".\nUnplug every other serial adapter, then try again with the "
             "clone cable alone.";
    case CableWatch::Step::kNothing:
      break;
  }
  // States the whole span the step waited, not how many looks were left.
  const int looks = watch.looks_to_give_up();
  // Only kUnplug and kPlugIn count looks, so any other give-up came from waiting for a device to
  // come.
  if (watch.gave_up_in() == CableWatch::Step::kUnplug) {
    return "Nothing changed: no serial device went away in " + Seconds(looks) +
           ".\nSerial devices now: " + PathList(watch.seen()) +
           ".\nIs the clone cable plugged into this computer? Try again, and "
           "unplug it when asked.";
  }
  return "Nothing changed: no serial device came in " + Seconds(looks) +
         ".\nSerial devices now: " + PathList(watch.seen()) +
         ".\nPlug the cable in firmly (a USB adapter may need a few seconds), "
         "then try again.";
}

// Three passes in order of priority: a port pinned to the device, then a port numbered to it, then
// the first port that stands for no listed device. A device matches by its path or its by-id name,
// and an empty path never matches. For example, COM3 pinned to the by-id name wins over COM1
// numbered to the same device.
int PortForDevice(const platform::Profile& profile, const SerialDevice& device,
                  const std::vector<SerialDevice>& listed) {
  const auto is_device = [&](const std::string& path) {
    return !path.empty() && (path == device.path || path == device.by_id);
  };
  // A port pinned to the device is the user's own choice; it wins over the
  // automatic numbering, which may give the same device a second name.
  for (int n = 1; n <= kMaxPortNumber; ++n) {
    if (is_device(platform::PinnedDevice(profile, n))) return n;
  }
  for (int n = 1; n <= kMaxPortNumber; ++n) {
    if (is_device(platform::DeviceForPort(profile, n, listed))) return n;
  }
  for (int n = 1; n <= kMaxPortNumber; ++n) {
    if (platform::DeviceForPort(profile, n, listed).empty()) return n;
  }
  return 0;
}

std::string PinFor(const SerialDevice& device) {
  return device.by_id.empty() ? device.path : device.by_id;
}

bool UseCablePort(AppCore& app, platform::Window* owner, int number,
                  const std::string& pin) {
  // The pin is written before switching, and the old pin is written back if the switch fails, so
  // the profile is left as it was.
  const std::string name = PortName(number);
  const std::string previous_pin = platform::PinnedDevice(app.profile, number);
  if (previous_pin != pin) {
    app.profile.Write(platform::kPortsSection, name, pin);
  }
  if (SwitchSerialPort(app, owner, kCloneLineSettings, number)) return true;
  if (previous_pin != pin) {
    app.profile.Write(platform::kPortsSection, name, previous_pin);
  }
  return false;
}

std::string DeviceMark(const platform::DeviceAccess& access) {
  // Checked in order: a missing device, then one the user may not open.
  if (!access.exists) return "does not exist";
  if (!access.may_open) return "may not open: " + access.error;
  return {};
}

std::string DeviceLine(const SerialDevice& device,
                       const platform::DeviceAccess& access) {
  std::string line = device.path;
  if (std::string about = platform::DescribeDevice(device); !about.empty()) {
    line += "  " + about;
  }
  if (std::string mark = DeviceMark(access); !mark.empty()) {
    line += "  [" + mark + "]";
  }
  return line;
}

std::string OpenFailureDetail(std::string_view port_name,
                              const std::string& device,
                              const platform::DeviceAccess& access) {
  // Checked in order: no device for the port, a missing device, then a denied open. When the
  // device may be opened there is nothing to add.
  if (device.empty()) {
    return "No serial device stands for " + std::string(port_name) +
           ": is the cable plugged in?";
  }
  if (!access.exists) {
    return device + " does not exist: is the cable plugged in?";
  }
  if (access.may_open) return {};
  return DeniedText(device, access) + "\n" + CureText(access);
}

std::string DeniedText(const std::string& device,
                       const platform::DeviceAccess& access) {
  return device + ": " + access.error + " (the device belongs to the group " +
         access.group + ").";
}

std::string CureText(const platform::DeviceAccess& access) {
  // Serial devices belong to a group whose members may use them (dialout on
  // Debian and Ubuntu, uucp on some others); one only root may use says
  // nothing of which group the user needs.
  const std::string group =
      access.group_may_open && access.group != "root" && !access.group.empty()
          ? access.group
          : std::string("dialout");
  return "To be allowed to use serial devices: sudo usermod -aG " + group +
         " $USER, then log out and log in again.";
}

void DlgProcFindCable::OnInit(platform::Dialog& dialog) {
  // The timer starts after the first Show, so the first look comes one period after the dialog
  // opens.
  dialog.CenterOverOwner();
  Restart(dialog);
  dialog.StartTimer(kFindCableTimerId, kCableLookMilliseconds);
}

void DlgProcFindCable::Restart(platform::Dialog& dialog) {
  std::vector<SerialDevice> now;
  // With no device source, the watch starts from an empty list.
  if (app_.devices != nullptr) now = app_.devices->List();
  watch_ = CableWatch(now);
  port_ = 0;
  Show(dialog, now);
}

void DlgProcFindCable::Show(platform::Dialog& dialog,
                            const std::vector<SerialDevice>& now) {
  // port_ is recomputed on every Show, and only kFound gives it a value, which the OK button
  // depends on.
  port_ = 0;
  std::string text;
  if (watch_.step() == CableWatch::Step::kFound) {
    const SerialDevice& device = watch_.came().front();
    port_ = PortForDevice(app_.profile, device, now);
    text = CableWatchText(watch_, "", port_);
    platform::DeviceAccess access;
    // Counted as openable when there is no device source, so no failure detail is added.
    access.exists = access.may_open = true;
    if (app_.devices != nullptr) access = app_.devices->Check(device.path);
    if (!access.may_open) {
      text += "\n" + OpenFailureDetail(PortName(port_), device.path, access);
    } else if (port_ != 0) {
      text += "\nClick \"Use this port\" to use it for Get data and Send data.";
    }
  } else {
    text = CableWatchText(watch_, "click \"It is unplugged\"", 0);
  }
  dialog.SetText(kFindCableText, text);

  last_shown_ = now;
  dialog.SetRedraw(kFindCableDevices, false);
  dialog.ListClear(kFindCableDevices);
  for (const SerialDevice& device : now) {
    dialog.ListAdd(kFindCableDevices,
                   DeviceLine(device, app_.devices->Check(device.path)));
  }
  if (now.empty()) dialog.ListAdd(kFindCableDevices, "(no serial device)");
  dialog.SetRedraw(kFindCableDevices, true);

  // Skip only while waiting for the unplug, Again only once finished, and OK only when a port was
  // found.
  dialog.Enable(kFindCableSkip, watch_.step() == CableWatch::Step::kUnplug);
  dialog.Enable(kFindCableAgain, watch_.finished());
  dialog.Enable(platform::kIdOk, port_ != 0);
}

void DlgProcFindCable::OnTimer(platform::Dialog& dialog, int timer_id) {
  if (timer_id != kFindCableTimerId || app_.devices == nullptr) return;
  // Each timer tick is one look.
  const std::vector<SerialDevice> now = app_.devices->List();
  // Shown again only when something changed, so that the list does not
  // flicker; once finished, the answer stays while the list follows.
  if (watch_.Look(now) || now != last_shown_) Show(dialog, now);
}

bool DlgProcFindCable::OnCommand(platform::Dialog& dialog, int id,
                                 platform::Notification what) {
  // Only clicks are handled; other notifications go to the default handling.
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case kFindCableSkip:
      watch_.SkipUnplug();
      Show(dialog, watch_.seen());
      return true;
    case kFindCableAgain:
      Restart(dialog);
      return true;
    case platform::kIdOk:
      // OK with no port does nothing and keeps the dialog open.
      if (port_ == 0) return true;
      // The dialog ends only when the port opens. On failure it stays open with the old pin
      // restored.
      if (UseCablePort(app_, &dialog, port_, PinFor(watch_.came().front()))) {
        dialog.End(port_);
      }
      return true;
    case platform::kIdCancel:
      dialog.End(platform::kDialogCancel);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kFindCableHelpContext);
      return true;
    default:
      return false;
  }
}

bool FindCable(App& app, platform::Window* owner) {
  DlgProcFindCable procedure(app);
  // True only for a positive result, the port number that OK ended the dialog with.
  return app.dialogs.RunModalDialog(kFindCableTemplate, owner, procedure) > 0;
}

}  // namespace memtrel
