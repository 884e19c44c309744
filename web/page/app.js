// The page: shows what the core (memtrel.wasm) returns and passes on what the
// user does. Every rule, check, list text and message comes from the core,
// the forms' titles and fixed words from the desktop's forms (kForms, written
// at build time from resources/*.ui); this file only draws controls, moves
// bytes between files, the serial port and the core, and keeps the 60 ms
// transfer tick. The build puts it after the core's loader and kForms in the
// page's one script, build-web/memtrel.js.

const $ = (selector) => document.querySelector(selector);

// Control kinds, as the core numbers them.
const Kind = {
  label: 0, button: 1, defaultButton: 2, check: 3, radio: 4, edit: 5,
  upperEdit: 6, dropList: 7, combo: 8, listBox: 9, group: 10, ownerDrawn: 11,
};
// Notifications a control sends.
const Note = { clicked: 0, changed: 1, lostFocus: 2, doubleClicked: 3, selection: 4 };
// Message box answers and buttons.
const Answer = { ok: 0, cancel: 1, yes: 2, no: 3, retry: 4 };
const Buttons = { ok: 0, okCancel: 1, yesNo: 2, yesNoCancel: 3, retryCancel: 4 };

// What the forms say beside controls that carry no text of their own.
const labelsOf = (name) => (kForms[name] ? kForms[name].buddies : {});
const kGroups = Object.assign({}, ...Object.values(kForms).map((form) => form.groups));
// Forms whose controls 201..210 (and 301..310) are the rows 1..10, each
// row led by the label of its control 2xx, under the form's column heads.
const kRowForms = {
  DlgPageCodes: { head: ['label_number_0', 'label_page_code_0', 'label_decode_0'] },
  DlgTxMsg: { head: null },
  DlgAutoDial: { head: ['label_number_0', 'label_name_0', 'label_dial_number_0'] },
};
// The transfer forms' words, as the desktop's forms have them.
const formLabels = (form, names) => names.map((name) => kForms[form].labels[name]);
const kSteps = ['label_mode', 'label_step1', 'label_step2', 'label_step3', 'label_step4',
  'label_step5'];
const kReceiveSteps = formLabels('DlgReadFT11', kSteps.slice(0, 4));
const kSendSteps = formLabels('DlgWriteFT11', kSteps);
const kSendDoneText = formLabels('DlgWriteFT11Done', ['label_result', 'label_note']).join('\n\n');
// The clone line: 9600 baud, 8 data bits, no parity, 2 stop bits.
const kLine = { baudRate: 9600, dataBits: 8, parity: 'none', stopBits: 2, bufferSize: 4096 };
const kTickMs = 60;

let Module = null;
let core = null;
let fileHandle = null;   // where Save writes, when the browser lets us keep it
let selected = 0;        // the selected channel (1-based), 0 for none
let template = null;     // {name, bytes} of the send template

// --- Message boxes: the core asks and waits for the answer ----------------
function showMessage(text, caption, icon, buttons) {
  const shown = `${caption}\n\n${text}`;
  switch (buttons) {
    case Buttons.ok: window.alert(shown); return Answer.ok;
    case Buttons.okCancel: return window.confirm(shown) ? Answer.ok : Answer.cancel;
    case Buttons.yesNo: return window.confirm(shown) ? Answer.yes : Answer.no;
    case Buttons.retryCancel: return window.confirm(shown) ? Answer.retry : Answer.cancel;
    default: return window.confirm(shown) ? Answer.yes : Answer.no;
  }
}

function beep() {
  try {
    const audio = new AudioContext();
    const tone = audio.createOscillator();
    tone.frequency.value = 880;
    tone.connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.08);
  } catch { /* no sound here */ }
}

// --- The document -----------------------------------------------------------
function makeCore(model) {
  if (core) core.delete();
  core = new Module.Core(model);
  core.setMessageHandler(showMessage);
  core.setBeepHandler(beep);
  fileHandle = null;
  selected = 0;
  if (localStorage.getItem('memtrel-model') !== String(model)) {
    localStorage.setItem('memtrel-model', String(model));
  }
  refreshAll();
}

