// SPDX-License-Identifier: GPL-3.0-or-later
// The page: shows what the core (memtrel.wasm) returns and passes on what the
// user does. Every rule, check, list text and message comes from the core,
// the forms' titles and fixed words from the desktop's forms (kForms, written
// at build time from resources/*.ui); the page's modules only draw controls,
// move bytes between files, the serial port and the core, and keep the 60 ms
// transfer tick. esbuild bundles them after the core's loader into the
// page's one script, build-web/memtrel.js.
import { beep, showMessage } from './dialogs.js';
import { drawChannels, nameChannelList } from './channels.js';
import { drawPanel } from './panel.js';
import { confirmSaveChanges } from './files.js';
import { refreshCommands, wire } from './commands.js';
import { refreshChanged, refreshTitle, refreshUndo } from './view.js';
import { remember, remembered, storageBlocked } from './site_storage.js';
import { $, state } from './state.js';

// A new document of model (11 or 41) in a new core; with firstRows, only
// that many rows of the list are drawn at once (see drawChannels).
function makeCore(model, firstRows = Infinity) {
  if (state.core) state.core.delete();
  const core = new state.Module.Core(model);
  state.core = core;
  core.setMessageHandler(showMessage);
  core.setBeepHandler(beep);
  state.fileHandle = null;
  state.selected = 0;
  state.anchor = 0;
  remember('memtrel-model', String(model));
  $('#model').value = String(model);
  drawPanel();
  drawChannels(firstRows);
  refreshTitle();
  refreshChanged();
  refreshCommands();
}

async function changeModel(model) {
  if (await confirmSaveChanges()) {
    makeCore(model);
  } else {
    $('#model').value = String(state.core.model());
  }
}

// The module the head's script fetched and compiled while the page loaded,
// started. A compiled module is instantiated at once, so the core starts
// and the page is drawn in this same task, with no paint of the empty page
// between. Throws a Failure that says which step failed.
class Failure extends Error {}

async function loadModule() {
  let compiled = null;
  try {
    compiled = await window.memtrelWasm;
  } catch (error) {
    const how = error && error.notLoaded ? 'loaded' : 'compiled';
    throw new Failure(`its WebAssembly module (memtrel.wasm) could not be ${how}` +
      `${error && error.message ? ` (${error.message})` : ''}`);
  }
  try {
    // createMemtrel: the core's loader, before this bundle in the script.
    // eslint-disable-next-line no-undef
    return await createMemtrel({
      instantiateWasm(imports, receive) {
        let instance;
        try {
          instance = new WebAssembly.Instance(compiled, imports);
        } catch {
          // A browser that instantiates only off the main thread.
          WebAssembly.instantiate(compiled, imports).then((made) => receive(made, compiled))
            .catch((error) => window.memtrelCannotStart('its WebAssembly module (memtrel.wasm) ' +
              `could not be run (${error.message})`));
          return {};
        }
        receive(instance, compiled);
        return {};
      },
    });
  } catch (error) {
    throw new Failure('its WebAssembly module (memtrel.wasm) could not be run' +
      `${error && error.message ? ` (${error.message})` : ''}`);
  }
}

async function start() {
  state.Module = await loadModule();
  const chosen = new URLSearchParams(location.search).get('model') ||
    remembered('memtrel-model') || '11';
  nameChannelList();
  // The rows the list's box can show (no row is under 16 pixels tall).
  makeCore(chosen === '41' ? 41 : 11, Math.ceil(window.innerHeight / 16));
  wire(changeModel);
  $('#loading').hidden = true;
  document.body.dataset.ready = '1';
  refreshCommands();
  refreshUndo();
  performance.mark('memtrel-ready');
  if (storageBlocked()) {
    const notice = $('#no-storage');
    notice.hidden = false;
  } else if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    // Offline use: the worker stores the files this visit loaded, once the
    // page is up.
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
  }
}

// A page that cannot start says why in place of its Loading line (the head's
// script says it when this script itself cannot be loaded).
start().catch((error) => {
  window.memtrelCannotStart(error instanceof Failure ? error.message
    : `it stopped while starting (${error && error.message ? error.message : error})`);
});
