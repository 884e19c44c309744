// The page's own dialogs: the core's message boxes, its beep, and the
// question asked before a changed document is closed.
import { Answer, Buttons } from './ids.js';
import { $ } from './state.js';

// A message box: the core asks and waits for the answer.
export function showMessage(text, caption, icon, buttons) {
  const shown = `${caption}\n\n${text}`;
  switch (buttons) {
    case Buttons.ok: window.alert(shown); return Answer.ok;
    case Buttons.okCancel: return window.confirm(shown) ? Answer.ok : Answer.cancel;
    case Buttons.yesNo: return window.confirm(shown) ? Answer.yes : Answer.no;
    case Buttons.retryCancel: return window.confirm(shown) ? Answer.retry : Answer.cancel;
    default: return window.confirm(shown) ? Answer.yes : Answer.no;
  }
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
export function askYesNoCancel(question) {
  const dialog = $('#save-question');
  $('#save-question-text').textContent = question;
  dialog.returnValue = 'cancel';
  dialog.showModal();
  return new Promise((resolve) => {
    dialog.onclose = () => resolve(dialog.returnValue || 'cancel');
    dialog.querySelectorAll('button').forEach((button) => {
      button.onclick = () => dialog.close(button.value);
    });
  });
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
