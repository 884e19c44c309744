// SPDX-License-Identifier: GPL-3.0-or-later
// The few choices the page remembers between visits (the radio model, the
// send form's template box), in the site's storage. A browser that blocks
// site storage for the page makes every access throw: the page then runs
// with the choices of this visit only, and says so once.
const kept = new Map();
let blocked = false;

function storage() {
  try {
    return window.localStorage;
  } catch {
    blocked = true;
    return null;
  }
}

export function remembered(key) {
  try {
    const local = storage();
    if (local) return local.getItem(key);
  } catch {
    blocked = true;
  }
  return kept.has(key) ? kept.get(key) : null;
}

export function remember(key, value) {
  kept.set(key, value);
  try {
    const local = storage();
    if (local && local.getItem(key) !== value) local.setItem(key, value);
  } catch {
    blocked = true;
  }
}

// True once the browser refused the page its storage.
export const storageBlocked = () => blocked;
