// SPDX-License-Identifier: GPL-3.0-or-later
// memtrel: works on radio data files from the command line. The first
// argument names the command; the table below describes them.
#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "app/cli_document_command.h"
#include "app/cli_paging.h"
#include "app/cli_ports.h"
#include "app/cli_print.h"
#include "editing/channel_editor.h"
#include "editing/channel_ranges.h"
#include "editing/merge.h"

namespace memtrel {

namespace {

// The commands, each described by its options and operands, which give its
// parser, its usage line and its --help.
//
// To add a command: write its options (kModelOption and the like, a
// required one with required = true, a number with its range, a choice with
// its choices) and its operands (a CHANNEL as CliValue::kChannel) as arrays
// below, add a row naming them with a summary and its function, and write
// that function in a cli_*.cpp of its group. A command on one radio data file
// is a function on the document (int CliSort(CliDocumentRun& run)) that the
// row wraps in ChangeFile<CliSort> or ReadFile<CliSort>: the base reads,
// locks and saves the file (see cli_document_command.h and app/README.md).
// The function gets the arguments already checked against the table:
// args.model, args.operands (as many as the table names), args.Has
// ("--switch"), args.Value("--opt"), args.Number("--count"),
// args.Channel("CHANNEL"); it returns kCliOk, or kCliFailed after telling the
// user why (usage errors are the parser's, kCliUsageError).

constexpr CliOperand kFileOperand[] = {{"FILE", "the radio data file (.rdf)"}};

// Only `new` takes --force as a plain switch here; the row below hands these options to
// RunNewCommand, which is called with the parsed arguments like every other row's function.
constexpr CliOption kNewOptions[] = {
    kModelOption,
    {"--force", CliValue::kNone, "", "replace FILE when it exists"},
};

// `info` only reads the file, so the model is its one option.
constexpr CliOption kInfoOptions[] = {kModelOption};

// Both transfer commands mark --port required, so RunReceiveCommand and CliSend read
// args.Value("--port") without checking it for emptiness. The 1..86400 range of --wait-seconds
// keeps RunReceiveCommand's wait_seconds * 1000 inside an int: 86400 gives 86,400,000 ms. When the
// option is absent, LoopHost::Run gets no positive limit and arms no give-up timer.
constexpr CliOption kReceiveOptions[] = {
    {"--port", CliValue::kText, "DEVICE",
     "the serial device of the clone cable, e.g. /dev/ttyUSB0", true},
    kModelOption,
    {"--wait-seconds", CliValue::kNumber, "N",
     "give up when the radio has not started within N seconds (1..86400; "
     "default: wait until interrupted)",
     false, 1, 86400},
    {"--force", CliValue::kNone, "", "replace FILE when it exists"},
};

// --template has no value range. CliSend reads T.rdf with ReadCliDocument before it opens the
// port, so a bad template fails without the radio being involved.
constexpr CliOption kSendOptions[] = {
    {"--port", CliValue::kText, "DEVICE",
     "the serial device of the clone cable, e.g. /dev/ttyUSB0", true},
    kModelOption,
    {"--template", CliValue::kText, "T.rdf",
     "take the settings this program does not edit from the radio data file "
     "T.rdf"},
};

// Memory editing: the channel editor, the channel list's buttons and the
// merge (cli_editing.cpp).
constexpr CliOperand kEditOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"CHANNEL", "a channel number, L1, L2, U1, U2, vfo-a, vfo-b or call", false,
     CliValue::kEditTarget}};
// Unlike kEditOperands, this CHANNEL is a kChannel and has no VFO or call channel in its help.
// insert takes it as a single channel.
constexpr CliOperand kChannelOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"CHANNEL", "a channel number, L1, L2, U1 or U2", false,
     CliValue::kChannel}};
