// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo: a bounded history of whole documents. Each step keeps the
// document as it was before a change (9882 bytes, so a hundred steps cost
// about a megabyte) and the name of what the change did.
//
// The history moves documents only, never the file they are saved to: Save
// As is not undone, and a step that moved the document into another file (a
// receive into an untitled document) brings the earlier document back into
// the file the document belongs to now. The history knows which of its
// states was last saved to that file (the saved marker): undoing or redoing
// to it makes the document unchanged again, any other state is changed.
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

  // Records a change: before is the document it replaced; changed_after is
  // the changed flag the change left (false when the new state is as good as
  // saved, as a receive that left a blank untitled document). A change that
  // moved the document into another file (other_file) leaves no earlier
  // state saved in that file. Drops the redo steps and, beyond the limit,
  // the oldest step.
  void Record(std::string name, RadioDocument before, bool changed_after,
              bool other_file = false) {
    redo_.clear();
    undo_.push_back({std::move(name), std::move(before), current_});
    if (undo_.size() > limit_) undo_.pop_front();
    current_ = next_id_++;
    if (other_file) saved_ = kNoState;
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
  bool Undo(RadioDocument& current) { return Move(undo_, redo_, current); }
  bool Redo(RadioDocument& current) { return Move(redo_, undo_, current); }

 private:
  static constexpr std::uint64_t kNoState = 0;

  struct Step {
    std::string name;
    RadioDocument document;
    std::uint64_t id;  // the state's number
  };

  bool Move(std::deque<Step>& from, std::deque<Step>& to,
            RadioDocument& current) {
    if (from.empty()) return false;
    Step step = std::move(from.back());
    from.pop_back();
    to.push_back({std::move(step.name), std::move(current), current_});
    current = std::move(step.document);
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
