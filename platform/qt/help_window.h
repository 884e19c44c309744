// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own help window: HTML topics by context number, with
// Contents and Search pages.
#ifndef MEMTREL_PLATFORM_QT_HELP_WINDOW_H_
#define MEMTREL_PLATFORM_QT_HELP_WINDOW_H_

#include <string_view>

#include "platform/help.h"
#include "platform/help_book.h"

namespace memtrel::qt {

// Shows help in the words of book: the topic book gives context for
// kContext, the contents or search page, the page about using help; kQuit
// closes the window.
void ShowHelp(const platform::HelpBook& book, platform::HelpCommand command,
              int context);

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_HELP_WINDOW_H_
