// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel print: its options, shared by memtrel, which checks them, and by
// memtrel-print, the separate program that prints. Printing needs Qt's Gui and
// PrintSupport libraries (fonts, QPrinter); keeping them in their own program
// lets every other command run without a display's libraries.
#ifndef MEMTREL_APP_CLI_PRINT_H_
#define MEMTREL_APP_CLI_PRINT_H_

#include "app/cli.h"

namespace memtrel {

inline constexpr CliOption kPrintOptions[] = {
    {"--pdf", CliValue::kText, "OUT.pdf",
     "print into the PDF file OUT.pdf in place of a printer"},
    {"--printer", CliValue::kText, "NAME",
     "print on the printer NAME (default: the system's default printer)"},
    {"--copies", CliValue::kNumber, "N", "print N copies (1..999; default 1)",
     false, 1, 999},
    {"--force", CliValue::kNone, "",
     "replace OUT.pdf even when it is a radio data file"},
    kModelOption,
};

inline constexpr CliOperand kPrintFileOperand[] = {
    {"FILE", "the radio data file (.rdf)"}};

// The name of the printing program, found beside memtrel.
inline constexpr char kPrintToolName[] = "memtrel-print";

// Prints as memtrel print does; run by memtrel-print.
int RunPrintJob(const CliCommand& command, const CliArguments& arguments);

}  // namespace memtrel

#endif  // MEMTREL_APP_CLI_PRINT_H_
