// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's forms (the channel editor, the VFO form, merge, the paging
// forms), run by the core on its in-memory dialog and drawn here as HTML in
// the one form dialog: each element keeps its control id, and sync() writes
// the core's control state back into the elements that differ.
import { kForms } from 'memtrel-forms';
import { Control, Kind, Note, isRowControl, rowOf } from './ids.js';
import { escapeCalls, openModal } from './dialogs.js';
import { refreshAll } from './view.js';
import { $, busy, state } from './state.js';

// What the forms say beside controls that carry no text of their own.
const labelsOf = (name) => (kForms[name] ? kForms[name].buddies : {});
const groupTitle = (name, group) => (kForms[name] && kForms[name].groups[group]) ||
  Object.values(kForms).map((form) => form.groups[group]).find((title) => title) || '';
// Forms whose controls 201..210 (and 301..310) are the rows 1..10, each
// row led by the label of its control 2xx, under the form's column heads.
const kRowForms = {
  DlgPageCodes: { head: ['label_number_0', 'label_page_code_0', 'label_decode_0'] },
  DlgTxMsg: { head: null },
  DlgAutoDial: { head: ['label_number_0', 'label_name_0', 'label_dial_number_0'] },
};
const kRows = 10;

// The name a screen reader gives a control in a row form's table: the
// form's own name for it, else its column's head and its row's label
// ("Page Code 3").
function rowControlName(name, id) {
  const form = kForms[name];
  if (!form) return '';
  if (form.names && form.names[id]) return form.names[id];
  const head = kRowForms[name].head;
  const column = head ? formLabels(name, head)[id < 300 ? 1 : 2] : '';
  return [column, form.buddies[200 + rowOf(id)]].filter((text) => text).join(' ');
}

export const formLabels = (form, names) => names.map((name) => kForms[form].labels[name]);

// The open form's elements by control id, and the state last written to each.
let elements = new Map();
let written = new Map();

function drawControls(name, container) {
  container.replaceChildren();
  elements = new Map();
  written = new Map();
  const labels = labelsOf(name);
  const groups = new Map();
  const rows = kRowForms[name];
  let rowTable = null;
  const holderFor = (control) => {
    if (rows && isRowControl(control.id)) {
      if (!rowTable) {
        rowTable = document.createElement('table');
        rowTable.className = 'rows';
        if (rows.head) {
          const head = rowTable.createTHead().insertRow();
          formLabels(name, rows.head).forEach((text) => {
            head.append(Object.assign(document.createElement('th'), { textContent: text, scope: 'col' }));
          });
        }
        const body = rowTable.createTBody();
        for (let k = 1; k <= kRows; k++) {
          body.insertRow().append(Object.assign(document.createElement('th'),
            { textContent: labels[200 + k] || '', scope: 'row' }));
        }
        container.append(rowTable);
      }
      return rowTable.tBodies[0].rows[rowOf(control.id) - 1].insertCell();
    }
    if (!control.group) return container;
    if (!groups.has(control.group)) {
      const fieldset = document.createElement('fieldset');
      fieldset.append(Object.assign(document.createElement('legend'),
        { textContent: groupTitle(name, control.group) }));
      container.append(fieldset);
      groups.set(control.group, fieldset);
    }
    return groups.get(control.group);
  };
  const buttons = document.createElement('div');
  buttons.className = 'buttons';
  const controls = state.core.controls();
  for (const control of controls) {
    if (control.id === Control.help) continue;  // help lives with the desktop program
    if (control.kind === Kind.group) {
      const fieldset = document.createElement('fieldset');
      fieldset.append(Object.assign(document.createElement('legend'), { textContent: control.text }));
      container.append(fieldset);
      groups.set(`c${control.id}`, fieldset);
      continue;
    }
    const inRow = rows && isRowControl(control.id);
    const [wrap, element] = makeControl(control, inRow ? undefined : labels[control.id], name);
    if (inRow) {
      element.setAttribute('aria-label', rowControlName(name, control.id));
    } else if (!labels[control.id] && control.group &&
      (element.tagName === 'SELECT' || (element.tagName === 'INPUT' && element.type === 'text'))) {
      // A field alone in its group box is named by the box's title.
      element.setAttribute('aria-label', groupTitle(name, control.group).trim());
    }
    elements.set(control.id, element);
    if (control.kind === Kind.button || control.kind === Kind.defaultButton) {
      buttons.append(wrap);
    } else {
      holderFor(control).append(wrap);
    }
  }
  if (buttons.childElementCount) container.append(buttons);
  sync(null, controls);
}

