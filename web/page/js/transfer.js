// SPDX-License-Identifier: GPL-3.0-or-later
// Get data and Send data over Web Serial. A transfer dialog ends only by the
// transfer finishing, failing or being cancelled (its Cancel button, or
// Escape as in the window); while it is up nothing else on the page acts.
import { kForms } from 'memtrel-forms';
import { Buttons, Icon } from './ids.js';
import { announce, escapeCalls, openModal, showMessage } from './dialogs.js';
import { formLabels } from './forms.js';
import { confirmSaveChanges, documentReplaced, kRadioFiles, pickFile } from './files.js';
import { refreshAll } from './view.js';
import { remember, remembered } from './site_storage.js';
import { $, state } from './state.js';

const kSteps = ['label_mode', 'label_step1', 'label_step2', 'label_step3', 'label_step4',
  'label_step5'];
// The clone line: 9600 baud, 8 data bits, no parity, 2 stop bits.
const kLine = { baudRate: 9600, dataBits: 8, parity: 'none', stopBits: 2, bufferSize: 4096 };
const kTickMs = 60;
const kLineErrors = ['FramingError', 'ParityError', 'BreakError', 'BufferOverrunError'];

// Runs one transfer: the port opened on the clone line, the bytes read handed
// to the core, its bytes written in order, the 60 ms tick, progress, Cancel,
// and a port that went away told as such.
async function runTransfer(port, start) {
  const { core, transfer } = state;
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
          // Held while the user is asked whether to try again: what the
          // radio sent meanwhile is dropped, as trying again starts from a
          // clean line.
          if (value && value.length && !transfer.asking) core.serialReceive(value);
        }
      } catch (error) {
        if (!kLineErrors.includes(error.name)) {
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
  state.transfer.started = started;
  // Cancel pressed while the port was opening.
  if (started && state.transfer.cancelled) core.cancel();
  flush();
  let progress = core.transferState();
  if (started && progress.active) {
    await new Promise((resolve) => {
      const timer = setInterval(() => {
        if (transfer.asking) return;
        core.tick();
        flush();
        progress = core.transferState();
        showProgress(progress.percent);
        if (!progress.active) {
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

// The bar and its figure; a screen reader hears every tenth.
let told = -1;

function showProgress(percent) {
  $('#transfer-progress').value = percent;
  $('#transfer-percent').textContent = `${percent}%`;
  const tenth = Math.floor(percent / 10);
  if (tenth !== told) {
    told = tenth;
    announce(`${$('#transfer-caption').textContent}: ${percent}%`);
  }
}

// Cancel, or Escape: a running transfer is cancelled (the dialog closes when
// the core has ended it); one not yet started closes the dialog.
function cancel() {
  const transfer = state.transfer;
  if (!transfer) return;
  if (transfer.started) {
    state.core.cancel();
  } else if (transfer.running) {
    transfer.cancelled = true;
  } else {
    closeTransferDialog();
  }
}

function openTransferDialog(caption, steps, sending) {
  state.transfer = { running: false, started: false, cancelled: false, asking: false, cancel };
  document.body.classList.add('transferring');
  $('#transfer-caption').textContent = caption;
  $('#transfer-steps').replaceChildren(...steps.map((text) => {
    const line = document.createElement('div');
    line.textContent = text;
    return line;
  }));
  $('#send-template').hidden = !sending;
  $('#transfer-ok').hidden = !sending;
  setSendControls(true);
  told = 0;  // the dialog itself is announced as it opens
  showProgress(0);
  const dialog = $('#transfer-dialog');
  $('#transfer-cancel').onclick = cancel;
  escapeCalls(dialog, cancel);
  // Nothing but the page itself closes it (see escapeCalls): should the
  // browser close it all the same while a transfer runs, it comes back.
  dialog.onclose = () => {
    if (state.transfer && state.transfer.running) dialog.showModal();
  };
  openModal(dialog);
  refreshAll();
}

function closeTransferDialog() {
  state.transfer = null;
  document.body.classList.remove('transferring');
  $('#transfer-dialog').close();
  refreshAll();
}

function setSendControls(enabled) {
  for (const id of ['#transfer-ok', '#use-template', '#browse-template']) {
    $(id).disabled = !enabled;
  }
}

async function requestPort() {
  try {
    return await navigator.serial.requestPort();
  } catch {
    return null;
  }
}

// Runs the transfer start() begins on port; the transfer's end state, or
// null when the port could not be opened.
async function transferOn(port, start) {
  state.transfer.running = true;
  try {
    return await runTransfer(port, start);
  } catch (error) {
    showMessage(`Cannot access communications port\n${error.message}`,
      'Communications Error', Icon.error, Buttons.ok);
    return null;
  } finally {
    state.transfer.running = false;
    state.transfer.started = false;
  }
}

export async function getData() {
  if (!(await confirmSaveChanges())) return;
  const port = await requestPort();
  if (!port) return;
  openTransferDialog(kForms.DlgReadFT11.title, formLabels('DlgReadFT11', kSteps.slice(0, 4)),
    false);
  await transferOn(port, () => state.core.startReceive());
  closeTransferDialog();
  documentReplaced();
}

export function sendData() {
  openTransferDialog(kForms.DlgWriteFT11.title, formLabels('DlgWriteFT11', kSteps), true);
  $('#use-template').checked = remembered('memtrel-use-template') !== '0';
  $('#template-name').textContent = state.template ? state.template.name : 'None';
  $('#browse-template').onclick = async () => {
    const picked = await pickFile(kRadioFiles);
    if (!picked) return;
    state.template = {
      name: picked.file.name, bytes: new Uint8Array(await picked.file.arrayBuffer()),
    };
    $('#template-name').textContent = state.template.name;
  };
  $('#transfer-ok').onclick = async () => {
    const useTemplate = $('#use-template').checked;
    remember('memtrel-use-template', useTemplate ? '1' : '0');
    const port = await requestPort();
    if (!port || !state.transfer) return;
    setSendControls(false);
    const { template } = state;
    const end = await transferOn(port, () => state.core.startSend(useTemplate,
      useTemplate && template ? template.name : '',
      useTemplate && template ? template.bytes : new Uint8Array()));
    if (end && end.outcome === 'done') {
      closeTransferDialog();
      showMessage(formLabels('DlgWriteFT11Done', ['label_result', 'label_note']).join('\n\n'),
        kForms.DlgWriteFT11Done.title, Icon.information, Buttons.ok);
    } else if (end && end.outcome) {
      closeTransferDialog();
    } else {
      // The core refused to start (no template, a bad one): the user may
      // browse, uncheck the box or cancel.
      setSendControls(true);
    }
  };
}
