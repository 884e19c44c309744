// SPDX-License-Identifier: GPL-3.0-or-later
// The document's files: New, Open, Save and Save As, Merge, CSV in and out,
// and the printed list. The core reads and writes the bytes; this module
// only picks files and moves their bytes.
import { Buttons, Icon } from './ids.js';
import { askYesNoCancel, showMessage } from './dialogs.js';
import { selectChannel } from './channels.js';
import { openForm } from './forms.js';
import { refreshAll } from './view.js';
import { $, state } from './state.js';

export const kRadioFiles = ['.rdf', 'Radio Files'];
const kCsvFiles = ['.csv', 'CSV Files'];

// Asks what the desktop asks before a changed document is closed; false
// when the user cancelled (or the save failed).
export async function confirmSaveChanges() {
  if (!state.core.changed()) return true;
  const answer = await askYesNoCancel(state.core.saveQuestion(), state.core.title());
  if (answer === 'yes') return save(false);
  return answer === 'no';
}

// Picks a file to read: the File System Access API where there is one (its
// handle is kept for Save), else an upload.
export async function pickFile([accept, description]) {
  if (window.showOpenFilePicker) {
    try {
      const [handle] = await window.showOpenFilePicker({
        types: [{ description, accept: { 'application/octet-stream': [accept] } }],
      });
      return { handle, file: await handle.getFile() };
    } catch { return null; }
  }
  const input = $('#file-input');
  input.accept = accept;
  input.value = '';
  return new Promise((resolve) => {
    input.onchange = () => resolve(input.files[0] ? { handle: null, file: input.files[0] } : null);
    input.click();
  });
}

const bytesOf = async (picked) => new Uint8Array(await picked.file.arrayBuffer());

// Writes bytes to a file the user names (or to handle when given); true when
// written. Without the File System Access API it is a download.
async function writeFile(bytes, name, handle, [accept, description]) {
  try {
    if (!handle && window.showSaveFilePicker) {
      handle = await window.showSaveFilePicker({
        suggestedName: name,
        types: [{ description, accept: { 'application/octet-stream': [accept] } }],
      });
    }
    if (handle) {
      const writable = await handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      return { handle, name: handle.name };
    }
  } catch (error) {
    if (error && error.name === 'AbortError') return null;
    showMessage(`Cannot create file:\n${name}`, state.core.title(), Icon.error, Buttons.ok);
    return null;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes]));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  return { handle: null, name };
}

export async function save(askName) {
  const { core } = state;
  const bytes = core.save();
  const handle = askName || core.untitled() ? null : state.fileHandle;
  const written = await writeFile(bytes, core.name(), handle, kRadioFiles);
  if (!written) return false;
  state.fileHandle = written.handle;
  core.markSaved(written.name);
  refreshAll();
  return true;
}

// A new document, or one opened or received, in place of the one shown.
export function documentReplaced(handle = null) {
  state.fileHandle = handle;
  selectChannel(0);
  refreshAll();
}

export async function openDocument() {
  if (!(await confirmSaveChanges())) return;
  const picked = await pickFile(kRadioFiles);
  if (!picked) return;
  if (state.core.open(picked.file.name, await bytesOf(picked))) {
    documentReplaced(picked.handle);
  } else {
    refreshAll();
  }
}

export async function newDocument() {
  if (!(await confirmSaveChanges())) return;
  state.core.newDocument();
  documentReplaced();
}

export async function mergeFile() {
  const picked = await pickFile(kRadioFiles);
  if (!picked) return;
  if (state.core.loadMerge(picked.file.name, await bytesOf(picked))) openForm('DlgMergeMem', 0);
}

export async function importCsv() {
  const picked = await pickFile(kCsvFiles);
  if (!picked) return;
  // The file's bytes as they are: the core reads a file that is no UTF-8
  // text as Windows-1252, as the desktop does, and says so.
  if (state.core.importCsv(picked.file.name, await bytesOf(picked))) openForm('DlgMergeMem', 0);
  refreshAll();
}

export async function exportCsv() {
  const name = `${state.core.name().replace(/\.[^.]*$/, '')}.csv`;
  await writeFile(new TextEncoder().encode(state.core.exportCsv()), name, null, kCsvFiles);
}

export function printList() {
  $('#printout').textContent = state.core.memoryList();
  window.print();
}
