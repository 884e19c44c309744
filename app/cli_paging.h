// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel set and the lines of memtrel info that show the radio-wide settings
// and the paging memories: thin faces of the panel's and the paging dialogs'
// own functions, so that the command line and the window cannot drift apart.
#ifndef MEMTREL_APP_CLI_PAGING_H_
#define MEMTREL_APP_CLI_PAGING_H_

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "document/radio_document.h"

namespace memtrel {

// A text from a file made safe for a terminal: every control character (C0,
// DEL and C1, whether written as a UTF-8 character U+0080..U+009F or as a
// stray byte 0x80..0x9F) becomes one '?'; valid UTF-8 letters stay as they
// are (cli_document.cpp).
std::string Printable(std::string_view text);

// The radio-wide settings as the main panel shows them, one line each with
// the panel's wording, the document comment included.
void PrintPanelSettings(std::ostream& out, const RadioDocument& doc);

// The personal ID, the ten page codes with their decode flags, the ten
// transmit messages, the paging options and the ten autodial memories, as
// the paging dialogs show them.
void PrintPagingMemories(std::ostream& out, const RadioDocument& doc);

// memtrel set FILE KEY VALUE...: stores one row with the dialogs' own checks
// and messages (the base saves the file when a byte changed). Its key and
// values are checked before the file is read.
std::optional<int> CheckSetArguments(const CliCommand& command,
                                     const CliArguments& args,
                                     std::ostream& err);
int CliSet(CliDocumentRun& run);

// The keys of memtrel set with their values, for its --help.
void PrintSetKeys(std::ostream& out);

}  // namespace memtrel

#endif  // MEMTREL_APP_CLI_PAGING_H_