// The two words the third operand of `move` accepts, as a kChoice operand.
constexpr std::string_view kDirectionChoices[] = {"up", "down"};
// The CHANNEL here may be a range (kChannelOrRange), which is what lets `move A-B up` shift a
// whole block by one.
constexpr CliOperand kMoveOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"CHANNEL", "a channel number, L1, L2, U1 or U2, or a range A-B", false,
     CliValue::kChannelOrRange},
    {"up|down",
     "swap the channel with the one above or below it; a range moves by one",
     false, CliValue::kChoice, kDirectionChoices, "move a channel up or down",
     true}};
// --to is parsed as a single channel C. The check of how it combines with the up|down operand
// belongs to CheckMoveArguments, named in the `move` row.
constexpr CliOption kMoveOptions[] = {
    kModelOption,
    {"--to", CliValue::kChannel, "C",
     "move the range A-B to start at channel C (instead of up|down)"},
};
// clear and delete: one channel, or a range of ordinary channels.
constexpr CliOperand kChannelOrRangeOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"CHANNEL", "a channel number, L1, L2, U1 or U2, or a range A-B", false,
     CliValue::kChannelOrRange}};

// Ranges of channels (cli_ranges.cpp).
constexpr CliOption kSortOptions[] = {
    kModelOption,
    {"--by", CliValue::kChoice, "", "the key (default: frequency)", false, 0,
     0, kSortKeyNames},
    {"--descending", CliValue::kNone, "", "sort from the highest key down"},
    {"--from", CliValue::kChannel, "CHANNEL",
     "the first channel to sort (default: 1)"},
    {"--to", CliValue::kChannel, "CHANNEL",
     "the last channel to sort (default: the last ordinary channel)"},
};
// `copy` only reads, so a range that covers empty channels is allowed. Its summary says only the
// programmed ones are written out.
constexpr CliOperand kRangeOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"A-B", "the ordinary channels A to B (one channel: A)", false,
     CliValue::kChannelOrRange}};
// The paste target is a single ordinary channel; the rows fill it and the channels after it, up to
// the last ordinary channel.
constexpr CliOperand kPasteOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"C", "the ordinary channel the first row goes to", false,
     CliValue::kChannel}};
// paste spells out --allow-any-frequency with its own help text instead of using
// kAllowAnyFrequencyOption, which is declared below it.
constexpr CliOption kPasteOptions[] = {
    kModelOption,
    {"--allow-any-frequency", CliValue::kNone, "",
     "accept frequencies outside the model's band (60..999.995 MHz)"},
};
// Two files, and the second is the one changed. The `merge` row passes 1 as ChangeFile's third
// argument, as `compare` does for its second operand FILE.
constexpr CliOperand kMergeOperands[] = {
    {"SOURCE", "the radio data file to take channels from"},
    {"TARGET", "the radio data file that receives them"}};

// Shared by edit and merge. Declared once so both commands show the same name and help under
// --help.
constexpr CliOption kAllowAnyFrequencyOption{
    "--allow-any-frequency", CliValue::kNone, "",
    "accept 60.000 to 999.995 MHz, beyond the model's band (the profile's "
    "AllowAnyFrequency)"};

