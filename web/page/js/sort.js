// SPDX-License-Identifier: GPL-3.0-or-later
// The channel list's Sort dialog: the key, the order, and the whole list or
// the selected channels, in the words of the window's Sort Channels form.
// OK sorts through the core: one undo step, named for the sort.
import { kForms } from 'memtrel-forms';
import { escapeCalls } from './dialogs.js';
import { selection, updateChannels } from './channels.js';
import { refreshChanged } from './view.js';
import { $, state } from './state.js';

const rangeText = ({ first, last }) => (first === last ? `${first}` : `${first}-${last}`);

export function openSortDialog() {
  const { core } = state;
  const form = kForms.DlgSortChannels;
  const dialog = $('#sort-dialog');
  $('#sort-title').textContent = form.title;
  $('#sort-key-label').textContent = form.buddies[101];
  $('#sort-order-title').textContent = form.groups.group_order.trim();
  $('#sort-channels-title').textContent = form.groups.group_channels.trim();
  $('#sort-ascending').textContent = form.texts[102];
  $('#sort-descending').textContent = form.texts[103];
  $('#sort-ok').textContent = form.buttons[1];
  $('#sort-cancel').textContent = form.buttons[2];
  $('#sort-key').replaceChildren(...core.sortKeys()
    .map((key) => new Option(key.caption, key.name)));
  // The choices name their channels; the selection is a choice when it
  // holds two ordinary channels or more, and is then chosen.
  const whole = { first: 1, last: core.lastOrdinary() };
  const chosen = selection();
  const hasSelection = chosen.first >= 1 && chosen.last > chosen.first && chosen.last <= whole.last;
  $('#sort-whole').textContent = `${form.texts[104]} (${rangeText(whole)})`;
  $('#sort-selection').textContent = hasSelection
    ? `${form.texts[105]} (${rangeText(chosen)})` : form.texts[105];
  const [wholeChoice, selectionChoice] = dialog.querySelectorAll('[name=sort-channels]');
  selectionChoice.disabled = !hasSelection;
  (hasSelection ? selectionChoice : wholeChoice).checked = true;
  dialog.querySelector('[value=ascending]').checked = true;

  const close = () => dialog.close();
  escapeCalls(dialog, close);
  $('#sort-cancel').onclick = close;
  $('#sort-form').onsubmit = (event) => {
    event.preventDefault();
    const range = selectionChoice.checked ? chosen : whole;
    const descending = dialog.querySelector('[value=descending]').checked;
    dialog.close();
    core.sortRange(range.first, range.last, $('#sort-key').value, descending);
    updateChannels();
    refreshChanged();
  };
  dialog.showModal();
  $('#sort-key').focus();
}
