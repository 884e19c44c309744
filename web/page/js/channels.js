// SPDX-License-Identifier: GPL-3.0-or-later
// The channel list: the rows the core writes, the selection (one channel or
// a range), the list box's keys and the Memory Channels form's buttons
// (Edit, Move Up and Down, Clear, Insert Blank, Delete, Copy, Cut, Paste,
// Sort...).
import { kForms } from 'memtrel-forms';
import { Buttons, Icon, ListButton } from './ids.js';
import { announce, beep, showMessage } from './dialogs.js';
import { openForm } from './forms.js';
import { refreshChanged } from './view.js';
import { $, state } from './state.js';

const kColumns = 7;
let shown = [];  // the lines the table shows, as the core wrote them
let spoken = [];  // the same rows in words, each row's name for a screen reader

const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const body = () => $('#channel-table tbody');
const rowId = (k) => `channel-${k}`;

// The selected channels first..last: one channel (first === last), a range,
// or none (0..0). state.selected is the end the keys move, state.anchor the
// end Shift+click and the Shift keys keep.
export function selection() {
  const anchor = state.anchor || state.selected;
  return { first: Math.min(anchor, state.selected), last: Math.max(anchor, state.selected) };
}
const isSelected = (k, { first, last } = selection()) => k >= first && k <= last && k > 0;

// A row of the grid: named by its words, the channel number its row head,
// selected or not.
function rowHtml(line, words, k) {
  const cells = line.split('\t');
  const selected = isSelected(k);
  let row = `<tr id="${rowId(k)}" data-channel="${k}" aria-label="${escapeHtml(words || '')}" ` +
    `aria-selected="${selected}"${selected ? ' class="selected"' : ''}>`;
  row += `<th scope="row">${escapeHtml(cells[0] || '')}</th>`;
  for (let c = 1; c < kColumns; c++) row += `<td>${escapeHtml(cells[c] || '')}</td>`;
  return `${row}</tr>`;
}

let rest = 0;  // the timer that draws the rows after the first ones

// Draws the table, written as HTML: 150 rows made one element at a time
// cost more than the whole core's start. With firstRows, only the rows that
// fill the list's box are drawn at once, the others in the next task, after
// the page is up.
export function drawChannels(firstRows = Infinity) {
  clearTimeout(rest);
  shown = state.core.channelLines();
  spoken = state.core.channelSpokenLines();
  if (selection().last > shown.length) state.selected = state.anchor = 0;
  const html = (from, to) => shown.slice(from, to)
    .map((line, index) => rowHtml(line, spoken[from + index], from + index + 1)).join('');
  body().innerHTML = html(0, firstRows);
  if (firstRows < shown.length) {
    rest = setTimeout(() => body().insertAdjacentHTML('beforeend', html(firstRows, shown.length)));
  }
  markActive();
}

// Redraws only the rows whose text changed (an edit, an undo, an open).
export function updateChannels() {
  const lines = state.core.channelLines();
  if (lines.length !== shown.length || body().rows.length !== shown.length) {
    drawChannels();
    return;
  }
  const words = state.core.channelSpokenLines();
  const rows = body().rows;
  for (let i = 0; i < lines.length; i++) {
    if (lines[i] === shown[i]) continue;
    const cells = lines[i].split('\t');
    const row = rows[i];
    for (let c = 0; c < kColumns; c++) {
      const text = cells[c] || '';
      if (row.cells[c].textContent !== text) row.cells[c].textContent = text;
    }
    row.setAttribute('aria-label', words[i]);
  }
  shown = lines;
  spoken = words;
  if (selection().last > lines.length) selectChannel(0);
}

// The grid keeps the focus; the row the keys move is its active one.
function markActive() {
  const table = $('#channel-table');
  if (state.selected > 0) {
    table.setAttribute('aria-activedescendant', rowId(state.selected));
  } else {
    table.removeAttribute('aria-activedescendant');
  }
}

// Marks the rows of the selection now, unmarking those of the one before.
function markSelection(before) {
  const rows = body().rows;
  const now = selection();
  for (let k = before.first; k <= before.last; k++) {
    if (k > 0 && !isSelected(k, now) && rows[k - 1]) {
      rows[k - 1].classList.remove('selected');
      rows[k - 1].setAttribute('aria-selected', 'false');
    }
  }
  for (let k = now.first; k <= now.last; k++) {
    if (k > 0 && rows[k - 1]) {
      rows[k - 1].classList.add('selected');
      rows[k - 1].setAttribute('aria-selected', 'true');
    }
  }
  markActive();
}

