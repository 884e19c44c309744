// SPDX-License-Identifier: GPL-3.0-or-later
// What the help window shows for the program that asks: the words its
// topics fill in for the radio, and the topic of each dialog's context
// number. The window holds no knowledge of models or dialogs of its own.
#ifndef MEMTREL_PLATFORM_HELP_BOOK_H_
#define MEMTREL_PLATFORM_HELP_BOOK_H_

#include <string>
#include <vector>

namespace memtrel::platform {

struct HelpTopic {
  int context;       // the number a dialog's Help button asks for
  std::string file;  // the topic's file among the help topics
};

struct HelpBook {
  // The words the topics hold as @MODEL@, @TITLE@, @BAND@ and @PROGRAM@.
  std::string model;    // "FT-11R"
  std::string title;    // "FT-11 Memtrel"
  std::string band;     // "100.000 to 180.000 MHz"
  std::string program;  // "zym11"
  // A context number not in the list shows the contents.
  std::vector<HelpTopic> topics;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_HELP_BOOK_H_