// Each option left out keeps the channel's stored value, as the `edit` summary says. The two
// kStoredText options take the alpha and comment length limits in their last number field. The
// checks that need the channel itself run in CheckEditArguments.
constexpr CliOption kEditOptions[] = {
    kModelOption,
    {"--rx", CliValue::kText, "MHZ", "the receive frequency, e.g. 146.52"},
    {"--tx", CliValue::kText, "MHZ", "a separate transmit frequency"},
    {"--offset", CliValue::kChoice, "",
     "the transmit offset (the radio's repeater offset)", false, 0, 0,
     kOffsetChoices},
    {"--tone", CliValue::kText, "HZ", "the CTCSS tone in Hz, e.g. 88.5"},
    {"--encode", CliValue::kChoice, "", "send the tone (TX Encode)", false, 0,
     0, kOnOffChoices},
    {"--decode", CliValue::kChoice, "",
     "listen for the tone (RX Decode, FTS-26)", false, 0, 0, kOnOffChoices},
    {"--page", CliValue::kChoice, "", "the page mode", false, 0, 0,
     kPageModeChoices},
    {"--skip", CliValue::kChoice, "", "skip the channel on scan", false, 0, 0,
     kOnOffChoices},
    {"--mask", CliValue::kChoice, "", "mask (hide) the channel", false, 0, 0,
     kOnOffChoices},
    {"--name", CliValue::kStoredText, "TEXT",
     "the alpha text, at most 6 characters, stored in capitals", false, 0,
     kAlphaTextLimit},
    {"--comment", CliValue::kStoredText, "TEXT",
     "the comment, at most 31 characters", false, 0, kCommentTextLimit},
    {"--clear", CliValue::kNone, "", "empty the memory channel"},
    kAllowAnyFrequencyOption,
};
// The options of every command that takes only the model: delete, clear, copy, list, dump and
// compare.
constexpr CliOption kListOptions[] = {kModelOption};
// insert drops the last ordinary channel. --yes is the switch that accepts losing it when it is
// programmed.
constexpr CliOption kInsertOptions[] = {
    kModelOption,
    {"--yes", CliValue::kNone, "",
     "insert even when the last ordinary channel is programmed and is lost"},
};
// Here --first is plain text rather than a kChannel, so whatever checks it does so after parsing.
// --key takes kMergeKeyLimit, cast to long to fit the option's number fields.
constexpr CliOption kMergeOptions[] = {
    kModelOption,
    {"--key", CliValue::kStoredText, "TEXT",
     "take only channels whose comment holds TEXT, in any case (Use Key)",
     false, 0, static_cast<long>(kMergeKeyLimit)},
    {"--ham-only", CliValue::kNone, "",
     "take only channels on 144.000 to 148.000 MHz"},
    {"--first", CliValue::kText, "CHANNEL",
     "the first target channel (default: the start of the longest free run)"},
    {"--overwrite", CliValue::kNone, "",
     "overwrite programmed channels from the first one on"},
    kAllowAnyFrequencyOption,
};

// memtrel repeaters (cli_repeaters.cpp).
constexpr CliOption kRepeatersOptions[] = {
    kModelOption,
    {"--from", CliValue::kText, "DIRECTORY.json",
     "the repeater directory: a JSON list of repeaters", true},
    {"--near", CliValue::kText, "LOCATION",
     "a Maidenhead locator (FN34, FN34lp, FN34lp52) or LATITUDE,LONGITUDE",
     true},
    {"--within", CliValue::kNumber, "KM",
     "take repeaters up to KM kilometres away (default 50)", false, 0, 20040},
    {"--max", CliValue::kNumber, "N", "add at most N channels", false, 1, 150},
    {"--first", CliValue::kNumber, "CHANNEL",
     "the first channel to fill (default 1)", false, 1, 146},
    {"--overwrite", CliValue::kNone, "",
     "fill every ordinary channel from the first on, not only empty ones"},
    {"--include-closed", CliValue::kNone, "", "take closed repeaters too"},
    {"--decode", CliValue::kNone, "",
     "RX decode (FTS-26) on for tone squelch repeaters"},
    {"--dry-run", CliValue::kNone, "",
     "print the report only; FILE is not written"},
};

// memtrel set: paging memories, paging options and the panel's settings.
constexpr CliOperand kSetOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"KEY", "what to store (the list below)"},
    {"VALUE...", "the value or values the key takes", true},
};
// These two options use the same names as --decode and --name elsewhere with other kinds: a choice
// here, where `repeaters` has a plain --decode switch.
constexpr CliOption kSetOptions[] = {
    kModelOption,
    {"--decode", CliValue::kChoice, "",
     "page-code: the memory's decode flag (default: as stored)", false, 0, 0,
     kOnOffChoices},
    {"--name", CliValue::kStoredText, "TEXT",
     "autodial: the memory's name (default: as stored)", false, 0,
     kAlphaTextLimit},
};

// The memory list and the diagnostics (cli_diagnostics.cpp, cli_print.cpp);
// the print options are shared with memtrel-print (cli_print.h).