// Makes one control's element; returns [what goes into the form, the
// element that carries the control's state].
function makeControl(control, label, form) {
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
        button.onclick = () => afterForm(state.core.command(id, Note.clicked));
      }
      return [button, button];
    }
    case Kind.check:
    case Kind.radio:
      input = document.createElement('input');
      input.type = control.kind === Kind.check ? 'checkbox' : 'radio';
      // A form's radio buttons of one group are one tab stop; the arrows
      // move between them.
      if (control.kind === Kind.radio) input.name = `${form}-${control.group || 'choice'}`;
      input.onchange = () => afterForm(state.core.setChecked(id, input.checked));
      wrap.append(input, ` ${control.text}`);
      break;
    case Kind.dropList:
      input = document.createElement('select');
      input.onchange = () => afterForm(state.core.select(id, input.selectedIndex));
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
        afterForm(state.core.setText(id, input.value), input);
      };
      input.onblur = () => {
        if (input.closest('dialog') && !input.closest('dialog').open) return;
        afterForm(state.core.command(id, Note.lostFocus));
      };
  }
  input.dataset.id = id;
  if (control.kind !== Kind.check && control.kind !== Kind.radio) {
    if (label) {
      wrap.classList.add('field');
      wrap.append(Object.assign(document.createElement('span'), { textContent: label }));
    }
    wrap.append(input);
  }
  if (control.kind === Kind.combo) {
    const list = document.createElement('datalist');
    list.id = `list-form-${id}`;
    wrap.append(list);
  }
  return [wrap, input];
}

// Shows in the box being typed in the text the core holds, after the core
// refused what was typed (a letter a radio data file cannot hold): the caret
// stays where the refused letters were.
export function takeBack(input, text) {
  const at = Math.max(0, input.selectionStart - (input.value.length - text.length));
  input.value = text;
  input.setSelectionRange(at, at);
}

const sameItems = (a, b) => a.length === b.length && a.every((text, i) => text === b[i]);

// Writes the core's control state into the elements: all of them when the
// form is drawn, then those the core says changed. The element being typed
// in keeps its text and caret unless the core refused it (then the core's
// text, which did not change, is put back).
function sync(typing = null, controls = state.core.changedControls()) {
  if (typing) {
    const known = written.get(Number(typing.dataset.id));
    const refused = known && !controls.some((control) => control.id === known.id);
    if (refused && typing.value !== known.text) takeBack(typing, known.text);
  }
  for (const control of controls) {
    const element = elements.get(control.id);
    if (!element) continue;
    const before = written.get(control.id);
    written.set(control.id, control);
    if (!before || before.enabled !== control.enabled) element.disabled = !control.enabled;
    if (element.tagName === 'SELECT') {
      if (!before || !sameItems(before.items, control.items)) {
        element.replaceChildren(...control.items.map((text) => new Option(text)));
      }
      if (element.selectedIndex !== control.selection) element.selectedIndex = control.selection;
    } else if (element.type === 'checkbox' || element.type === 'radio') {
      if (element.checked !== control.checked) element.checked = control.checked;
    } else if (element.tagName === 'SPAN') {
      if (element.textContent !== control.text) element.textContent = control.text;
    } else if (element.tagName === 'INPUT') {
      if (control.limit > 0 && element.maxLength !== control.limit) element.maxLength = control.limit;
      if (element !== typing) {
        if (element.value !== control.text) element.value = control.text;
      } else if (element.value !== control.text) {
        takeBack(element, control.text);
      }
      const list = element.list;
      if (list && (!before || !sameItems(before.items, control.items))) {
        list.replaceChildren(...control.items.map((text) => new Option(text)));
      }
    }
  }
}

// Puts the keyboard where the core says; on opening, the first field when
// the core says nowhere, its text selected.
function focusCoreChoice(opening = false) {
  const focus = state.core.formFocus();
  let target = focus && elements.get(focus);
  if (!target && opening) {
    target = $('#form-body').querySelector('input:not([disabled]), select:not([disabled])');
  }
  if (!target) return;
  if (document.activeElement !== target) target.focus();
  if (opening && target.tagName === 'INPUT' && target.type === 'text') target.select();
}

// After a control's notification: the form may have ended.
function afterForm(ended, typing = null) {
  if (ended !== null && ended !== undefined) {
    $('#form-dialog').close();
    refreshAll();
    return;
  }
  sync(typing);
  focusCoreChoice();
}

// Opens the form name of the core (argument: the channel, or the VFO) in the
// form dialog. Nothing opens while a transfer runs.
export function openForm(name, argument) {
  const { core } = state;
  if (busy() || $('#form-dialog').open) return;
  if (!core.openForm(name, argument)) {
    refreshAll();
    return;
  }
  const body = $('#form-body');
  drawControls(name, body);
  const title = document.createElement('h2');
  title.id = 'form-title';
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
  escapeCalls(dialog, () => afterForm(core.command(Control.cancel, Note.clicked)));
  openModal(dialog);
  focusCoreChoice(true);
}
