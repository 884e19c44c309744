// Undo and redo: a bounded history of whole documents. Each step keeps the
// document as it was before a change (9882 bytes, so a hundred steps cost
// about a megabyte), the name of what the change did, and the file the
// document belonged to then, so that undoing a receive that replaced a file's
// document brings that file back under its own name.
//
// The history also knows which of its states matches the file on disk (the
// saved marker): undoing back to it makes the document unchanged again, and
// redoing past it makes it changed.
#ifndef MEMTREL_STATE_DOCUMENT_HISTORY_H_
#define MEMTREL_STATE_DOCUMENT_HISTORY_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "document/radio_document.h"

namespace memtrel {

// The file a document belongs to.
struct FileIdentity {
  std::string name;
  std::string path;
  bool untitled = true;
  bool operator==(const FileIdentity&) const = default;
};

// A document and the file it belongs to.
struct DocumentSnapshot {
  RadioDocument document;
  FileIdentity file;
};

class DocumentHistory {
 public:
  static constexpr std::size_t kDefaultLimit = 100;

  explicit DocumentHistory(std::size_t limit = kDefaultLimit)
      : limit_(limit == 0 ? 1 : limit) {}

  // Forgets every step. The current state is the saved one unless changed
  // says the document differs from its file.
  void Reset(bool changed) {
    undo_.clear();
    redo_.clear();
    current_ = next_id_++;
    saved_ = changed ? kNoState : current_;
  }

  // Records a change: before is the state it replaced; changed_after is the
  // changed flag the change left (false when the new state is as good as
  // saved, as a receive that left a blank untitled document). Drops the redo
  // steps and, beyond the limit, the oldest step.
  void Record(std::string name, DocumentSnapshot before, bool changed_after) {
    redo_.clear();
    undo_.push_back({std::move(name), std::move(before), current_, saved_});
    if (undo_.size() > limit_) undo_.pop_front();
    current_ = next_id_++;
    if (!changed_after) saved_ = current_;
  }

  // The current state is now the one on disk.
  void MarkSaved() { saved_ = current_; }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // The name of the step Undo (Redo) would take back (bring back); empty
  // when there is none.
  std::string_view UndoName() const {
    return undo_.empty() ? std::string_view() : undo_.back().name;
  }
  std::string_view RedoName() const {
    return redo_.empty() ? std::string_view() : redo_.back().name;
  }
  std::size_t UndoCount() const { return undo_.size(); }

  // Whether the current state differs from the file on disk.
  bool Changed() const { return current_ != saved_; }

  // Moves current one step back (forward). False, and current untouched,
  // when there is no step.
  bool Undo(DocumentSnapshot& current) { return Move(undo_, redo_, current); }
  bool Redo(DocumentSnapshot& current) { return Move(redo_, undo_, current); }

 private:
  static constexpr std::uint64_t kNoState = 0;

  struct Step {
    std::string name;
    DocumentSnapshot state;
    std::uint64_t id;        // the state's number
    std::uint64_t saved_id;  // the saved marker of the state's file
  };

  bool Move(std::deque<Step>& from, std::deque<Step>& to,
            DocumentSnapshot& current) {
    if (from.empty()) return false;
    Step step = std::move(from.back());
    from.pop_back();
    // A step into another file brings that file's saved marker along; within
    // one file the marker stays where the last save put it.
    const bool other_file = step.state.file != current.file;
    std::uint64_t saved = saved_;
    if (other_file) saved_ = step.saved_id;
    to.push_back({step.name, std::move(current), current_, saved});
    current = std::move(step.state);
    current_ = step.id;
    return true;
  }

  std::size_t limit_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  std::uint64_t next_id_ = 2;
  std::uint64_t current_ = 1;
  std::uint64_t saved_ = 1;
};

}  // namespace memtrel

#endif  // MEMTREL_STATE_DOCUMENT_HISTORY_H_
