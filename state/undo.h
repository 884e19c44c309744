// Undo and redo on the application: every change of the document is
// recorded as one step at the place where a face commits it, and Undo and
// Redo move the document, its file and the changed flag along the history.
#ifndef MEMTREL_STATE_UNDO_H_
#define MEMTREL_STATE_UNDO_H_

#include <string>
#include <utility>

#include "state/app.h"
#include "state/document_history.h"

namespace memtrel {

// The document and its file as they are now.
inline DocumentSnapshot TakeSnapshot(const App& app) {
  return {app.document, {app.document_name, app.document_path, app.untitled}};
}

// Records the change from before to the document as it is now as one step
// named name ("Merge": Undo shows "Undo Merge"), when a byte of the document
// or its file differs. The changed flag is the caller's to set. True when a
// step was recorded.
inline bool RecordChange(App& app, std::string name,
                         const DocumentSnapshot& before) {
  if (before.document == app.document &&
      before.file ==
          FileIdentity{app.document_name, app.document_path, app.untitled}) {
    return false;
  }
  app.history.Record(std::move(name), before, app.changed);
  return true;
}

// Forgets every step: the document as it is now starts a new history (New,
// Open, a file at start-up).
inline void StartHistory(App& app) { app.history.Reset(app.changed); }

// The document as it is now is the one on disk.
inline void MarkDocumentSaved(App& app) { app.history.MarkSaved(); }

namespace undo_internal {
inline void Restore(App& app, DocumentSnapshot&& state) {
  app.document = std::move(state.document);
  app.document_name = std::move(state.file.name);
  app.document_path = std::move(state.file.path);
  app.untitled = state.file.untitled;
  app.changed = app.history.Changed();
}
}  // namespace undo_internal

// Takes back the last step (brings back the last step taken back). False
// when there was none; the document is then untouched.
inline bool UndoChange(App& app) {
  DocumentSnapshot current = TakeSnapshot(app);
  if (!app.history.Undo(current)) return false;
  undo_internal::Restore(app, std::move(current));
  return true;
}
inline bool RedoChange(App& app) {
  DocumentSnapshot current = TakeSnapshot(app);
  if (!app.history.Redo(current)) return false;
  undo_internal::Restore(app, std::move(current));
  return true;
}

}  // namespace memtrel

#endif  // MEMTREL_STATE_UNDO_H_