function refreshAll() {
  document.title = `${core.title()} - ${core.name()}`;
  $('#title').textContent = `${core.title()} - ${core.name()}`;
  drawPanel();
  drawChannels();
  refreshChanged();
}

function refreshChanged() {
  $('#changed-mark').hidden = !core.changed();
  refreshUndo();
}

// Undo and Redo name the step they would take ("Undo Merge"), as the
// desktop's Edit menu does, and are greyed when there is none.
function refreshUndo() {
  for (const [id, word, name] of [['#cmd-undo', 'Undo', core.undoName()],
    ['#cmd-redo', 'Redo', core.redoName()]]) {
    const button = $(id);
    button.textContent = name ? `${word} ${name}` : word;
    if (document.body.dataset.ready) button.disabled = !name;
  }
}

function undoRedo(redo) {
  // A form open, or a transfer running, owns the document.
  if ($('#form-dialog').open || core.transferState().active) return;
  if (redo ? core.redo() : core.undo()) {
    refreshAll();
  } else {
    beep();
  }
}

// Asks what the desktop asks before a changed document is closed; false
// when the user cancelled (or the save failed).
async function confirmSaveChanges() {
  if (!core.changed()) return true;
  const dialog = $('#save-question');
  $('#save-question-text').textContent = core.saveQuestion();
  dialog.showModal();
  const answer = await new Promise((resolve) => {
    dialog.onclose = () => resolve(dialog.returnValue);
    dialog.querySelectorAll('button').forEach((button) => {
      button.onclick = () => dialog.close(button.value);
    });
  });
  if (answer === 'yes') return save(false);
  return answer === 'no';
}

// Picks a file to read: the File System Access API where there is one (its
// handle is kept for Save), else an upload.
async function pickFile(accept, description) {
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

// Writes bytes to a file the user names (or to handle when given); true when
// written. Without the File System Access API it is a download.
async function writeFile(bytes, name, handle, description, accept) {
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
    showMessage(`Cannot create file:\n${name}`, core.title(), 1, Buttons.ok);
    return null;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes]));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  return { handle: null, name };
}

async function save(askName) {
  const bytes = core.save();
  const handle = askName || core.untitled() ? null : fileHandle;
  const written = await writeFile(bytes, core.name(), handle, 'Radio Files', '.rdf');
  if (!written) return false;
  fileHandle = written.handle;
  core.markSaved(written.name);
  refreshAll();
  return true;
}

async function openDocument() {
  if (!(await confirmSaveChanges())) return;
  const picked = await pickFile('.rdf', 'Radio Files');
  if (!picked) return;
  const bytes = new Uint8Array(await picked.file.arrayBuffer());
  if (core.open(picked.file.name, bytes)) {
    fileHandle = picked.handle;
    selected = 0;
  }
  refreshAll();
}

async function newDocument() {
  if (!(await confirmSaveChanges())) return;
  core.newDocument();
  fileHandle = null;
  selected = 0;
  refreshAll();
}

async function mergeFile() {
  const picked = await pickFile('.rdf', 'Radio Files');
  if (!picked) return;
  const bytes = new Uint8Array(await picked.file.arrayBuffer());
  if (core.loadMerge(picked.file.name, bytes)) openForm('DlgMergeMem', 0);
}

async function importCsv() {
  const picked = await pickFile('.csv', 'CSV Files');
  if (!picked) return;
  // The file's bytes as they are: the core reads a file that is no UTF-8
  // text as Windows-1252, as the desktop does, and says so.
  const bytes = new Uint8Array(await picked.file.arrayBuffer());
  if (core.importCsv(picked.file.name, bytes)) openForm('DlgMergeMem', 0);
  refreshAll();
}

async function exportCsv() {
  const name = core.name().replace(/\.[^.]*$/, '') + '.csv';
  await writeFile(new TextEncoder().encode(core.exportCsv()), name, null, 'CSV Files', '.csv');
}

function printList() {
  $('#printout').textContent = core.memoryList();
  window.print();
}