constexpr CliOperand kCompareOperands[] = {
    {"REFERENCE", "the radio data file before the change (.rdf)"},
    {"FILE", "the radio data file after the change (.rdf)"},
};

// CSV channel lists.
constexpr CliOperand kExportOperands[] = {
    {"FILE", "the radio data file (.rdf)"},
    {"OUT", "the CSV file to write (replaced when it exists)"}};
// Without --force, CheckExportArguments is the check that runs before CliExport on the OUT
// operand.
constexpr CliOption kExportOptions[] = {
    kModelOption,
    {"--force", CliValue::kNone, "",
     "replace OUT even when it is a radio data file"},
};
// IN is read and FILE is changed, so the `import` row uses ChangeFile, which locks and saves FILE.
constexpr CliOperand kImportOperands[] = {
    {"FILE", "the radio data file (.rdf) to import into"},
    {"IN", "the CSV channel list to read"}};
// The range 1..150 of --start is checked by the parser. When it is absent, the help says the start
// is the longest run of free channels.
constexpr CliOption kImportOptions[] = {
    kModelOption,
    {"--start", CliValue::kNumber, "N",
     "place the channels from channel N on (default: the start of the "
     "longest run of free channels)",
     false, 1, 150},
    {"--overwrite", CliValue::kNone, "",
     "overwrite programmed channels from the start channel on"},
    {"--key", CliValue::kStoredText, "TEXT",
     "import only rows whose comment holds TEXT (any case)", false, 0,
     static_cast<long>(kMergeKeyLimit)},
    {"--ham-only", CliValue::kNone, "",
     "import only channels on ham frequencies"},
    {"--allow-any-frequency", CliValue::kNone, "",
     "accept frequencies outside the model's band (60..999.995 MHz)"},
};

