// SPDX-License-Identifier: GPL-3.0-or-later
// The link between the one document and the file it came from: its name and
// path, the changed and untitled flags, the save question, the window title,
// and the commands New, Open, Save and Save As, plus the file named on the
// command line.
#ifndef MEMTREL_SHELL_FILE_COMMANDS_H_
#define MEMTREL_SHELL_FILE_COMMANDS_H_

#include <string>
#include <vector>

#include "platform/message_box.h"
#include "state/app.h"

namespace memtrel {

inline constexpr char kUntitledName[] = "NONAME.RDF";

// Stores the panel, then asks whether to save a changed document. True when
// the caller may go on (nothing to save, No, or saved), false on Cancel or a
// failed save.
bool ConfirmSaveChanges(App& app, platform::Window* owner);

// Refreshes the panel and sets the title (ShowTitle).
void UpdateTitle(App& app);

// Sets the title "<title base> - <document name>", with a "*" after the name
// while the document has changes that are not saved.
void ShowTitle(App& app);

// Makes the document a blank, untitled one of the model.
void NewDocument(App& app);

void FileNew(App& app);
void OpenDocument(App& app);
// Both return true when the document was saved.
bool SaveDocument(App& app);
bool SaveDocumentAs(App& app);

// The file named by the program's arguments: the first one that is not the
// diagnostics switch. Reads it into the document when there is one.
void OpenCommandLineFile(App& app, const std::vector<std::string>& arguments);

// True for an argument that is the diagnostics switch rather than a file.
bool IsDebugSwitch(const std::string& argument);

// The path of an untitled document: the data directory (or the home
// directory when none is set) and "NONAME.RDF".
std::string UntitledPath(const std::string& data_dir);

}  // namespace memtrel

#endif  // MEMTREL_SHELL_FILE_COMMANDS_H_