// --- Controls: a dialog of the core drawn as HTML ---------------------------
// Draws the controls of the open form into container; each
// element keeps its control id, and sync() later writes the core's state back
// into the same elements.
function drawControls(name, container) {
  container.replaceChildren();
  const controls = core.controls();
  const labels = labelsOf(name);
  const groups = new Map();
  const rows = kRowForms[name];
  let rowTable = null;
  const holderFor = (control) => {
    if (rows && control.id > 200 && control.id < 400) {
      if (!rowTable) {
        rowTable = document.createElement('table');
        rowTable.className = 'rows';
        if (rows.head) {
          const head = rowTable.createTHead().insertRow();
          formLabels(name, rows.head).forEach((text) => { head.insertCell().textContent = text; });
        }
        const body = rowTable.createTBody();
        for (let k = 1; k <= 10; k++) {
          const row = body.insertRow();
          row.insertCell().textContent = labels[200 + k] || '';
        }
        container.append(rowTable);
      }
      const row = rowTable.tBodies[0].rows[(control.id % 100) - 1];
      const cell = row.insertCell();
      return cell;
    }
    if (!control.group) return container;
    if (!groups.has(control.group)) {
      const fieldset = document.createElement('fieldset');
      const legend = document.createElement('legend');
      legend.textContent = kGroups[control.group] || '';
      fieldset.append(legend);
      container.append(fieldset);
      groups.set(control.group, fieldset);
    }
    return groups.get(control.group);
  };
  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  for (const control of controls) {
    if (control.id === 998) continue;  // help lives with the desktop program
    if (control.kind === Kind.group) {
      const fieldset = document.createElement('fieldset');
      const legend = document.createElement('legend');
      legend.textContent = control.text;
      fieldset.append(legend);
      container.append(fieldset);
      groups.set(`c${control.id}`, fieldset);
      continue;
    }
    const inRow = rows && control.id > 200 && control.id < 400;
    const element = makeControl(control, inRow ? undefined : labels[control.id]);
    if (control.kind === Kind.button || control.kind === Kind.defaultButton) {
      buttons.append(element);
    } else {
      holderFor(control).append(element);
    }
  }
  if (buttons.childElementCount) container.append(buttons);
  sync(container);
}

function makeControl(control, label) {
  const id = control.id;
  const wrap = document.createElement('label');
  wrap.className = 'control';
  let input;
  switch (control.kind) {
    case Kind.button:
    case Kind.defaultButton: {
      const button = document.createElement('button');
      button.textContent = control.text;
      button.dataset.id = id;
      // The default button is the form's submit button: Enter presses it.
      button.type = control.kind === Kind.defaultButton ? 'submit' : 'button';
      if (button.type === 'button') {
        button.onclick = () => afterForm(core.command(id, Note.clicked));
      }
      return button;
    }
    case Kind.check:
    case Kind.radio:
      input = document.createElement('input');
      input.type = control.kind === Kind.check ? 'checkbox' : 'radio';
      input.onchange = () => afterForm(core.setChecked(id, input.checked));
      wrap.append(input, ` ${control.text}`);
      break;
    case Kind.dropList:
      input = document.createElement('select');
      input.onchange = () => afterForm(core.select(id, input.selectedIndex));
      break;
    case Kind.label:
      input = document.createElement('span');
      break;
    default:  // edits and combo boxes
      input = document.createElement('input');
      input.type = 'text';
      if (control.kind === Kind.combo) input.setAttribute('list', `list-form-${id}`);
      input.oninput = () => {
        if (control.kind === Kind.upperEdit) {
          const at = input.selectionStart;
          input.value = input.value.toUpperCase();
          input.setSelectionRange(at, at);
        }
        afterForm(core.setText(id, input.value), input);
      };
      input.onblur = () => {
        if (input.closest('dialog') && !input.closest('dialog').open) return;
        afterForm(core.command(id, Note.lostFocus));
      };
  }
  input.dataset.id = id;
  if (control.kind !== Kind.check && control.kind !== Kind.radio) {
    if (label) {
      wrap.classList.add('field');
      const caption = document.createElement('span');
      caption.textContent = label;
      wrap.append(caption);
    }
    wrap.append(input);
  }
  if (control.kind === Kind.combo) {
    const list = document.createElement('datalist');
    list.id = `list-form-${id}`;
    wrap.append(list);
  }
  return wrap;
}