// Each row is name, summary, options, operands and the function RunCli calls, with `set` adding
// PrintSetKeys. The order of the rows is the order PrintHelp lists them in, and CliCommands
// returns them in that order. ReadFile rows only read FILE; ChangeFile rows may save it, and their
// second argument is the check run on the arguments first.
constexpr CliCommand kCommands[] = {
    {"new",
     "      Writes a blank radio data file of that model. An existing FILE\n"
     "      is replaced only with --force.",
     kNewOptions, kFileOperand, RunNewCommand},
    {"info",
     "      Checks a radio data file and lists its header, its settings and\n"
     "      its programmed channels.",
     kInfoOptions, kFileOperand, ReadFile<CliInfo>},
    {"receive",
     "      Waits for the radio to send its memory (its \"CLN TX\" mode) on\n"
     "      the serial device and saves it as the radio data file FILE.\n"
     "      An existing FILE is replaced only with --force.",
     kReceiveOptions, kFileOperand, RunReceiveCommand},
    {"send",
     "      Sends the memory of the radio data file FILE to the radio waiting\n"
     "      in its \"CLN RX\" mode, the settings this program does not edit\n"
     "      taken from the template T.rdf when one is given.",
     kSendOptions, kFileOperand, ReadFile<CliSend>},
    {"ports",
     "      Lists COM1 to COM9 as the window numbers them: each port's\n"
     "      device, its maker and product, and marks for a pin in the\n"
     "      settings file, no device, and a device you may not open. With\n"
     "      --watch, finds the clone cable as Radio > Find cable does.",
     kPortsOptions,
     {},
     RunPortsCommand},
    // Memory editing (cli_editing.cpp).
    {"edit",
     "      Changes one channel, VFO or the call channel as the channel\n"
     "      editor does; what is not given keeps its value.",
     kEditOptions, kEditOperands, ChangeFile<CliEdit, CheckEditArguments>},
    {"move",
     "      Swaps a channel with the one above or below it. A range A-B of\n"
     "      ordinary channels moves by one (up|down) or to start at C (--to);\n"
     "      the channels in between shift to make room.",
     kMoveOptions, kMoveOperands, ChangeFile<CliMoveRange, CheckMoveArguments>},
    {"insert",
     "      Inserts a blank channel; the later ordinary channels move down\n"
     "      by one and the last one is lost.",
     kInsertOptions, kChannelOperands, ChangeFile<CliInsert>},
    {"delete",
     "      Deletes an ordinary channel, or the range A-B of them; the later\n"
     "      ones move up and empty channels are left at the end.",
     kListOptions, kChannelOrRangeOperands, ChangeFile<CliDeleteRange>},
    {"clear", "      Empties a channel, or each channel of the range A-B.",
     kListOptions, kChannelOrRangeOperands, ChangeFile<CliClearRange>},
    // Ranges of channels (cli_ranges.cpp).
    {"sort",
     "      Sorts the ordinary channels (or --from..--to) by frequency\n"
     "      (receive, then transmit), name, comment or tone (encode channels\n"
     "      by tone). Channels with the key come first, then programmed ones\n"
     "      without it, then empty ones; names and comments in any case.",
     kSortOptions, kFileOperand, ChangeFile<CliSort>},
    {"copy",
     "      Writes the programmed channels of the range A-B to standard\n"
     "      output as the CSV rows the channel list's Copy puts on the\n"
     "      clipboard, header first.",
     kListOptions, kRangeOperands, ReadFile<CliCopyRange>},
    {"paste",
     "      Reads CSV rows from standard input and writes them into channel C\n"
     "      and those after it, up to the last ordinary channel, by the\n"
     "      import's rules; prints the import's report of the rows refused\n"
     "      or changed.",
     kPasteOptions, kPasteOperands, ChangeFile<CliPasteRows>},
    {"merge",
     "      Copies the channels of SOURCE into TARGET, as Memory > Merge\n"
     "      from does.",
     kMergeOptions, kMergeOperands, ChangeFile<CliMerge, nullptr, 1>},
    {"repeaters",
     "      Puts the repeaters of a repeater directory near LOCATION into\n"
     "      free channels of FILE, nearest first, as Memory > Repeaters\n"
     "      near... does, and prints a line for each: its channel, or why\n"
     "      it was not taken.",
     kRepeatersOptions, kFileOperand,
     ChangeFile<CliRepeaters, CheckRepeatersArguments>},
    {"set",
     "      Stores one paging memory, paging option or radio-wide setting in\n"
     "      the radio data file FILE, checked as the window's dialogs check\n"
     "      it. The file is saved only when something changed.",
     kSetOptions, kSetOperands, ChangeFile<CliSet, CheckSetArguments>,
     PrintSetKeys},
    // The memory list and the diagnostics (cli_diagnostics.cpp,
    // cli_print.cpp).
    {"list",
     "      Writes the memory list of FILE as File > Print prints it: the\n"
     "      heading and one line per programmed channel.",
     kListOptions, kFileOperand, ReadFile<CliList>},
    {"print",
     "      Prints the memory list of FILE on a printer, or into the PDF\n"
     "      file OUT.pdf, which is only written when the whole list is.",
     kPrintOptions, kFileOperand, RunPrintCommand},
    {"dump",
     "      Lists the radio's memory image in FILE in hexadecimal, 16 bytes\n"
     "      a line, as File > List Doc does.",
     kListOptions, kFileOperand, ReadFile<CliDump>},
    {"compare",
     "      Lists every byte of the radio's memory image in FILE that differs\n"
     "      from REFERENCE, as File > Reference Compare does: save the radio\n"
     "      before and after changing one setting on it, then compare.",
     kListOptions, kCompareOperands, ReadFile<CliCompare, nullptr, 1>},
    {"export",
     "      Writes every programmed memory channel of FILE to the CSV file\n"
     "      OUT in the generic channel-list layout.",
     kExportOptions, kExportOperands,
     ReadFile<CliExport, CheckExportArguments>},
    {"import",
     "      Reads the CSV channel list IN and merges its channels into FILE\n"
     "      as Memory > Merge does; rows the radio cannot hold are listed\n"
     "      and left out.",
     kImportOptions, kImportOperands, ChangeFile<CliImport>},
};

