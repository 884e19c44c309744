// The program's own help window: HTML topics by context number, with
// Contents and Search pages.
#ifndef MEMTREL_PLATFORM_QT_HELP_WINDOW_H_
#define MEMTREL_PLATFORM_QT_HELP_WINDOW_H_

#include <string_view>

#include "platform/ui.h"

namespace memtrel::qt {

// Shows help for help_file ("zym11.hlp" or "zym41.hlp", with or without a
// directory): the topic of context for kContext, the contents or search page,
// the page about using help; kQuit closes the window.
void ShowHelp(std::string_view help_file, platform::HelpCommand command,
              int context);

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_HELP_WINDOW_H_