// Shows in the box being typed in the text the core holds, after the core
// refused what was typed (a letter a radio data file cannot hold): the caret
// stays where the refused letters were.
function takeBack(input, text) {
  const at = Math.max(0, input.selectionStart - (input.value.length - text.length));
  input.value = text;
  input.setSelectionRange(at, at);
}

// Writes the core's control state into the drawn elements; the element being
// typed in keeps its text and caret unless the core refused it.
function sync(container, typing = null) {
  for (const control of core.controls()) {
    const element = container.querySelector(`[data-id="${control.id}"]:not(button)`) ||
      container.querySelector(`button[data-id="${control.id}"]`);
    if (!element) continue;
    element.disabled = !control.enabled;
    if (element.tagName === 'SELECT') {
      if (element.options.length !== control.items.length ||
          [...element.options].some((o, i) => o.text !== control.items[i])) {
        element.replaceChildren(...control.items.map((text) => new Option(text)));
      }
      element.selectedIndex = control.selection;
    } else if (element.type === 'checkbox' || element.type === 'radio') {
      element.checked = control.checked;
    } else if (element.tagName === 'SPAN') {
      element.textContent = control.text;
    } else if (element.tagName === 'INPUT') {
      if (control.limit > 0) element.maxLength = control.limit;
      if (element !== typing) {
        element.value = control.text;
      } else if (element.value !== control.text) {
        takeBack(element, control.text);
      }
      const list = element.list;
      if (list && list.childElementCount !== control.items.length) {
        list.replaceChildren(...control.items.map((text) => new Option(text)));
      }
    }
  }
}

// After a control's notification: the form may have ended.
function afterForm(ended, typing = null) {
  const dialog = $('#form-dialog');
  if (ended !== null && ended !== undefined) {
    dialog.close();
    refreshAll();
    return;
  }
  sync($('#form-body'), typing);
  const focus = core.formFocus();
  const target = focus && $('#form-body').querySelector(`[data-id="${focus}"]`);
  if (target && document.activeElement !== target) target.focus();
}

// The settings panel, drawn from the core's panel model: the lists and
// boxes first, then the switches in the boxes the desktop panel has.
const kPanelBoxes = [
  [' Lock Switch Controls ', ['lock-ptt', 'lock-keypad', 'lock-dial', 'lock-volume']],
  [' Keypad Beeper ', ['keypad-beeper', 'beeper-tone']],
  [' Auto Power Off Alert ', ['power-off-alert']],
];
const kPanelCaptions = { 'keypad-beeper': 'On' };
const Setting = { list: 0, switch: 1, offset: 2, comment: 3 };

function drawPanel() {
  const panel = $('#panel');
  panel.replaceChildren();
  const settings = core.panelSettings();
  const boxes = new Map();
  const toggles = document.createElement('fieldset');
  toggles.append(Object.assign(document.createElement('legend'), { textContent: ' Toggles ' }));
  for (const [caption, names] of kPanelBoxes) {
    const box = document.createElement('fieldset');
    box.append(Object.assign(document.createElement('legend'), { textContent: caption }));
    names.forEach((name) => boxes.set(name, box));
  }
  const fields = document.createElement('div');
  panel.append(fields);
  for (const setting of settings) {
    const name = setting.name;
    const wrap = document.createElement('label');
    wrap.className = 'control';
    if (setting.kind === Setting.switch) {
      const holder = boxes.get(name) || toggles;
      if (!holder.isConnected) panel.append(holder);
      const twoWay = setting.choices.join() !== 'off,on';
      const inputs = twoWay ? setting.choices : [kPanelCaptions[name] || setting.label];
      inputs.forEach((caption, index) => {
        const input = document.createElement('input');
        input.type = twoWay ? 'radio' : 'checkbox';
        input.name = `panel-${name}`;
        input.dataset.setting = name;
        input.dataset.on = String(!twoWay || index === 1);
        input.onchange = () => {
          core.setPanelValue(name, twoWay ? index === 1 : input.checked);
          afterPanel();
        };
        const line = document.createElement('label');
        line.className = 'control';
        line.append(input, ` ${caption}`);
        holder.append(line);
      });
      continue;
    }
    wrap.classList.add('field');
    wrap.append(Object.assign(document.createElement('span'), { textContent: setting.label }));
    let input;
    if (setting.kind === Setting.list) {
      input = document.createElement('select');
      input.append(...setting.choices.map((text) => new Option(text)));
      input.onchange = () => {
        core.setPanelValue(name, input.selectedIndex);
        afterPanel();
      };
    } else {
      input = document.createElement('input');
      input.type = 'text';
      if (setting.kind === Setting.offset) {
        input.setAttribute('list', 'panel-offsets');
        const list = document.createElement('datalist');
        list.id = 'panel-offsets';
        list.append(...setting.choices.map((text) => new Option(text)));
        wrap.append(list);
      }
      input.oninput = () => {
        if (!core.setPanelValue(name, input.value)) takeBack(input, core.panelValues()[name]);
      };
      // Leaving the box stores it, and shows what was stored.
      input.onchange = () => {
        core.panelStore();
        afterPanel();
      };
    }
    input.dataset.setting = name;
    wrap.append(input);
    fields.append(wrap);
  }
  syncPanel();
}

