// The serial port the clone cable hangs on: opened once at start-up, kept open
// across transfers, chosen in the "Setup Port" dialog.
#ifndef MEMTREL_TRANSFER_SERIAL_PORT_H_
#define MEMTREL_TRANSFER_SERIAL_PORT_H_

#include <string_view>

#include "platform/dialog.h"
#include "shell/app.h"

namespace memtrel {

// The clone line: 9600 baud, no parity, 8 data bits, 2 stop bits.
inline constexpr std::string_view kCloneLineSettings = "9600,N,8,2";
inline constexpr int kInputQueueSize = 2048;
inline constexpr int kOutputQueueSize = 256;

bool OpenSerialPort(App& app, platform::Window* owner,
                    std::string_view settings);
void CloseSerialPort(App& app);
int SerialPortId(const App& app);
bool IsSerialPortOpen(const App& app);
// The Com port setup command; returns whether a port is open at its end.
bool SetupSerialPort(App& app, platform::Window* owner,
                     std::string_view settings);

}  // namespace memtrel

#endif  // MEMTREL_TRANSFER_SERIAL_PORT_H_
