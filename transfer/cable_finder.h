// SPDX-License-Identifier: GPL-3.0-or-later
// The cable finder: the user unplugs the clone cable, plugs it in again, and
// the serial device that came back is the cable. The watch below is the
// dialogue itself, fed with the devices listed at each look; the "Find
// Cable" dialog and `memtrel ports --watch` run it and show its words. The
// same file holds what the program says of a device the user may not open
// or that is not there.
#ifndef MEMTREL_TRANSFER_CABLE_FINDER_H_
#define MEMTREL_TRANSFER_CABLE_FINDER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog.h"
#include "platform/profile.h"
#include "platform/serial_devices.h"
#include "state/app.h"

namespace memtrel {

// How often the devices are looked at, and after how many looks without a
// change a step gives up (a minute).
inline constexpr int kCableLookMilliseconds = 500;
inline constexpr int kCableLooksToGiveUp = 120;

class CableWatch {
 public:
  enum class Step {
    kUnplug,   // waiting for a device to go away
    kPlugIn,   // a device went away: waiting for one to come
    kFound,    // one device came: the cable
    kSeveral,  // more than one device came
    kNothing,  // a step ran out of looks with nothing changed
  };

  // now: the devices listed when the user is asked to unplug the cable.
  explicit CableWatch(std::vector<platform::SerialDevice> now,
                      int looks_to_give_up = kCableLooksToGiveUp);

  // One look at the devices listed now; true when the step changed. A device
  // that comes is only taken at the next look, so that a second one arriving
  // with it (a hub, a cable of two ports) is seen too.
  bool Look(const std::vector<platform::SerialDevice>& now);
  // The user says the cable is out already: go on to plugging it in.
  void SkipUnplug();

  Step step() const { return step_; }
  bool finished() const {
    return step_ == Step::kFound || step_ == Step::kSeveral ||
           step_ == Step::kNothing;
  }
  // The step that ran out of looks, when step() is kNothing.
  Step gave_up_in() const { return gave_up_in_; }
  int looks_to_give_up() const { return looks_to_give_up_; }
  // What went away while unplugging, what came, and the devices last seen.
  const std::vector<platform::SerialDevice>& went() const { return went_; }
  const std::vector<platform::SerialDevice>& came() const { return came_; }
  const std::vector<platform::SerialDevice>& seen() const { return seen_; }

 private:
  void Enter(Step step);

  Step step_ = Step::kUnplug;
  Step gave_up_in_ = Step::kUnplug;
  int looks_left_;
  int looks_to_give_up_;
  std::vector<platform::SerialDevice> before_;  // what a new device is new to
  std::vector<platform::SerialDevice> seen_;
  std::vector<platform::SerialDevice> went_;
  std::vector<platform::SerialDevice> came_;
  bool settling_ = false;
};

// What the watch says at its step, in plain words. skip_hint tells how to
// go on when the cable is not plugged in ("click \"It is unplugged\"").
// port is the COMn the found device stands for (0: none is free).
std::string CableWatchText(const CableWatch& watch, std::string_view skip_hint,
                           int port);

// The COMn (1..9) the device stands for: the port pinned to it or numbered
// to it, else the first port that stands for no device; 0 when every port
// stands for another device.
int PortForDevice(const platform::Profile& profile,
                  const platform::SerialDevice& device,
                  const std::vector<platform::SerialDevice>& listed);
// The path a port is pinned to for the device: its /dev/serial/by-id name
// when it has one (it stays when the cable moves to another USB socket).
std::string PinFor(const platform::SerialDevice& device);

// Makes port number the port in use, pinned to pin, as the port setup does:
// the profile's Com and [Ports] COMn. When the port does not open (its
// message shown), the pin and the port in use stay as they were.
bool UseCablePort(AppCore& app, platform::Window* owner, int number,
                  const std::string& pin);

// A short mark for a device the user cannot use: "does not exist", "may not
// open: Permission denied"; empty when it is fine.
std::string DeviceMark(const platform::DeviceAccess& access);
// One line for a listed device: its path, maker and product, and its mark.
std::string DeviceLine(const platform::SerialDevice& device,
                       const platform::DeviceAccess& access);

// Why port_name could not be opened and the cure, in lines that follow the
// open failure's own ("COM1: Cannot open port."): the device does not exist
// (is the cable plugged in?), or the user may not open it (what the system
// said, the group, and how to join it). Empty when the system tells nothing
// more.
std::string OpenFailureDetail(std::string_view port_name,
                              const std::string& device,
                              const platform::DeviceAccess& access);

// Its two parts: "/dev/ttyUSB0: Permission denied (the device belongs to
// the group dialout)." and the cure, "To be allowed to use serial devices:
// sudo usermod -aG dialout $USER, then log out and log in again.".
std::string DeniedText(const std::string& device,
                       const platform::DeviceAccess& access);
std::string CureText(const platform::DeviceAccess& access);

inline constexpr std::string_view kFindCableTemplate = "DlgFindCable";
inline constexpr int kFindCableText = 101;
inline constexpr int kFindCableDevices = 102;
inline constexpr int kFindCableSkip = 103;
inline constexpr int kFindCableAgain = 104;
inline constexpr int kFindCableTimerId = 1;
inline constexpr int kFindCableHelpContext = 201;

// Radio > Find cable: ends with the port number made the port in use, or
// kDialogCancel.
class DlgProcFindCable : public platform::DialogProcedure {
 public:
  explicit DlgProcFindCable(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;
  void OnTimer(platform::Dialog& dialog, int timer_id) override;

 private:
  void Restart(platform::Dialog& dialog);
  void Show(platform::Dialog& dialog,
            const std::vector<platform::SerialDevice>& now);

  App& app_;
  CableWatch watch_{{}};
  std::vector<platform::SerialDevice> last_shown_;
  int port_ = 0;
};

// Runs the cable finder; true when it made a port the port in use.
bool FindCable(App& app, platform::Window* owner);

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_CABLE_FINDER_H_