// Writes to whichever stream it is given: RunCli passes err for a bare `memtrel` (a usage error)
// and out for an asked-for help.
void PrintHelp(std::ostream& out) {
  // The default model named here has to match what the parser does when --model is absent.
  out << "usage: memtrel COMMAND [ARGUMENTS]\n\n"
         "Works on radio data files (.rdf) of the Yaesu FT-11R and FT-41R.\n"
         "The model is FT-11 unless --model says otherwise.\n\n"
         "Commands:\n";
  // One entry per row of kCommands, in table order, with no filtering.
  for (const CliCommand& command : kCommands) {
    // The summaries carry their own six-space indent and line breaks, so they are printed as they
    // stand under the usage line.
    out << "  memtrel " << CliUsageLine(command) << '\n'
        << command.summary << '\n';
  }
  // These three lines are not rows of kCommands: RunCli handles --help and --version itself, and
  // each command's --help is left to the parser.
  out << "  memtrel COMMAND --help\n      Shows the options of a command.\n"
         "  memtrel --help\n      Shows this help.\n"
         "  memtrel --version\n      Shows the version of memtrel.\n";
}

}  // namespace

// The span views the static constexpr table, so it stays valid for the whole run of the program.
std::span<const CliCommand> CliCommands() { return kCommands; }

// argv excludes the program name: main passes argv + 1 onward. Output meant for the user goes to
// out and diagnostics go to err; the return value becomes the exit status.
int RunCli(const std::vector<std::string>& argv, std::ostream& out,
           std::ostream& err) {
  // With no command there is nothing to run, so the help goes to standard error and the status is
  // a usage error.
  if (argv.empty()) {
    PrintHelp(err);
    return kCliUsageError;
  }
  // A view into argv[0], valid for as long as argv is.
  const std::string_view name = argv[0];
  // --version counts only when alone. `memtrel --version x` falls through to the command lookup
  // below.
  if (name == "--version" && argv.size() == 1) {
    // Version text goes to out and returns kCliOk.
    out << "memtrel " << MEMTREL_VERSION << '\n';
    return kCliOk;
  }
  // The three spellings of help are handled before any command lookup, so no command can be named
  // like them.
  if (name == "--help" || name == "-h" || name == "help") {
    // Only the exact form `help COMMAND` with a known command gives that command's help. `help
    // foo`, `help a b` and `--help foo` all fall back to the general help.
    if (name == "help" && argv.size() == 2) {
      // FindCliCommand returns null for a name that is not in the table, which skips this branch.
      if (const CliCommand* command = FindCliCommand(argv[1])) {
        // The command's help goes to out, as its --help would.
        PrintCliCommandHelp(out, *command);
        // Asked-for help is a success, not a usage error.
        return kCliOk;
      }
    }
    // General help goes to out here, unlike the bare call above, because the user asked for it.
    PrintHelp(out);
    // Returns kCliOk even when `help` named an unknown command.
    return kCliOk;
  }
  // Looked up by the full first argument, so an option given before the command ends up here as an
  // unknown name.
  const CliCommand* command = FindCliCommand(name);
  // No row of kCommands matched the name.
  if (command == nullptr) {
    // The unknown name is passed through ShownText before printing, as the transfer messages do
    // with file names.
    err << "memtrel: unknown command '" << ShownText(name) << "'\n"
        << "Try 'memtrel --help' for the list of commands.\n";
    // The same status a bad option would give, kCliUsageError.
    return kCliUsageError;
  }
  // Filled by the parser: model, operands and options, checked against the command's row.
  CliArguments args;
  // The parser sees only the arguments after the command name. A status from it means the run ends
  // here, either with --help printed or with a usage error already told. The command is never
  // called.
  if (std::optional<int> status = ParseCliArguments(
          *command, std::vector<std::string>(argv.begin() + 1, argv.end()),
          args, out, err)) {
    // The status chosen by the parser is returned unchanged.
    return *status;
  }
  // The row's function gets the same command, arguments and streams. For ReadFile and ChangeFile
  // rows that function is the wrapper that reads, locks and saves the document.
  return command->run(*command, args, out, err);
}

}  // namespace memtrel
