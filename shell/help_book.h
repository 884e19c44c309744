// SPDX-License-Identifier: GPL-3.0-or-later
// The help book of the windowed program: the radio's words for the help
// topics and the topic of every dialog's help context number.
#ifndef MEMTREL_SHELL_HELP_BOOK_H_
#define MEMTREL_SHELL_HELP_BOOK_H_

#include "document/radio_document.h"
#include "platform/help_book.h"

namespace memtrel {

platform::HelpBook HelpBookFor(RadioModel model);

}  // namespace memtrel

#endif  // MEMTREL_SHELL_HELP_BOOK_H_
