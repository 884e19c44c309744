// SPDX-License-Identifier: GPL-3.0-or-later
// Help: the program's help window, opened at a topic by its context number.
#ifndef MEMTREL_PLATFORM_HELP_H_
#define MEMTREL_PLATFORM_HELP_H_

#include <string_view>

#include "platform/help_book.h"

namespace memtrel::platform {

enum class HelpCommand {
  kContext,   // the topic of a context number
  kContents,  // the contents (index) page
  kSearch,    // the search page
  kHowToUse,  // how to use help
  kQuit       // close this program's help window
};

class Help {
 public:
  virtual ~Help() = default;
  // Help from help_file, in the words and with the topics of the book given
  // by the last SetHelpBook.
  virtual void Show(std::string_view help_file, HelpCommand command,
                    int context) = 0;
  virtual void SetHelpBook(const HelpBook& book) = 0;
};

}  // namespace memtrel::platform

#endif  // MEMTREL_PLATFORM_HELP_H_
