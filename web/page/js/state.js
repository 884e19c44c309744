// SPDX-License-Identifier: GPL-3.0-or-later
// What the page's modules share: the loaded module, the open document's core
// and the little the page itself keeps about it.
export const state = {
  Module: null,      // the loaded WebAssembly module
  core: null,        // the open document's Core
  fileHandle: null,  // where Save writes, when the browser lets us keep it
  selected: 0,       // the selected channel (1-based), 0 for none
  anchor: 0,         // the other end of a selected range (channels.js)
  template: null,    // {name, bytes} of the send template
  transfer: null,    // the running transfer's controls (transfer.js), null when none
  rerun: null,       // runs the command being run again (commands.js), while it runs
};

export const $ = (selector) => document.querySelector(selector);

// True while a transfer dialog is up: then only the dialog acts, and nothing
// else may change the document.
export const busy = () => state.transfer !== null;