// Selects channel k (0: none); with extend, the range from the anchor to k
// (Shift+click, the Shift keys).
export function selectChannel(k, extend = false) {
  const before = selection();
  if (!extend || !state.selected || !k) state.anchor = k;
  state.selected = k;
  markSelection(before);
}

// Selects first..last, the keys moving the last end.
export function selectRange(first, last) {
  const before = selection();
  state.anchor = first;
  state.selected = last;
  markSelection(before);
}

// Scrolls the list just enough to show the selected row.
export function showSelected() {
  const row = body().rows[state.selected - 1];
  if (row) row.scrollIntoView({ block: 'nearest' });
}

// The list takes the keys of the desktop's list box: the arrows, Page Up and
// Page Down, Home and End move the selection (kept in view), with Shift
// they stretch it to a range; Ctrl+A selects every ordinary channel; Enter
// edits.
export function channelListKey(event) {
  const count = body().rows.length;
  const page = 10;
  const moves = {
    ArrowUp: -1, ArrowDown: 1, PageUp: -page, PageDown: page, Home: -count, End: count,
  };
  if (event.key === 'Enter') {
    event.preventDefault();
    editChannel();
    return;
  }
  if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'a') {
    event.preventDefault();
    selectRange(1, state.core.lastOrdinary());
    return;
  }
  if (!(event.key in moves) || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault();
  const from = state.selected || (moves[event.key] > 0 ? 0 : count + 1);
  selectChannel(Math.min(count, Math.max(1, from + moves[event.key])), event.shiftKey);
  showSelected();
}

export function editChannel() {
  if (state.selected < 1) { beep(); return; }
  openForm('DlgEditMemory', state.selected);
}

// Move up or down, clear, insert blank, delete: the core's list commands on
// one channel, its range commands on a range (insert blank takes the
// range's first channel). A moved range stays selected where it went.
export function listCommand(command) {
  const { first, last } = selection();
  if (first !== last && command !== 'insert') {
    const why = state.core.rangeCommand(command, first, last, 0);
    updateChannels();
    if (!why && (command === 'up' || command === 'down')) {
      const by = command === 'up' ? -1 : 1;
      selectRange(state.anchor + by, state.selected + by);
    }
    refreshChanged();
    showSelected();
    return;
  }
  const k = first;
  const moved = state.core.listCommand(command, k);
  updateChannels();
  if (moved && command === 'up') selectChannel(k - 1);
  if (moved && command === 'down') selectChannel(k + 1);
  refreshChanged();
  showSelected();
}

// Copy puts the selected channels on the clipboard as the core writes them
// (CSV); Cut copies, then clears them (only once the clipboard took the
// text, so nothing is lost); Paste places the clipboard's channels from the
// first selected one on.
const copiedText = ({ first, last }) => (first === last
  ? state.core.copyChannel(first) : state.core.copyRange(first, last));

async function toClipboard(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    showMessage('The browser did not let this page write to the clipboard.', state.core.title(),
      Icon.error, Buttons.ok);
    return false;
  }
}

export async function copyChannel() {
  const text = copiedText(selection());
  if (text) await toClipboard(text);
}

export async function cutChannels() {
  const range = selection();
  if (range.first < 1) { beep(); return; }
  const text = copiedText(range);
  if (!text || !(await toClipboard(text))) return;
  state.core.cutRange(range.first, range.last);
  updateChannels();
  refreshChanged();
}

export async function pasteChannels() {
  const { core } = state;
  const at = selection().first;
  if (at < 1) { beep(); return; }
  let text;
  try {
    text = await navigator.clipboard.readText();
  } catch {
    showMessage('The browser did not let this page read the clipboard.', core.title(), Icon.error,
      Buttons.ok);
    return;
  }
  if (core.pasteChannels(at, text)) {
    updateChannels();
    refreshChanged();
    announce(`Pasted. ${spoken[state.selected - 1] || ''}`);
  }
}

// The list's title, column heads and buttons say what the desktop's Memory
// Channels form says.
export function nameChannelList() {
  const form = kForms.DlgListMemory;
  $('#channels h2').textContent = form.title;
  $('#channel-table thead tr').replaceChildren(...form.labels.c100.trim().split(/\s+/)
    .map((head) => Object.assign(document.createElement('th'), { textContent: head, scope: 'col' })));
  for (const [name, id] of Object.entries(ListButton)) {
    const button = $(`#list-${name}`);
    if (button) button.textContent = form.buttons[id];
  }
}
