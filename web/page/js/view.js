// SPDX-License-Identifier: GPL-3.0-or-later
// What shows the document as a whole: the title, the changed mark, Undo and
// Redo, and the panel and the list brought up to date after a change.
import { syncPanel } from './panel.js';
import { updateChannels } from './channels.js';
import { refreshCommands } from './commands.js';
import { announce } from './dialogs.js';
import { $, busy, state } from './state.js';

export function refreshTitle() {
  const { core } = state;
  const title = `${core.title()} - ${core.name()}`;
  document.title = title;
  $('#title').textContent = title;
}

// The changed mark; a screen reader is told when it comes or goes.
export function refreshChanged() {
  const mark = $('#changed-mark');
  const hidden = !state.core.changed();
  if (mark.hidden !== hidden) {
    mark.hidden = hidden;
    if (document.body.dataset.ready) announce(hidden ? 'No unsaved changes' : 'Changed');
  }
  refreshUndo();
}

// Undo and Redo name the step they would take ("Undo Merge"), as the
// desktop's Edit menu does, and are greyed when there is none. The caption
// may be long: the button keeps its width and the whole text is its title.
export function refreshUndo() {
  const { core } = state;
  for (const [id, word, name] of [['#cmd-undo', 'Undo', core.undoName()],
    ['#cmd-redo', 'Redo', core.redoName()]]) {
    const button = $(id);
    const caption = name ? `${word} ${name}` : word;
    if (button.textContent !== caption) {
      button.textContent = caption;
      button.title = caption;
    }
    if (document.body.dataset.ready) button.disabled = !name || busy();
  }
}

// After anything that may have changed the document: the panel and the rows
// that changed are redrawn, nothing else.
export function refreshAll() {
  refreshTitle();
  syncPanel();
  updateChannels();
  refreshChanged();
  refreshCommands();
}
