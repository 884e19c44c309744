// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo on the application: every change of the document is
// recorded as one step at the place where a face commits it, and Undo and
// Redo move the document and its changed flag along the history. The file
// the document is saved to is never undone: it changes by Open, New, Save As
// and Get data only.
#ifndef MEMTREL_STATE_UNDO_H_
#define MEMTREL_STATE_UNDO_H_

#include <string>
#include <utility>

#include "state/app.h"
#include "state/document_history.h"

namespace memtrel {

// The file a document belongs to.
struct FileIdentity {
  std::string name;
  std::string path;
  bool untitled = true;
  bool operator==(const FileIdentity&) const = default;
};

// A document and the file it belongs to: the state a change starts from.
struct DocumentSnapshot {
  RadioDocument document;
  FileIdentity file;
};

inline FileIdentity CurrentFile(const App& app) {
  return {app.document_name, app.document_path, app.untitled};
}

// The document and its file as they are now.
inline DocumentSnapshot TakeSnapshot(const App& app) {
  return {app.document, CurrentFile(app)};
}

// Records the change from before to the document as it is now as one step
// named name ("Merge": Undo shows "Undo Merge"), when a byte of the document
// or its file differs. The changed flag is the caller's to set. True when a
// step was recorded.
inline bool RecordChange(App& app, std::string name,
                         const DocumentSnapshot& before) {
  const bool other_file = before.file != CurrentFile(app);
  if (before.document == app.document && !other_file) return false;
  app.history.Record(std::move(name), before.document, app.changed, other_file);
  return true;
}

// Forgets every step: the document as it is now starts a new history (New,
// Open, a file at start-up).
inline void StartHistory(App& app) { app.history.Reset(app.changed); }

// The document as it is now is the one on disk, in the file it belongs to
// now (Save, or Save As to another file).
inline void MarkDocumentSaved(App& app) { app.history.MarkSaved(); }

// Takes back the last step (brings back the last step taken back): the
// document changes, its file stays, and it is changed unless it is what was
// last saved to that file. False when there was none; the document is then
// untouched.
inline bool UndoChange(App& app) {
  if (!app.history.Undo(app.document)) return false;
  app.changed = app.history.Changed();
  return true;
}
inline bool RedoChange(App& app) {
  if (!app.history.Redo(app.document)) return false;
  app.changed = app.history.Changed();
  return true;
}

}  // namespace memtrel

#endif  // MEMTREL_STATE_UNDO_H_