// Shows the values the core's panel holds.
function syncPanel() {
  const values = core.panelValues();
  for (const input of $('#panel').querySelectorAll('[data-setting]')) {
    const value = values[input.dataset.setting];
    if (input.tagName === 'SELECT') {
      input.selectedIndex = value;
    } else if (input.type === 'checkbox' || input.type === 'radio') {
      input.checked = value === (input.dataset.on === 'true');
    } else if (input !== document.activeElement) {
      input.value = value;
    }
  }
}

// A panel change may change the document (the A/N switch changes the list).
function afterPanel() {
  syncPanel();
  drawChannels();
  refreshChanged();
}

function openForm(name, argument) {
  if (!core.openForm(name, argument)) {
    refreshAll();
    return;
  }
  const body = $('#form-body');
  const title = document.createElement('h3');
  drawControls(name, body);
  title.textContent = core.formCaption() || (kForms[name] ? kForms[name].title : '');
  body.prepend(title);
  const dialog = $('#form-dialog');
  // Enter presses the default button (OK), as in a dialog box; the form
  // itself never closes the dialog behind the core's back.
  body.onsubmit = (event) => {
    event.preventDefault();
    const button = event.submitter || body.querySelector('button[type=submit]');
    if (button) afterForm(core.command(Number(button.dataset.id), Note.clicked));
  };
  // Escape cancels the form as its Cancel button does.
  dialog.oncancel = (event) => {
    event.preventDefault();
    afterForm(core.command(2, Note.clicked));
  };
  dialog.showModal();
  const focus = core.formFocus();
  const target = focus && body.querySelector(`[data-id="${focus}"]`);
  if (target) target.focus();
}

// --- The channel list -------------------------------------------------------
const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

// The table is written as one piece of HTML: 150 rows drawn one element at a
// time cost more than the whole core's start.
function drawChannels() {
  const lines = core.channelLines();
  if (selected > lines.length) selected = 0;
  $('#channel-table tbody').innerHTML = lines.map((line, index) => {
    const cells = line.split('\t');
    let row = `<tr data-channel="${index + 1}"${index + 1 === selected ? ' class="selected"' : ''}>`;
    for (let c = 0; c < 7; c++) row += `<td>${escapeHtml(cells[c] || '')}</td>`;
    return `${row}</tr>`;
  }).join('');
}

function selectChannel(k) {
  selected = k;
  for (const row of $('#channel-table tbody').rows) {
    row.classList.toggle('selected', Number(row.dataset.channel) === k);
  }
}

