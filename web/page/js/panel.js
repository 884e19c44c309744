// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel, drawn once from the core's panel model (the lists and
// boxes first, then the switches in the group boxes of the desktop's panel,
// captioned as its form DlgMain has them); after that only the values shown
// are brought up to date.
import { kForms } from 'memtrel-forms';
import { Setting } from './ids.js';
import { takeBack } from './forms.js';
import { updateChannels } from './channels.js';
import { refreshChanged } from './view.js';
import { $, busy, state } from './state.js';

// The desktop panel's group boxes (by their names in DlgMain) and the
// switches each holds; every other switch is in the Toggles box.
const kPanelBoxes = [
  ['group_lock_switch', ['lock-ptt', 'lock-keypad', 'lock-dial', 'lock-volume']],
  ['c111', ['keypad-beeper', 'beeper-tone']],
  ['c115', ['power-off-alert']],
];
const kTogglesBox = 'group_toggles';
// Switches whose check box the form captions otherwise than the panel
// model's label does (by their control ids in DlgMain).
const kPanelCaptions = { 'keypad-beeper': '112' };

const groupBox = (name) => {
  const box = document.createElement('fieldset');
  box.append(Object.assign(document.createElement('legend'),
    { textContent: kForms.DlgMain.groups[name] || '' }));
  return box;
};

// A change made on the panel: nothing changes while a transfer runs.
function changed(name, value) {
  if (busy()) {
    syncPanel();
    return;
  }
  state.core.setPanelValue(name, value);
  afterPanel();
}

export function drawPanel() {
  const panel = $('#panel');
  panel.replaceChildren();
  // The panel is a form for screen readers: Enter in it sends nothing.
  panel.onsubmit = (event) => event.preventDefault();
  const boxes = new Map();
  const toggles = groupBox(kTogglesBox);
  for (const [box, names] of kPanelBoxes) {
    const holder = groupBox(box);
    names.forEach((name) => boxes.set(name, holder));
  }
  const fields = document.createElement('div');
  panel.append(fields);
  for (const setting of state.core.panelSettings()) {
    const name = setting.name;
    if (setting.kind === Setting.switch) {
      const holder = boxes.get(name) || toggles;
      if (!holder.isConnected) panel.append(holder);
      const twoWay = setting.choices.join() !== 'off,on';
      const caption = kPanelCaptions[name] ? kForms.DlgMain.texts[kPanelCaptions[name]] : null;
      const inputs = twoWay ? setting.choices : [caption || setting.label];
      // A switch of two choices is a pair of radio buttons named after it.
      let pair = holder;
      if (twoWay) {
        pair = document.createElement('div');
        pair.setAttribute('role', 'radiogroup');
        pair.setAttribute('aria-label', setting.label);
        holder.append(pair);
      }
      inputs.forEach((text, index) => {
        const input = document.createElement('input');
        input.type = twoWay ? 'radio' : 'checkbox';
        input.name = `panel-${name}`;
        input.dataset.setting = name;
        input.dataset.on = String(!twoWay || index === 1);
        input.onchange = () => changed(name, twoWay ? index === 1 : input.checked);
        const line = document.createElement('label');
        line.className = 'control';
        line.append(input, ` ${text}`);
        pair.append(line);
      });
      continue;
    }
    const wrap = document.createElement('label');
    wrap.className = 'control field';
    wrap.append(Object.assign(document.createElement('span'), { textContent: setting.label }));
    let input;
    if (setting.kind === Setting.list) {
      input = document.createElement('select');
      input.append(...setting.choices.map((text) => new Option(text)));
      input.onchange = () => changed(name, input.selectedIndex);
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
        if (busy() || !state.core.setPanelValue(name, input.value)) {
          takeBack(input, state.core.panelValues()[name]);
        }
      };
      // Leaving the box stores it, and shows what was stored.
      input.onchange = () => {
        if (busy()) return;
        state.core.panelStore();
        afterPanel();
      };
    }
    input.dataset.setting = name;
    wrap.append(input);
    fields.append(wrap);
  }
  syncPanel();
}

// Shows the values the core's panel holds, touching only what differs.
export function syncPanel() {
  const values = state.core.panelValues();
  for (const input of $('#panel').querySelectorAll('[data-setting]')) {
    const value = values[input.dataset.setting];
    if (input.tagName === 'SELECT') {
      if (input.selectedIndex !== value) input.selectedIndex = value;
    } else if (input.type === 'checkbox' || input.type === 'radio') {
      const on = value === (input.dataset.on === 'true');
      if (input.checked !== on) input.checked = on;
    } else if (input !== document.activeElement && input.value !== value) {
      input.value = value;
    }
  }
}

// A panel change may change the document (the A/N switch changes the list).
function afterPanel() {
  syncPanel();
  updateChannels();
  refreshChanged();
}
