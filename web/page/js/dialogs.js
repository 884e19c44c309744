// SPDX-License-Identifier: GPL-3.0-or-later
// The page's own dialogs: the core's message boxes and questions, its beep,
// and the modal dialogs' focus (held inside while open, given back after).
import { Answer, Buttons } from './ids.js';
import { $, state } from './state.js';

// Where focus goes back to when a dialog closes: the element that had it,
// while it can still take it; else the channel list.
function focusBack(element) {
  const usable = element && element.isConnected && element !== document.body &&
    !element.disabled && !(element.closest('dialog') && !element.closest('dialog').open);
  const target = usable ? element : $('#channel-table');
  if (target) target.focus({ preventScroll: !usable });
}

// Opens dialog as a modal dialog (the browser keeps Tab inside it); when it
// closes, focus returns to where it was.
export function openModal(dialog) {
  const back = document.activeElement;
  dialog.addEventListener('close', () => {
    if (!dialog.open) focusBack(back);
  }, { once: true });
  dialog.showModal();
}

// The buttons of each kind of message box, in the window's order: what each
// says and answers; Escape gives the last one's answer.
const kButtons = {
  [Buttons.ok]: [['OK', Answer.ok]],
  [Buttons.okCancel]: [['OK', Answer.ok], ['Cancel', Answer.cancel]],
  [Buttons.yesNo]: [['Yes', Answer.yes], ['No', Answer.no]],
  [Buttons.yesNoCancel]: [['Yes', Answer.yes], ['No', Answer.no], ['Cancel', Answer.cancel]],
  [Buttons.retryCancel]: [['Retry', Answer.retry], ['Cancel', Answer.cancel]],
};

// The message dialog shows one message at a time; the others wait in turn.
let shown = Promise.resolve();

// Shows text under caption with the buttons of kind buttons in the page's
// message dialog; resolves to the answer (an Answer) when one is pressed.
export function ask(text, caption, buttons) {
  const asked = shown.then(() => new Promise((resolve) => {
    const dialog = $('#message');
    const choices = kButtons[buttons] || kButtons[Buttons.ok];
    $('#message-caption').textContent = caption;
    $('#message-text').textContent = text;
    const row = $('#message-buttons');
    row.replaceChildren(...choices.map(([word, answer]) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = word;
      button.value = word.toLowerCase();
      button.onclick = () => {
        dialog.returnValue = String(answer);
        dialog.close();
      };
      return button;
    }));
    const escape = String(choices[choices.length - 1][1]);
    dialog.returnValue = escape;
    dialog.oncancel = (event) => {
      event.preventDefault();
      dialog.returnValue = escape;
      dialog.close();
    };
    dialog.onclose = () => resolve(Number(dialog.returnValue || escape));
    openModal(dialog);
    row.firstChild.focus();
  }));
  shown = asked.catch(() => {});
  return asked;
}

// The answer that leaves everything as it was, for each kind of question.
const kDecline = {
  [Buttons.okCancel]: Answer.cancel, [Buttons.yesNo]: Answer.no,
  [Buttons.yesNoCancel]: Answer.cancel, [Buttons.retryCancel]: Answer.cancel,
};
// The user's answer to a question, handed to the core when the command that
// asked it runs again.
let replay = null;

// A message box of the core, which waits for the answer: the page answers at
// once and shows the message in its own dialog, answered later.
// - A message with only OK: the core goes on with OK.
// - The transfer's offer to try again: the core is told Retry, and the page
//   holds the transfer (no ticks, no bytes taken) until the user answers;
//   Cancel then cancels the transfer.
// - Any other question: the core is told the answer that changes nothing;
//   if the user answers otherwise, the command that asked runs again and the
//   core is given that answer when it asks the same question.
export function showMessage(text, caption, icon, buttons) {
  if (buttons === Buttons.ok) {
    ask(text, caption, buttons);
    return Answer.ok;
  }
  if (replay && replay.text === text) {
    const { answer } = replay;
    replay = null;
    return answer;
  }
  const transfer = state.transfer;
  if (buttons === Buttons.retryCancel && transfer) {
    transfer.asking = true;
    ask(text, caption, buttons).then((answer) => {
      transfer.asking = false;
      if (answer !== Answer.retry && state.transfer === transfer) transfer.cancel();
    });
    return Answer.retry;
  }
  const decline = kDecline[buttons] ?? Answer.cancel;
  const rerun = state.rerun;
  ask(text, caption, buttons).then((answer) => {
    if (answer === decline || !rerun) return;
    replay = { text, answer };
    rerun();
    replay = null;
  });
  return decline;
}

// One audio context for the page's life: a browser allows only a few, and
// each holds the sound device open until it is closed.
let audio = null;

export function beep() {
  try {
    if (!audio) audio = new AudioContext();
    // Made before any click, the context starts suspended.
    if (audio.state === 'suspended') audio.resume().catch(() => {});
    const tone = audio.createOscillator();
    tone.frequency.value = 880;
    tone.connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.08);
  } catch { /* no sound here */ }
}

// Asks question with the Yes, No and Cancel buttons; resolves to 'yes', 'no'
// or 'cancel' (Escape).
export async function askYesNoCancel(question, caption) {
  const answer = await ask(question, caption, Buttons.yesNoCancel);
  if (answer === Answer.yes) return 'yes';
  return answer === Answer.no ? 'no' : 'cancel';
}

// Keeps dialog open until the page closes it: Escape (or any other close
// request of the browser) calls onEscape instead, as a dialog box's Escape
// presses its Cancel button. The key itself is taken, so that the browser
// never closes the dialog on a second Escape behind the page's back.
export function escapeCalls(dialog, onEscape) {
  dialog.onkeydown = (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    onEscape();
  };
  dialog.oncancel = (event) => {
    event.preventDefault();
    onEscape();
  };
}

// Says text in the page's polite status line, read out by a screen reader
// when it is done speaking (the same text twice is said twice).
export function announce(text) {
  const status = $('#status');
  if (!status) return;
  status.textContent = status.textContent === text ? `${text}\u00a0` : text;
}