// The list takes the keys of the desktop's list box: the arrows, Page Up and
// Page Down, Home and End move the selection (kept in view), Enter edits.
function channelListKey(event) {
  const count = $('#channel-table tbody').rows.length;
  const page = 10;
  const moves = {
    ArrowUp: -1, ArrowDown: 1, PageUp: -page, PageDown: page, Home: -count, End: count,
  };
  if (event.key === 'Enter') {
    event.preventDefault();
    editChannel();
    return;
  }
  if (!(event.key in moves) || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault();
  const from = selected || (moves[event.key] > 0 ? 0 : count + 1);
  selectChannel(Math.min(count, Math.max(1, from + moves[event.key])));
  showSelected();
}

// Scrolls the list just enough to show the selected row.
function showSelected() {
  const row = $('#channel-table tbody').rows[selected - 1];
  if (row) row.scrollIntoView({ block: 'nearest' });
}

function listCommand(command) {
  const k = selected;
  if (core.listCommand(command, k)) {
    if (command === 'up') selected = k - 1;
    if (command === 'down') selected = k + 1;
  }
  drawChannels();
  refreshChanged();
  showSelected();
}

// Copy puts the selected channel on the clipboard as the core writes it
// (CSV); Paste places the clipboard's channels from the selected one on.
async function copyChannel() {
  const text = core.copyChannel(selected);
  if (!text) return;
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    showMessage('The browser did not let this page write to the clipboard.', core.title(), 1,
      Buttons.ok);
  }
}

async function pasteChannels() {
  if (selected < 1) { beep(); return; }
  let text;
  try {
    text = await navigator.clipboard.readText();
  } catch {
    showMessage('The browser did not let this page read the clipboard.', core.title(), 1,
      Buttons.ok);
    return;
  }
  if (core.pasteChannels(selected, text)) {
    drawChannels();
    refreshChanged();
  }
}

function editChannel() {
  if (selected < 1) { beep(); return; }
  openForm('DlgEditMemory', selected);
}

// --- Cloning over Web Serial ------------------------------------------------
// Runs one transfer: the port opened on the clone line, the bytes read handed
// to the core, its bytes written in order, the 60 ms tick, progress, Cancel,
// and a port that went away told as such.
async function runTransfer(port, start) {
  await port.open(kLine);
  const writer = port.writable.getWriter();
  let reader = null;
  let running = true;
  let writing = Promise.resolve();
  const lost = () => { core.serialLost(); };
  navigator.serial.addEventListener('disconnect', lost);
  const readLoop = (async () => {
    // A line error breaks the reader: take a new one and go on. The stream
    // ending or failing otherwise while the transfer runs is the device gone.
    while (running && port.readable) {
      reader = port.readable.getReader();
      try {
        for (;;) {
          const { value, done } = await reader.read();
          if (done) {
            if (running) core.serialLost();
            return;
          }
          if (value && value.length) core.serialReceive(value);
        }
      } catch (error) {
        const lineErrors = ['FramingError', 'ParityError', 'BreakError', 'BufferOverrunError'];
        if (!lineErrors.includes(error.name)) {
          if (running) core.serialLost();
          return;
        }
        core.serialLineError();
      } finally {
        reader.releaseLock();
        reader = null;
      }
    }
  })();
  const flush = () => {
    const out = core.serialTakeWritten();
    if (out.length) {
      writing = writing.then(() => writer.write(out)).catch(() => core.serialLost());
    }
  };
  const started = start();
  flush();
  let state = core.transferState();
  if (started && state.active) {
    await new Promise((resolve) => {
      const timer = setInterval(() => {
        core.tick();
        flush();
        state = core.transferState();
        showProgress(state.percent);
        if (!state.active) {
          clearInterval(timer);
          resolve();
        }
      }, kTickMs);
    });
  }
  running = false;
  await writing;
  navigator.serial.removeEventListener('disconnect', lost);
  try { if (reader) await reader.cancel(); } catch { /* gone */ }
  await readLoop.catch(() => {});
  writer.releaseLock();
  try { await port.close(); } catch { /* the device went away */ }
  return core.transferState();
}

function showProgress(percent) {
  $('#transfer-progress').value = percent;
  $('#transfer-percent').textContent = `${percent}%`;
}

function openTransferDialog(caption, steps, sending) {
  $('#transfer-caption').textContent = caption;
  $('#transfer-steps').replaceChildren(...steps.map((text) => {
    const line = document.createElement('div');
    line.textContent = text;
    return line;
  }));
  $('#send-template').hidden = !sending;
  $('#transfer-ok').hidden = !sending;
  $('#transfer-ok').disabled = false;
  $('#use-template').disabled = false;
  $('#browse-template').disabled = false;
  showProgress(0);
  $('#transfer-dialog').showModal();
}

