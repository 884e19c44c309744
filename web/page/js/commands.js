// SPDX-License-Identifier: GPL-3.0-or-later
// The page's one command table: every button and shortcut of the page runs
// a command through run(), which refuses while a transfer or a form owns
// the document. A new command is one entry here (and its button in
// index.html); a new form of the core is a button with data-form.
import { beep } from './dialogs.js';
import { channelListKey, copyChannel, cutChannels, editChannel, listCommand, pasteChannels,
  selectChannel } from './channels.js';
import { openSortDialog } from './sort.js';
import { openRepeatersDialog } from './repeaters.js';
import { exportCsv, importCsv, mergeFile, newDocument, openDocument, printList,
  save } from './files.js';
import { openForm } from './forms.js';
import { getData, sendData } from './transfer.js';
import { refreshAll } from './view.js';
import { $, busy, state } from './state.js';

function undoRedo(redo) {
  if (redo ? state.core.redo() : state.core.undo()) {
    refreshAll();
  } else {
    beep();
  }
}

// name: {button: its selector, key: its Ctrl+key, serial: needs Web Serial,
// run}.
const kCommands = {
  new: { button: '#cmd-new', run: newDocument },
  open: { button: '#cmd-open', run: openDocument },
  save: { button: '#cmd-save', run: () => save(false) },
  saveAs: { button: '#cmd-save-as', run: () => save(true) },
  merge: { button: '#cmd-merge', run: mergeFile },
  importCsv: { button: '#cmd-import', run: importCsv },
  exportCsv: { button: '#cmd-export', run: exportCsv },
  print: { button: '#cmd-print', run: printList },
  undo: { button: '#cmd-undo', key: 'z', run: () => undoRedo(false) },
  redo: { button: '#cmd-redo', key: 'y', run: () => undoRedo(true) },
  repeaters: { button: '#cmd-repeaters', run: openRepeatersDialog },
  receive: { button: '#cmd-receive', serial: true, run: getData },
  send: { button: '#cmd-send', serial: true, run: sendData },
  edit: { button: '#list-edit', run: editChannel },
  up: { button: '#list-up', run: () => listCommand('up') },
  down: { button: '#list-down', run: () => listCommand('down') },
  clear: { button: '#list-clear', run: () => listCommand('clear') },
  insert: { button: '#list-insert', run: () => listCommand('insert') },
  delete: { button: '#list-delete', run: () => listCommand('delete') },
  copy: { button: '#list-copy', key: 'c', run: copyChannel },
  cut: { button: '#list-cut', key: 'x', run: cutChannels },
  paste: { button: '#list-paste', key: 'v', run: pasteChannels },
  sort: { button: '#list-sort', run: openSortDialog },
};

const hasSerial = () => 'serial' in navigator;
// A transfer, or a form open, owns the document.
const owned = () => busy() || $('#form-dialog').open;

// A command whose button it greys (Undo at the first step) would leave the
// keyboard on the page's body: it goes to the channel list instead.
function keepFocus() {
  if (document.activeElement === document.body || document.activeElement === null) {
    $('#channel-table').focus({ preventScroll: true });
  }
}

// Runs command name; a question the core asks while it runs may run it
// again with the user's answer (see showMessage).
export function run(name, ...args) {
  if (owned()) return;
  state.rerun = () => run(name, ...args);
  let result;
  try {
    result = kCommands[name].run(...args);
  } finally {
    state.rerun = null;
  }
  Promise.resolve(result).finally(keepFocus);
}

// Greys every command while a transfer runs (the transfer dialog is modal:
// this is what shows behind it), and those that need Web Serial without it.
export function refreshCommands() {
  if (!document.body.dataset.ready) return;
  for (const command of Object.values(kCommands)) {
    if (command.key === 'z' || command.key === 'y') continue;  // view.js names them
    $(command.button).disabled = busy() || (command.serial && !hasSerial());
  }
  for (const element of document.querySelectorAll('[data-form], #model')) {
    element.disabled = busy();
  }
}

// Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; a text box keeps its own.
// Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste channels, unless text is
// selected on the page (Ctrl+C and Ctrl+X take that, as anywhere).
function shortcut(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
  const key = event.key.toLowerCase();
  let name = Object.keys(kCommands).find((command) => kCommands[command].key === key);
  if (!name) return;
  const target = event.target;
  if (target && (target.isContentEditable ||
    target.tagName === 'TEXTAREA' || target.tagName === 'SELECT' ||
    (target.tagName === 'INPUT' && !['checkbox', 'radio', 'button', 'submit']
      .includes(target.type)))) return;
  if (document.querySelector('dialog[open]') || busy()) return;
  if ((key === 'c' || key === 'x') && !window.getSelection().isCollapsed) return;
  event.preventDefault();
  if (name === 'undo' && event.shiftKey) name = 'redo';
  run(name);
}

// Wires the buttons, the list, the model choice and the keys to the commands.
export function wire(changeModel) {
  for (const [name, command] of Object.entries(kCommands)) {
    $(command.button).onclick = () => run(name);
  }
  document.querySelectorAll('[data-form]').forEach((button) => {
    button.onclick = () => openForm(button.dataset.form, Number(button.dataset.argument || 0));
  });
  const rows = $('#channel-table tbody');
  const rowOf = (event) => event.target.closest('tr');
  // A click selects a channel, Shift+click the range from the one before.
  rows.onclick = (event) => {
    const row = rowOf(event);
    if (row) selectChannel(Number(row.dataset.channel), event.shiftKey);
  };
  // Shift+click would also select the rows' text.
  rows.onmousedown = (event) => {
    if (event.shiftKey) event.preventDefault();
  };
  rows.ondblclick = (event) => {
    const row = rowOf(event);
    if (!row) return;
    selectChannel(Number(row.dataset.channel));
    run('edit');
  };
  $('#channel-table').onkeydown = (event) => {
    if (!owned()) channelListKey(event);
  };
  $('#model').onchange = (event) => {
    if (owned()) {
      event.target.value = String(state.core.model());
      return;
    }
    changeModel(Number(event.target.value));
  };
  window.addEventListener('beforeunload', (event) => {
    if (state.core && (busy() || state.core.changed())) {
      event.preventDefault();
      event.returnValue = '';
    }
  });
  $('#no-serial').hidden = hasSerial();
  document.addEventListener('keydown', shortcut);
  refreshCommands();
}
