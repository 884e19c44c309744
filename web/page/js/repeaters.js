// SPDX-License-Identifier: GPL-3.0-or-later
// Memory > Repeaters near...: the window's "Repeaters Near" dialog in the
// page. The directory is a file the user picks (read as text); the location
// is typed, or asked of the browser ("Use my location"); Show runs the
// core's rules as a dry run and lists every candidate (a tick for each the
// radio can take); Add runs them for real on the ticked ones, one undo step
// "Repeaters".
import { kForms } from 'memtrel-forms';
import { Buttons, Icon } from './ids.js';
import { escapeCalls, showMessage } from './dialogs.js';
import { remember, remembered } from './site_storage.js';
import { refreshAll } from './view.js';
import { $, state } from './state.js';

const kLocationKey = 'memtrel-repeater-location';
let directory = null;  // {name, text} of the picked directory file
let leftOut = new Set();  // the entries unticked in the preview
let shown = null;  // the preview's result

const say = (text) => showMessage(text, state.core.title(), Icon.error, Buttons.ok);

// The choices as the dialog's boxes hold them; a distance that is no number
// goes to the core as NaN, which refuses it with its message.
function choices(dryRun) {
  const within = $('#rep-within').value.trim();
  return {
    location: $('#rep-location').value,
    withinKm: within === '' ? NaN : Number(within),
    includeClosed: $('#rep-closed').checked,
    decode: $('#rep-decode').checked,
    leftOut: [...leftOut],
    dryRun,
  };
}

function drawPreview() {
  const rows = $('#rep-table tbody');
  rows.replaceChildren();
  $('#rep-summary').textContent = shown ? shown.summary : '';
  if (!shown) return;
  for (const candidate of shown.candidates) {
    const row = rows.insertRow();
    const tick = row.insertCell();
    if (candidate.takeable) {
      const box = Object.assign(document.createElement('input'), { type: 'checkbox' });
      box.checked = !leftOut.has(candidate.entry);
      box.setAttribute('aria-label', candidate.call);
      box.onchange = () => {
        if (box.checked) leftOut.delete(candidate.entry); else leftOut.add(candidate.entry);
        preview();
      };
      tick.append(box);
    }
    for (const text of [`${candidate.distanceKm.toFixed(1)} km`, candidate.call, candidate.city,
      candidate.output, candidate.offset, candidate.tone,
      candidate.channel ? `channel ${candidate.channel}` : candidate.reason]) {
      row.insertCell().textContent = text;
    }
  }
}

// Show: what Add would do, with the ticks as they are.
function preview() {
  if (!directory) {
    shown = null;
    drawPreview();
    return;
  }
  const result = state.core.repeaters(directory.text, choices(true));
  shown = result.error ? null : result;
  drawPreview();
  if (result.error) say(result.error);
  $('#rep-add').disabled = !shown || !shown.candidates.some((c) => c.channel);
}

async function pickDirectory(input) {
  const [file] = input.files;
  if (!file) return;
  try {
    directory = { name: file.name, text: await file.text() };
  } catch {
    directory = null;
    say(`Cannot read file:\n${file.name}`);
  }
  leftOut = new Set();
  // With no location yet, the list waits for one (and Show).
  if ($('#rep-location').value.trim()) preview();
}

// Asks the browser where the user is; when it cannot or may not tell, the
// location stays to be typed and the dialog says so.
function useMyLocation() {
  const status = $('#rep-status');
  const typeIt = 'type a locator (FN34lp) or latitude,longitude instead.';
  if (!('geolocation' in navigator)) {
    status.textContent = `This browser cannot tell the page where you are: ${typeIt}`;
    return;
  }
  status.textContent = 'Asking the browser where you are...';
  navigator.geolocation.getCurrentPosition((position) => {
    const { latitude, longitude } = position.coords;
    $('#rep-location').value = `${latitude.toFixed(5)},${longitude.toFixed(5)}`;
    status.textContent = '';
    if (directory) preview();
  }, (error) => {
    status.textContent = error.code === 1
      ? `The browser did not let the page know where you are: ${typeIt}`
      : `The browser could not find where you are: ${typeIt}`;
  }, { timeout: 15000, maximumAge: 600000 });
}

function add(dialog) {
  if (!directory) return;
  const result = state.core.repeaters(directory.text, choices(false));
  if (result.error) {
    say(result.error);
    return;
  }
  if (result.added === 0) {
    showMessage(result.summary, state.core.title(), Icon.information, Buttons.ok);
    return;
  }
  remember(kLocationKey, $('#rep-location').value.trim());
  dialog.close();
  refreshAll();
}

// The dialog's words are the window's form's.
function nameDialog() {
  const form = kForms.DlgRepeaters;
  $('#rep-title').textContent = form.title;
  $('#rep-file-label').textContent = form.buddies[101];
  $('#rep-location-label').textContent = form.buddies[103];
  $('#rep-location-hint').textContent = form.labels.label_203;
  $('#rep-within-label').textContent = form.buddies[104];
  $('#rep-closed-text').textContent = form.texts[105];
  $('#rep-decode-text').textContent = form.texts[106];
  $('#rep-show').textContent = form.buttons[107];
  $('#rep-add').textContent = form.buttons[1];
  $('#rep-cancel').textContent = form.buttons[2];
  $('#rep-table thead tr').replaceChildren(...form.labels.c108.split('\t')
    .map((head) => Object.assign(document.createElement('th'), { textContent: head })));
}

export function openRepeatersDialog() {
  const dialog = $('#repeaters-dialog');
  nameDialog();
  if (!$('#rep-location').value) $('#rep-location').value = remembered(kLocationKey) || '';
  $('#rep-status').textContent = '';
  shown = null;
  leftOut = new Set();
  $('#rep-file').onchange = (event) => pickDirectory(event.target);
  $('#rep-here').onclick = useMyLocation;
  $('#rep-form').onsubmit = (event) => {
    event.preventDefault();
    if (!directory) {
      say('Pick the repeater directory file first.');
      return;
    }
    preview();
  };
  const close = () => dialog.close();
  escapeCalls(dialog, close);
  $('#rep-cancel').onclick = close;
  $('#rep-add').onclick = () => add(dialog);
  if (directory) preview(); else drawPreview();
  $('#rep-add').disabled = !shown;
  dialog.showModal();
}
