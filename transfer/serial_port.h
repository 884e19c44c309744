// SPDX-License-Identifier: GPL-3.0-or-later
// The serial port the clone cable hangs on: opened once at start-up, kept open
// across transfers, chosen in the "Setup Port" dialog.
#ifndef MEMTREL_TRANSFER_SERIAL_PORT_H_
#define MEMTREL_TRANSFER_SERIAL_PORT_H_

#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

// The clone line: 9600 baud, no parity, 8 data bits, 2 stop bits.
inline constexpr std::string_view kCloneLineSettings = "9600,N,8,2";
inline constexpr int kInputQueueSize = 2048;
inline constexpr int kOutputQueueSize = 256;

// Opens port app.port.number for the clone line; false after telling the
// user "COM2: Device in use." and the like.
bool OpenSerialPort(AppCore& app, platform::Window* owner,
                    std::string_view settings);
// The same without telling anyone: the port's id, or the negative open
// failure (platform::kOpenFailed when no port is chosen), for a caller that
// reports the failure in its own terms.
int OpenClonePort(AppCore& app, platform::Window* owner,
                  std::string_view settings);
void CloseSerialPort(AppCore& app);
int SerialPortId(const AppCore& app);
bool IsSerialPortOpen(const AppCore& app);
// The Com port setup command; returns whether a port is open at its end.
bool SetupSerialPort(App& app, platform::Window* owner,
                     std::string_view settings);
// Makes port number (0 for none) the port in use and remembers it as the
// profile's Com; when it does not open (its message shown), the port in use
// stays as it was and the result is false.
bool SwitchSerialPort(AppCore& app, platform::Window* owner,
                      std::string_view settings, int number);

// The device name of port number n: "COM1".."COM9".
std::string PortName(int number);

// The message for a failed open of port number n with the open result:
// "COM2: Device in use." and the like.
std::string OpenFailureText(int number, int result);
// The message of a failed open as the window shows it: OpenFailureText, then
// why and the cure when the system tells more (see OpenFailureDetail).
std::string OpenFailureMessage(const AppCore& app, int number, int result);
// The reason alone: "Device in use.".
std::string_view OpenFailureReason(int result);

inline constexpr std::string_view kSetupPortTemplate = "DlgProcSetupPort";
inline constexpr int kPortList = 101;
inline constexpr int kMaxPortNumber = 9;

// The "Setup Port" dialog: a list of "None" and COM1..COM9 (list index = port
// number), each port with the device it stands for. Ends with the chosen
// number, or -1 when cancelled.
class DlgProcSetupPort : public platform::DialogProcedure {
 public:
  explicit DlgProcSetupPort(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  App& app_;
};

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_SERIAL_PORT_H_
