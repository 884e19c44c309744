// SPDX-License-Identifier: GPL-3.0-or-later
// The single instance: a later start of the program hands its file to the
// one already running, for the same user, and ends.
#ifndef MEMTREL_PLATFORM_SINGLE_INSTANCE_H_
#define MEMTREL_PLATFORM_SINGLE_INSTANCE_H_

#include <functional>
#include <string>
#include <string_view>

namespace memtrel::platform {

class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // When another instance of the program runs for this user, brings its main
  // window (and its active dialog) forward, hands it file_path to open
  // (nothing when empty) and returns true. Otherwise makes this instance the
  // one later starts will find, and returns false.
  virtual bool ActivateRunningInstance(std::string_view class_name,
                                       std::string_view file_path) = 0;
  // What this instance does with a file a later start hands it. The handler
  // runs from the event loop, never while a modal dialog or message box is
  // open.
  virtual void SetOpenFileHandler(
      std::function<void(const std::string& path)> handler) = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_SINGLE_INSTANCE_H_