async function requestPort() {
  try {
    return await navigator.serial.requestPort();
  } catch {
    return null;
  }
}

async function getData() {
  if (!(await confirmSaveChanges())) return;
  const port = await requestPort();
  if (!port) return;
  openTransferDialog(kForms.DlgReadFT11.title, kReceiveSteps, false);
  $('#transfer-cancel').onclick = () => core.cancel();
  try {
    await runTransfer(port, () => core.startReceive());
  } catch (error) {
    showMessage(`Cannot access communications port\n${error.message}`,
      'Communications Error', 1, Buttons.ok);
  }
  $('#transfer-dialog').close();
  fileHandle = null;
  selected = 0;
  refreshAll();
}

function sendData() {
  openTransferDialog(kForms.DlgWriteFT11.title, kSendSteps, true);
  $('#use-template').checked = localStorage.getItem('memtrel-use-template') !== '0';
  $('#template-name').textContent = template ? template.name : 'None';
  $('#browse-template').onclick = async () => {
    const picked = await pickFile('.rdf', 'Radio Files');
    if (!picked) return;
    template = { name: picked.file.name, bytes: new Uint8Array(await picked.file.arrayBuffer()) };
    $('#template-name').textContent = template.name;
  };
  let busy = false;
  $('#transfer-cancel').onclick = () => {
    if (busy) core.cancel(); else $('#transfer-dialog').close();
  };
  $('#transfer-ok').onclick = async () => {
    const useTemplate = $('#use-template').checked;
    localStorage.setItem('memtrel-use-template', useTemplate ? '1' : '0');
    const port = await requestPort();
    if (!port) return;
    busy = true;
    for (const id of ['#transfer-ok', '#use-template', '#browse-template']) $(id).disabled = true;
    let state = null;
    try {
      state = await runTransfer(port, () => core.startSend(useTemplate,
        useTemplate && template ? template.name : '',
        useTemplate && template ? template.bytes : new Uint8Array()));
    } catch (error) {
      showMessage(`Cannot access communications port\n${error.message}`,
        'Communications Error', 1, Buttons.ok);
    }
    busy = false;
    if (state && state.outcome === 'done') {
      $('#transfer-dialog').close();
      showMessage(kSendDoneText, kForms.DlgWriteFT11Done.title, 4, Buttons.ok);
    } else if (state && state.outcome) {
      $('#transfer-dialog').close();
    } else {
      // The core refused to start (no template, a bad one): the user may
      // browse, uncheck the box or cancel.
      for (const id of ['#transfer-ok', '#use-template', '#browse-template']) $(id).disabled = false;
    }
  };
}

// --- Start ------------------------------------------------------------------
// The channel list's title, column heads and buttons say what the desktop's
// Memory Channels form says.
function nameChannelList() {
  const form = kForms.DlgListMemory;
  $('#channels h2').textContent = form.title;
  $('#channel-table thead tr').replaceChildren(...form.labels.c100.trim().split(/\s+/)
    .map((head) => Object.assign(document.createElement('th'), { textContent: head })));
  document.querySelectorAll('.list-buttons button').forEach((button) => {
    button.textContent = form.buttons[button.dataset.id];
  });
}

