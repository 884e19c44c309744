// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated radio (radio_sim) run as a child process on the far side of a
// pseudo-terminal, for the whole-transfer tests.
#ifndef MEMTREL_TESTS_E2E_SIMULATED_RADIO_H_
#define MEMTREL_TESTS_E2E_SIMULATED_RADIO_H_

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace memtrel::testing {

class SimulatedRadio {
 public:
  ~SimulatedRadio() { Kill(); }

  // Starts radio_sim with args; false when it named no device.
  bool Start(const QStringList& args) {
    process_.setProgram(MEMTREL_RADIO_SIM);
    process_.setArguments(args);
    process_.start();
    if (!process_.waitForStarted() || !process_.waitForReadyRead(5000)) {
      return false;
    }
    device_ = QString::fromUtf8(process_.readLine()).trimmed();
    return !device_.isEmpty();
  }

  // The start signal of a radio started with --go: the program is ready for
  // it (its port is armed), as when a user starts the radio's clone mode
  // after the program said it waits.
  void Go() {
    process_.write("go\n");
    process_.waitForBytesWritten();
  }

  // The radio's exit status once it is done, or -1 when it had to be killed
  // after deadline_ms.
  int Exit(int deadline_ms) {
    if (!process_.waitForFinished(deadline_ms)) {
      Kill();
      return -1;
    }
    err_ = process_.readAllStandardError().toStdString();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode()
                                                         : -1;
  }

  void Kill() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // The pseudo-terminal device the program is to open.
  const QString& device() const { return device_; }
  // What the radio said on standard error, once it has exited.
  const std::string& err() const { return err_; }

 private:
  QProcess process_;
  QString device_;
  std::string err_;
};

}  // namespace memtrel::testing

#endif  // MEMTREL_TESTS_E2E_SIMULATED_RADIO_H_
