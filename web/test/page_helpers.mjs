// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the page in headless Chromium share: the static host,
// the stand-ins for Web Serial, the clipboard and the file pickers, and a
// user who reads the page's messages.
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const kChromium = process.env.MEMTREL_CHROMIUM || '/usr/bin/chromium';

// Serves the built folder (site.folder, which a test may swap for another
// build) as any static host would; the paths asked for are written down in
// site.requests while a test keeps that list.
export function serve(site) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.svg': 'image/svg+xml',
    '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, response) => {
    const { folder } = site;
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (site.requests) site.requests.push(name);
    const file = path.join(folder, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// What the page sees as Web Serial, the clipboard and the file pickers: the
// port's bytes go to window.__serialWrite (the test's pseudo-terminal), the
// test pushes what the radio sends with window.__serialPush, the clipboard
// is window.__clipboard, and a save lands in window.__saved.
export function standIns() {
  class StandInPort {
    async open(options) {
      window.__serialOptions = options;
      await window.__serialOpen();
      this.readable = new ReadableStream({
        start(controller) { window.__serialPush = (bytes) => controller.enqueue(new Uint8Array(bytes)); },
      });
      this.writable = new WritableStream({
        write(chunk) { return window.__serialWrite(Array.from(chunk)); },
      });
    }
    async close() {
      this.readable = null;
      this.writable = null;
      await window.__serialClose();
    }
  }
  const serial = new EventTarget();
  serial.requestPort = async () => new StandInPort();
  Object.defineProperty(navigator, 'serial', { value: serial, configurable: true });
  window.__clipboard = '';
  Object.defineProperty(navigator, 'clipboard', {
    value: {
      writeText: async (text) => { window.__clipboard = text; },
      readText: async () => window.__clipboard,
    },
    configurable: true,
  });
  // The next file the user picks to open: window.__nextFile = {name, bytes}.
  window.showOpenFilePicker = async () => {
    const { name, bytes } = window.__nextFile;
    return [{ name, getFile: async () => new File([Uint8Array.from(bytes)], name) }];
  };
  window.showSaveFilePicker = async ({ suggestedName }) => ({
    name: suggestedName,
    createWritable: async () => {
      const bytes = [];
      return {
        write: async (chunk) => { bytes.push(...chunk); },
        close: async () => { window.__saved = bytes; },
      };
    },
  });
}

// A user who reads each of the page's messages (window.__messages, each as
// "caption\n\ntext") and presses OK, and answers the offer to try a
// transfer again with Retry, or Cancel while window.__declineQuestions is
// set; other questions are left to the test.
export function messageReader() {
  window.__messages = [];
  document.addEventListener('DOMContentLoaded', () => {
    const dialog = document.querySelector('#message');
    new MutationObserver(() => {
      if (!dialog.open) return;
      const buttons = [...dialog.querySelectorAll('#message-buttons button')];
      const words = buttons.map((button) => button.value).join();
      window.__messages.push(`${document.querySelector('#message-caption').textContent}\n\n` +
        document.querySelector('#message-text').textContent);
      if (words === 'ok') buttons[0].click();
      if (words === 'retry,cancel') buttons[window.__declineQuestions ? 1 : 0].click();
    }).observe(dialog, { attributes: true, attributeFilter: ['open'] });
  });
}