function wire() {
  $('#cmd-new').onclick = newDocument;
  $('#cmd-open').onclick = openDocument;
  $('#cmd-save').onclick = () => save(false);
  $('#cmd-save-as').onclick = () => save(true);
  $('#cmd-merge').onclick = mergeFile;
  $('#cmd-import').onclick = importCsv;
  $('#cmd-export').onclick = exportCsv;
  $('#cmd-print').onclick = printList;
  $('#cmd-receive').onclick = getData;
  $('#cmd-send').onclick = sendData;
  document.querySelectorAll('[data-form]').forEach((button) => {
    button.onclick = () => openForm(button.dataset.form, Number(button.dataset.argument || 0));
  });
  $('#list-edit').onclick = editChannel;
  $('#list-up').onclick = () => listCommand('up');
  $('#list-down').onclick = () => listCommand('down');
  $('#list-clear').onclick = () => listCommand('clear');
  $('#list-insert').onclick = () => listCommand('insert');
  $('#list-delete').onclick = () => listCommand('delete');
  $('#list-copy').onclick = copyChannel;
  $('#list-paste').onclick = pasteChannels;
  const table = $('#channel-table tbody');
  table.onclick = (event) => {
    const row = event.target.closest('tr');
    if (row) selectChannel(Number(row.dataset.channel));
  };
  $('#channels .table-wrap').onkeydown = channelListKey;
  table.ondblclick = (event) => {
    const row = event.target.closest('tr');
    if (row) { selectChannel(Number(row.dataset.channel)); editChannel(); }
  };
  $('#model').onchange = async (event) => {
    const model = Number(event.target.value);
    if (await confirmSaveChanges()) {
      makeCore(model);
    } else {
      event.target.value = String(core.model());
    }
  };
  window.addEventListener('beforeunload', (event) => {
    if (core && core.changed()) {
      event.preventDefault();
      event.returnValue = '';
    }
  });
  const serial = 'serial' in navigator;
  $('#no-serial').hidden = serial;
  document.querySelectorAll('nav button').forEach((button) => { button.disabled = false; });
  $('#cmd-receive').disabled = !serial;
  $('#cmd-send').disabled = !serial;
  $('#cmd-undo').onclick = () => undoRedo(false);
  $('#cmd-redo').onclick = () => undoRedo(true);
  // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo; a text box keeps its own.
  // Ctrl+C and Ctrl+V copy and paste channels, unless text is selected on the
  // page (Ctrl+C copies that, as anywhere).
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if (!['z', 'y', 'c', 'v'].includes(key)) return;
    const target = event.target;
    if (target && (target.isContentEditable ||
      target.tagName === 'TEXTAREA' || target.tagName === 'SELECT' ||
      (target.tagName === 'INPUT' && !['checkbox', 'radio', 'button', 'submit']
        .includes(target.type)))) return;
    if (document.querySelector('dialog[open]')) return;
    if (key === 'c' && !window.getSelection().isCollapsed) return;
    event.preventDefault();
    if (key === 'c') copyChannel();
    else if (key === 'v') pasteChannels();
    else undoRedo(key === 'y' || event.shiftKey);
  });
}

async function start() {
  // The head's script fetched and compiled the module while the page loaded.
  // A compiled module is instantiated at once, so the core starts and the
  // page is drawn in this same task, with no paint of the empty page between.
  let compiled = null;
  try { compiled = await window.memtrelWasm; } catch { compiled = null; }
  Module = await createMemtrel(compiled ? {
    instantiateWasm(imports, receive) {
      let instance = null;
      try { instance = new WebAssembly.Instance(compiled, imports); } catch { instance = null; }
      if (instance) {
        receive(instance, compiled);
      } else {
        WebAssembly.instantiate(compiled, imports).then((made) => receive(made, compiled));
      }
      return {};
    },
  } : {});
  const chosen = new URLSearchParams(location.search).get('model') ||
    localStorage.getItem('memtrel-model') || '11';
  const model = chosen === '41' ? 41 : 11;
  $('#model').value = String(model);
  nameChannelList();
  makeCore(model);
  wire();
  $('#loading').hidden = true;
  document.body.dataset.ready = '1';
  refreshUndo();
  performance.mark('memtrel-ready');
  // The service worker fetches every file again: not before the page is up.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
  }
}

// Under Node (the tests load this script for the core's loader) there is no
// page to start. A page whose module cannot be loaded or started says so in
// place of its Loading line.
if (typeof document !== 'undefined') {
  start().catch((error) => {
    $('#loading').textContent = 'Memtrel cannot start in this browser: its WebAssembly ' +
      `module (memtrel.wasm) could not be loaded or run (${error && error.message ? error.message : error}). ` +
      'Reload the page; if this stays, use a current Chromium, Chrome, Edge, Firefox or Safari.';
  });
}
