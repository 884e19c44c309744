// SPDX-License-Identifier: GPL-3.0-or-later
// The page in Debian's headless Chromium: a stand-in for navigator.serial
// carries its bytes to the simulated radio on a pseudo-terminal. Receive,
// edit a channel, save, send, and compare the bytes with what the desktop
// program makes of the same steps; the page in a browser without Web
// Serial; then the page once more without a network, and after a new build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { closeSync, constants, cpSync, existsSync, mkdtempSync, openSync, readFileSync,
  readSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { assertSameBytes, memtrel, memtrelPath, scratchDir, topDir, webDir } from './helpers.mjs';
import { startRadio } from './pty_bridge.mjs';
import { kChromium, messageReader, serve, standIns } from './page_helpers.mjs';

const kImage = [1980, 1980 + 2032];

// Connects the page's stand-in port to the device of the running radio.
async function bridge(page) {
  const link = { device: null, fd: -1, timer: null };
  const stop = () => {
    clearInterval(link.timer);
    if (link.fd >= 0) closeSync(link.fd);
    link.fd = -1;
  };
  await page.exposeFunction('__serialOpen', () => {
    link.fd = openSync(link.device, constants.O_RDWR | constants.O_NOCTTY | constants.O_NONBLOCK);
    const buffer = Buffer.alloc(4096);
    link.timer = setInterval(() => {
      for (;;) {
        let n;
        try { n = readSync(link.fd, buffer); } catch { return; }
        if (n <= 0) return;
        const bytes = Array.from(buffer.subarray(0, n));
        page.evaluate((b) => window.__serialPush(b), bytes).catch(() => {});
      }
    }, 5);
  });
  await page.exposeFunction('__serialWrite', (bytes) => {
    if (link.fd >= 0) writeSync(link.fd, Buffer.from(bytes));
  });
  await page.exposeFunction('__serialClose', stop);
  return link;
}

test('receive, edit, save and send in the page; then offline', async (t) => {
  if (!existsSync(kChromium)) {
    t.skip(`no Chromium at ${kChromium}`);
    return;
  }
  const { default: puppeteer } = await import('puppeteer-core');
  const dir = scratchDir();
  const radioFile = path.join(dir, 'radio.rdf');
  for (const args of [['new', radioFile], ['edit', radioFile, '2', '--rx', '146.94', '--offset',
    'minus', '--tone', '100', '--encode', 'on', '--name', 'rep'], ['edit', radioFile, '3', '--rx', '145.5']]) {
    assert.equal(memtrel(...args).status, 0);
  }
  // The desktop's result of the same steps: receive, then edit channel 3.
  const expected = path.join(dir, 'expected.rdf');
  const desktopRadio = await startRadio(['send', radioFile, '--fast']);
  const received = memtrel('receive', '--port', desktopRadio.device, expected);
  assert.equal(received.status, 0, received.stderr);
  await desktopRadio.exited;
  assert.equal(memtrel('edit', expected, '3', '--rx', '147.33', '--name', 'park').status, 0);

  const site = { folder: webDir };
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${mkdtempSync(path.join(tmpdir(), 'memtrel-chromium-'))}`],
  });
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const page = await browser.newPage();
  const errors = [];
  // The page asks and tells in its own dialogs, never the browser's boxes
  // (the browser's own question before leaving a changed page aside: the
  // page is left).
  const browserBoxes = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('dialog', (dialog) => {
    if (dialog.type() === 'beforeunload') {
      dialog.accept();
      return;
    }
    browserBoxes.push(dialog.message());
    dialog.dismiss();
  });
  const messages = () => page.evaluate(() => window.__messages);
  const forgetMessages = () => page.evaluate(() => { window.__messages = []; });
  const waitForMessage = () => page.waitForFunction(() => window.__messages.length > 0);
  await page.setViewport({ width: 1180, height: 760 });
  await page.evaluateOnNewDocument(standIns);
  await page.evaluateOnNewDocument(messageReader);
  const link = await bridge(page);
  await page.goto(url);
  await page.waitForSelector('body[data-ready="1"]');
  const transferEnded = () => page.waitForFunction(
    () => !document.querySelector('#transfer-dialog').open, { timeout: 20000 });

  await t.test('Get data takes the radio\'s image at 9600 8N2', async () => {
    const radio = await startRadio(['send', radioFile]);
    link.device = radio.device;
    await page.click('#cmd-receive');
    await page.waitForFunction(() => document.querySelector('#transfer-dialog').open);
    await transferEnded();
    assert.equal((await radio.exited).code, 0);
    assert.deepEqual(await page.evaluate(() => window.__serialOptions),
      { baudRate: 9600, dataBits: 8, parity: 'none', stopBits: 2, bufferSize: 4096 });
    const rows = await page.$$eval('#channel-table tbody tr', (trs) => trs.map((tr) => tr.innerText));
    assert.match(rows[1], /^2\s+146\.940/);
    assert.equal(await page.$eval('#changed-mark', (mark) => mark.hidden), false);
  });

  await t.test('New on the changed document asks the core\'s question; Cancel keeps it', async () => {
    await page.click('#cmd-new');
    await page.waitForSelector('#message[open]');
    assert.match(await page.$eval('#message-text', (p) => p.textContent),
      /^\S.* has been changed\.\nSave file before closing\?$/);
    assert.deepEqual(await page.$$eval('#message-buttons button', (buttons) =>
      buttons.map((button) => button.textContent)), ['Yes', 'No', 'Cancel']);
    await page.click('#message button[value="cancel"]');
    await page.waitForSelector('#message:not([open])');
    const rows = await page.$$eval('#channel-table tbody tr', (trs) => trs.map((tr) => tr.innerText));
    assert.match(rows[1], /^2\s+146\.940/);
    assert.equal(await page.$eval('#changed-mark', (mark) => mark.hidden), false);
  });

  await t.test('the editor changes channel 3; Save writes the desktop\'s bytes', async () => {
    await page.click('#channel-table tbody tr:nth-child(3)', { clickCount: 2 });
    await page.waitForSelector('#form-dialog[open]');
    const receive = '#form-body input[data-id="105"]';
    // Out of the FT-11's band: the editor's message, and it stays open.
    await page.click(receive, { clickCount: 3 });
    await page.type(receive, '300');
    await forgetMessages();
    await page.keyboard.press('Enter');
    await waitForMessage();
    assert.deepEqual(await messages(), ['FT-11 Memtrel\n\nA valid receive frequency is required']);
    await page.waitForSelector('#message:not([open])');
    assert.equal(await page.$eval('#form-dialog', (dialog) => dialog.open), true);
    await page.click(receive, { clickCount: 3 });
    await page.type(receive, '147.33');
    // A letter a radio data file cannot hold is refused and taken back.
    await page.type('#form-body input[data-id="103"]', 'paΩrk');
    assert.equal(await page.$eval('#form-body input[data-id="103"]', (i) => i.value), 'PARK');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#form-dialog:not([open])');
    // Undo names the step; Ctrl+Z takes it back and Ctrl+Y brings it back.
    const row3 = () => page.$eval('#channel-table tbody tr:nth-child(3)', (tr) => tr.innerText);
    assert.equal(await page.$eval('#cmd-undo', (b) => b.textContent), 'Undo Edit Memory Channel 3');
    const edited = await row3();
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    assert.notEqual(await row3(), edited);
    assert.equal(await page.$eval('#cmd-redo', (b) => b.textContent), 'Redo Edit Memory Channel 3');
    await page.keyboard.press('y');
    await page.keyboard.up('Control');
    assert.equal(await row3(), edited);
    await page.click('#channel-table tbody tr:nth-child(3)');
    // The picture of the page in the README (web/screenshot.png) is this one.
    await page.screenshot({ path: process.env.MEMTREL_SCREENSHOT || path.join(dir, 'screenshot.png') });
    await page.click('#cmd-save');
    await page.waitForFunction(() => window.__saved);
    const saved = Buffer.from(await page.evaluate(() => window.__saved));
    assertSameBytes(saved, readFileSync(expected));
    assert.equal(await page.$eval('#changed-mark', (mark) => mark.hidden), true);
  });

  await t.test('Send data gives the radio the saved image', async () => {
    const out = path.join(dir, 'sent.rdf');
    const radio = await startRadio(['receive', out]);
    link.device = radio.device;
    await page.click('#cmd-send');
    await page.waitForSelector('#transfer-dialog[open]');
    // The steps are the desktop's send form's, read from its .ui file.
    const steps = await page.$eval('#transfer-steps', (box) => box.innerText);
    assert.match(steps, /^Start the radio "CLN RX" mode:\n[^]*\n5\. Click the OK button\.$/);
    await page.$eval('#use-template', (box) => { box.checked = false; });
    await forgetMessages();
    await page.click('#transfer-ok');
    await transferEnded();
    assert.equal((await radio.exited).code, 0);
    await waitForMessage();
    assert.match((await messages()).join('\n'), /Send Data Completed/);
    assertSameBytes(readFileSync(out).subarray(...kImage), readFileSync(expected).subarray(...kImage));
  });

  await t.test('Copy and Paste put a channel on the clipboard and back', async () => {
    const row = (k) => page.$eval(`#channel-table tbody tr:nth-child(${k})`,
      (tr) => [...tr.cells].slice(1).map((cell) => cell.textContent));
    assert.deepEqual(await page.$$eval('.list-buttons button', (buttons) =>
      buttons.map((button) => button.textContent)),
    ['Edit', 'Move Up', 'Move Down', 'Clear', 'Insert Blank', 'Delete', 'Copy', 'Cut', 'Paste',
      'Sort...']);
    await page.click('#channel-table tbody tr:nth-child(2)');
    await page.click('#list-copy');
    assert.match(await page.evaluate(() => window.__clipboard), /^Location,/);
    await page.click('#channel-table tbody tr:nth-child(12)');
    await page.click('#list-paste');
    assert.deepEqual(await row(12), await row(2));
    assert.equal(await page.$eval('#cmd-undo', (b) => b.textContent), 'Undo Edit Memory Channel 12');
    // Ctrl+Z takes it back; Ctrl+V pastes again, Ctrl+Z once more.
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    assert.deepEqual(await row(12), ['', '', '', '', '', '']);
    await page.keyboard.press('v');
    await page.waitForFunction(() => document.querySelector('#channel-table tbody tr:nth-child(12)')
      .cells[1].textContent !== '');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    assert.equal(await page.$eval('#changed-mark', (mark) => mark.hidden), true);
  });

  await t.test('the channel list takes the list box\'s keys', async () => {
    const chosen = () => page.$eval('#channel-table tbody tr.selected', (tr) => tr.dataset.channel);
    await page.click('#channel-table tbody tr:nth-child(2)');
    await page.keyboard.press('ArrowDown');
    assert.equal(await chosen(), '3');
    await page.keyboard.press('End');
    assert.equal(await chosen(), '150');
    await page.keyboard.press('PageUp');
    assert.equal(await chosen(), '140');
    await page.keyboard.press('Home');
    assert.equal(await chosen(), '1');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#form-dialog[open]');
    assert.equal(await page.$eval('#form-title', (title) => title.textContent),
      'Edit Memory Channel 1');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#form-dialog:not([open])');
    assert.equal(await page.$eval('#changed-mark', (mark) => mark.hidden), true);
  });

  await t.test('a range: selected with mouse and keys, moved, sorted, cut and pasted as memtrel does', async () => {
    const chosen = () => page.$$eval('#channel-table tbody tr.selected', (trs) =>
      trs.map((tr) => Number(tr.dataset.channel)));
    const undoCaption = () => page.$eval('#cmd-undo', (b) => b.textContent);
    const span = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i);
    // The same steps on the same file by memtrel.
    const file = path.join(dir, 'ranges.rdf');
    cpSync(expected, file);
    for (const args of [['move', file, '2-5', 'down'], ['sort', '--by', 'name', '--descending', file]]) {
      const run = memtrel(...args);
      assert.equal(run.status, 0, run.stderr);
    }
    const copied = memtrel('copy', file, '2-3');
    assert.equal(copied.status, 0, copied.stderr);
    assert.equal(memtrel('clear', file, '2-3').status, 0);
    const pasted = spawnSync(memtrelPath, ['paste', file, '20'], { input: copied.stdout, encoding: 'utf8' });
    assert.equal(pasted.status, 0, pasted.stderr);

    // Shift+click, then the Shift keys: channels 2 to 5.
    await page.click('#channel-table tbody tr:nth-child(2)');
    await page.keyboard.down('Shift');
    await page.click('#channel-table tbody tr:nth-child(3)');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('PageDown');
    assert.deepEqual(await chosen(), span(2, 14));
    await page.keyboard.press('PageUp');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.up('Shift');
    assert.deepEqual(await chosen(), span(2, 5));
    await page.screenshot({ path: path.join(dir, 'range-selected.png') });
    // Move Down moves the block, and the selection goes with it.
    await page.click('#list-down');
    assert.deepEqual(await chosen(), span(3, 6));
    assert.match(await undoCaption(), /^Undo Move 2-5\b/);
    // Ctrl+A selects the ordinary channels; Sort... sorts them by name.
    await page.focus('#channel-table');
    await page.keyboard.down('Control');
    await page.keyboard.press('a');
    await page.keyboard.up('Control');
    assert.deepEqual(await chosen(), span(1, 146));
    await page.click('#list-sort');
    await page.waitForSelector('#sort-dialog[open]');
    // The window's Sort Channels form's words, the choices naming their channels.
    assert.deepEqual(await page.$$eval('#sort-dialog :is(h3, span, legend, option, button)',
      (elements) => elements.map((element) => element.textContent)),
    ['Sort Channels', 'Sort by:', 'Frequency', 'Name', 'Comment', 'Tone', 'Order', 'Ascending',
      'Descending', 'Channels', 'Whole list (1-146)', 'Selection (1-146)', 'OK', 'Cancel']);
    await page.select('#sort-key', 'name');
    await page.click('#sort-dialog [value=descending]');
    await page.screenshot({ path: path.join(dir, 'sort-dialog.png') });
    await page.click('#sort-ok');
    await page.waitForSelector('#sort-dialog:not([open])');
    assert.equal(await undoCaption(), 'Undo Sort 1-146 by name, descending');
    // Cut 2-3 with Ctrl+X, paste at 20 with Ctrl+V.
    await page.click('#channel-table tbody tr:nth-child(2)');
    await page.keyboard.down('Shift');
    await page.click('#channel-table tbody tr:nth-child(3)');
    await page.keyboard.up('Shift');
    await page.keyboard.down('Control');
    await page.keyboard.press('x');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => document.querySelector('#cmd-undo').textContent === 'Undo Cut 2-3');
    await page.click('#channel-table tbody tr:nth-child(20)');
    await page.keyboard.down('Control');
    await page.keyboard.press('v');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => document.querySelector('#cmd-undo').textContent !== 'Undo Cut 2-3');
    await page.evaluate(() => { window.__saved = null; });
    await page.click('#cmd-save');
    await page.waitForFunction(() => window.__saved);
    assertSameBytes(Buffer.from(await page.evaluate(() => window.__saved)), readFileSync(file));
    // Each was one step: four undos bring back the received file.
    for (let i = 0; i < 4; i++) await page.click('#cmd-undo');
    await page.evaluate(() => { window.__saved = null; });
    await page.click('#cmd-save');
    await page.waitForFunction(() => window.__saved);
    assertSameBytes(Buffer.from(await page.evaluate(() => window.__saved)), readFileSync(expected));
  });

  await t.test('Repeaters near...: the location from the browser, a preview, Add as memtrel repeaters', async () => {
    const sample = path.join(topDir, 'tests', 'editing', 'data', 'repeaters', 'ard-vermont.json');
    const near = '44.49000,-73.18000';
    const file = path.join(dir, 'repeaters.rdf');
    cpSync(expected, file);
    const run = memtrel('repeaters', '--from', sample, '--near', near, '--within', '30', '--decode', file);
    assert.equal(run.status, 0, run.stderr);
    const [summary] = run.stdout.trimEnd().split('\n').slice(-1);

    await page.click('#cmd-repeaters');
    await page.waitForSelector('#repeaters-dialog[open]');
    assert.equal(await page.$eval('#rep-title', (title) => title.textContent), 'Repeaters Near');
    // Refused: the location stays to be typed, and the dialog says so.
    await page.browserContext().overridePermissions(url, []);
    await page.click('#rep-here');
    await page.waitForFunction(() => /type a locator/.test(document.querySelector('#rep-status').textContent));
    assert.equal(await page.$eval('#rep-location', (box) => box.value), '');
    await page.browserContext().overridePermissions(url, ['geolocation']);
    await page.setGeolocation({ latitude: 44.49, longitude: -73.18 });
    await page.click('#rep-here');
    await page.waitForFunction(() => document.querySelector('#rep-location').value !== '');
    assert.equal(await page.$eval('#rep-location', (box) => box.value), near);
    await (await page.$('#rep-file')).uploadFile(sample);
    await page.waitForSelector('#rep-table tbody tr');
    await page.click('#rep-within', { clickCount: 3 });
    await page.type('#rep-within', '30');
    await page.click('#rep-decode');
    await page.click('#rep-show');
    await page.waitForFunction((text) => document.querySelector('#rep-summary').textContent === text, {},
      summary);
    const heads = await page.$$eval('#rep-table th', (ths) => ths.map((th) => th.textContent));
    assert.deepEqual(heads, ['Add', 'Distance', 'Call', 'City', 'Output', 'Offset', 'Tone',
      'Channel or reason']);
    const ticks = await page.$$eval('#rep-table tbody tr', (trs) => trs.map((tr) =>
      tr.querySelector('input') ? tr.querySelector('input').checked : null));
    assert.ok(ticks.includes(true) && ticks.includes(null));
    await page.screenshot({ path: path.join(dir, 'repeaters-dialog.png') });
    // Unticked and ticked again: the channels are as they were.
    const first = '#rep-table tbody input';
    await page.click(first);
    await page.waitForFunction(() => /left out/.test(document.querySelector('#rep-table tbody').textContent));
    await page.click(first);
    await page.click('#rep-add');
    await page.waitForSelector('#repeaters-dialog:not([open])');
    assert.equal(await page.$eval('#cmd-undo', (b) => b.textContent), 'Undo Repeaters');
    await page.evaluate(() => { window.__saved = null; });
    await page.click('#cmd-save');
    await page.waitForFunction(() => window.__saved);
    assertSameBytes(Buffer.from(await page.evaluate(() => window.__saved)), readFileSync(file));
    await page.click('#cmd-undo');
    await page.evaluate(() => { window.__saved = null; });
    await page.click('#cmd-save');
    await page.waitForFunction(() => window.__saved);
  });

  await t.test('Escape during Get data cancels it; nothing else acts while it runs', async () => {
    const rows = () => page.$$eval('#channel-table tbody tr', (trs) => trs.map((tr) => tr.innerText));
    const before = await rows();
    // A radio the user starts a few seconds late: the receive is waiting.
    const radio = await startRadio(['send', radioFile, '--delay-ms', '4000']);
    link.device = radio.device;
    await page.click('#cmd-receive');
    await page.waitForFunction(() => document.querySelector('#transfer-dialog').open);
    // Behind the dialog every command is greyed, and the keys do nothing.
    const enabled = await page.$$eval('nav button, .list-buttons button, #model',
      (controls) => controls.filter((control) => !control.disabled).map((control) => control.id ||
        control.textContent));
    assert.deepEqual(enabled, []);
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    // Escape is Cancel, pressed twice as an impatient user would: the dialog
    // ends with the receive, never before it.
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    const ended = await page.evaluate(() => new Promise((resolve) => {
      const dialog = document.querySelector('#transfer-dialog');
      const check = () => {
        if (!dialog.open) resolve(document.querySelector('#transfer-progress').value);
        else setTimeout(check, 5);
      };
      check();
    }));
    assert.ok(ended < 100, `the receive went on to ${ended}%`);
    await radio.exited;
    await new Promise((r) => setTimeout(r, 300));
    // A cancelled receive leaves the empty document, as the window does;
    // Undo brings back the one before.
    const after = await rows();
    assert.match(after[1], /^2\s*$/);
    assert.equal(await page.$eval('#cmd-undo', (b) => b.textContent), 'Undo Get data');
    assert.equal(await page.$eval('#cmd-new', (b) => b.disabled), false);
    await page.click('#cmd-undo');
    assert.deepEqual(await rows(), before);
  });

  await t.test('beeps share one audio context; Undo and Redo keep their width', async () => {
    const wide = await browser.newPage();
    await wide.evaluateOnNewDocument(() => {
      window.__audioContexts = 0;
      const Made = window.AudioContext;
      window.AudioContext = class extends Made {
        constructor(...args) {
          super(...args);
          window.__audioContexts += 1;
        }
      };
    });
    await wide.setViewport({ width: 1280, height: 800 });
    await wide.goto(url);
    await wide.waitForSelector('body[data-ready="1"]');
    // Paste with no channel chosen beeps.
    for (let i = 0; i < 3; i++) await wide.click('#list-paste');
    await wide.waitForFunction(() => window.__audioContexts > 0);
    assert.equal(await wide.evaluate(() => window.__audioContexts), 1);
    // Two edits, one undone: both buttons name a step, in the room they had
    // when they named none, so nothing after them moves.
    const layout = () => wide.$$eval('#cmd-undo, #cmd-redo, #cmd-receive', (buttons) =>
      buttons.map((button) => {
        const box = button.getBoundingClientRect();
        return [button.id, box.left, box.top, box.width];
      }));
    const before = await layout();
    for (const k of [149, 150]) {
      await wide.click(`#channel-table tbody tr:nth-child(${k})`, { clickCount: 2 });
      await wide.waitForSelector('#form-dialog[open]');
      await wide.type('#form-body input[data-id="105"]', '146.52');
      await wide.keyboard.press('Enter');
      await wide.waitForSelector('#form-dialog:not([open])');
    }
    await wide.click('#cmd-undo');
    const captions = await wide.$$eval('#cmd-undo, #cmd-redo', (buttons) =>
      buttons.map((button) => [button.textContent, button.title]));
    assert.deepEqual(captions, [['Undo Edit Memory Channel U1', 'Undo Edit Memory Channel U1'],
      ['Redo Edit Memory Channel U2', 'Redo Edit Memory Channel U2']]);
    assert.deepEqual(await layout(), before);
    await wide.screenshot({ path: path.join(dir, 'page-1280.png') });
    await wide.close();
  });

  await t.test('a new user\'s walk: new, settings, undo, CSV both ways, merge, save, reopen, bad files, failed transfers', async () => {
    const rows = () => page.$$eval('#channel-table tbody tr', (trs) => trs.map((tr) => tr.innerText));
    const pick = (name, bytes) => page.evaluate((n, b) => { window.__nextFile = { name: n, bytes: b }; },
      name, Array.from(bytes));
    const saveNow = async () => {
      await page.evaluate(() => { window.__saved = null; });
      await page.click('#cmd-save');
      await page.waitForFunction(() => window.__saved);
      return Buffer.from(await page.evaluate(() => window.__saved));
    };
    const answer = async (value) => {
      if (await page.$('#message[open]')) await page.click(`#message button[value="${value}"]`);
    };
    const closed = () => page.waitForSelector('#form-dialog:not([open])');
    // New, after answering No to the question about the changed document.
    await page.click('#cmd-new');
    await new Promise((r) => setTimeout(r, 100));
    await answer('no');
    await page.waitForFunction(() => document.querySelector('#title').textContent.endsWith('NONAME.RDF'));
    assert.ok((await rows()).slice(1).every((row) => /^\S+\s*$/.test(row)));
    // A setting is a step of its own, undone and redone.
    const power = '#panel select[data-setting="transmit-power"]';
    const first = await page.$eval(power, (select) => select.selectedIndex);
    await page.select(power, await page.$eval(power, (select, was) => select.options[was === 0 ? 1 : 0].value,
      first));
    assert.equal(await page.$eval('#cmd-undo', (b) => b.textContent), 'Undo Settings');
    await page.click('#cmd-undo');
    assert.equal(await page.$eval(power, (select) => select.selectedIndex), first);
    await page.click('#cmd-redo');
    assert.notEqual(await page.$eval(power, (select) => select.selectedIndex), first);
    // Import the channels memtrel exported, through the merge form.
    const csv = path.join(dir, 'radio.csv');
    assert.equal(memtrel('export', radioFile, csv).status, 0);
    await pick('radio.csv', readFileSync(csv));
    await page.click('#cmd-import');
    await page.waitForSelector('#form-dialog[open]');
    await page.click('#form-body button[type=submit]');
    await closed();
    assert.match((await rows()).join('\n'), /146\.940/);
    // Merge a radio data file memtrel wrote.
    const other = path.join(dir, 'other.rdf');
    for (const args of [['new', other], ['edit', other, '1', '--rx', '147.0', '--name', 'club']]) {
      assert.equal(memtrel(...args).status, 0);
    }
    await pick('other.rdf', readFileSync(other));
    await page.click('#cmd-merge');
    await page.waitForSelector('#form-dialog[open]');
    await page.click('#form-body button[type=submit]');
    await closed();
    assert.match((await rows()).join('\n'), /147\.000/);
    // Save, and the CSV export is what memtrel exports of the saved file.
    const saved = await saveNow();
    const savedFile = path.join(dir, 'walk.rdf');
    writeFileSync(savedFile, saved);
    assert.equal(memtrel('info', savedFile).status, 0);
    await page.evaluate(() => { window.__saved = null; });
    await page.click('#cmd-export');
    await page.waitForFunction(() => window.__saved);
    const exported = Buffer.from(await page.evaluate(() => window.__saved)).toString('utf8');
    const expectedCsv = path.join(dir, 'walk.csv');
    assert.equal(memtrel('export', savedFile, expectedCsv).status, 0);
    assert.equal(exported, readFileSync(expectedCsv, 'utf8'));
    // Reopen the saved file: the same list.
    const before = await rows();
    await page.click('#cmd-new');
    await pick('walk.rdf', saved);
    await page.click('#cmd-open');
    await page.waitForFunction(() => document.querySelector('#title').textContent.endsWith('walk.rdf'));
    assert.deepEqual(await rows(), before);
    // A file that is no radio data file is refused with a message.
    await forgetMessages();
    await pick('junk.rdf', Buffer.from('not a radio file'));
    await page.click('#cmd-open');
    await waitForMessage();
    assert.equal((await messages()).length, 1);
    assert.deepEqual(await rows(), before);
    // Receives that fail: a wrong checksum, a radio that stops half way; the
    // offer to try again is declined.
    await page.evaluate(() => { window.__declineQuestions = true; });
    const failures = [];
    for (const fault of [['--bad-checksum'], ['--truncate', '900']]) {
      await forgetMessages();
      const radio = await startRadio(['send', radioFile, '--fast', ...fault]);
      link.device = radio.device;
      await page.click('#cmd-receive');
      // The list taken back is changed (its file is the received one): the
      // question before it is replaced is answered No.
      await new Promise((r) => setTimeout(r, 100));
      await answer('no');
      await page.waitForFunction(() => document.querySelector('#transfer-dialog').open);
      await transferEnded();
      await radio.exited;
      const said = await messages();
      failures.push(...said);
      assert.ok(said.length >= 1, `${fault}: no message`);
      assert.equal(await page.$eval('#cmd-undo', (b) => b.textContent), 'Undo Get data');
      await page.click('#cmd-undo');
      assert.deepEqual(await rows(), before);
    }
    await page.evaluate(() => { window.__declineQuestions = false; });
    console.log(`the failed receives said: ${JSON.stringify(failures)}`);
    assert.deepEqual(browserBoxes, []);
    for (const width of [1280, 400]) {
      await page.setViewport({ width, height: 800 });
      await page.screenshot({ path: path.join(dir, `walk-${width}.png`), fullPage: width === 400 });
    }
    await page.setViewport({ width: 1180, height: 760 });
  });

  await t.test('a browser without Web Serial says so and still edits', async () => {
    const plain = await browser.newPage();
    await plain.evaluateOnNewDocument(() => { delete Navigator.prototype.serial; });
    await plain.goto(url);
    await plain.waitForSelector('body[data-ready="1"]');
    assert.equal(await plain.$eval('#no-serial', (notice) => notice.hidden), false);
    for (const id of ['#cmd-receive', '#cmd-send']) {
      assert.equal(await plain.$eval(id, (button) => button.disabled), true, id);
    }
    await plain.click('#channel-table tbody tr:nth-child(2)', { clickCount: 2 });
    await plain.waitForSelector('#form-dialog[open]');
    await plain.type('#form-body input[data-id="105"]', '146.52');
    await plain.keyboard.press('Enter');
    await plain.waitForSelector('#form-dialog:not([open])');
    assert.match(await plain.$eval('#channel-table tbody tr:nth-child(2)', (tr) => tr.innerText),
      /146\.520/);
    assert.equal(await plain.$eval('#changed-mark', (mark) => mark.hidden), false);
    await plain.close();
  });

  await t.test('a page whose module cannot be loaded says so', async () => {
    const broken = await browser.createBrowserContext();
    const lost = await broken.newPage();
    await lost.setRequestInterception(true);
    lost.on('request', (request) => {
      if (request.url().endsWith('.wasm')) request.abort(); else request.continue();
    });
    await lost.goto(url);
    await lost.waitForFunction(() => document.querySelector('#loading').textContent
      .startsWith('Memtrel cannot start'), { timeout: 10000 });
    assert.equal(await lost.$eval('body', (body) => body.dataset.ready), undefined);
    await broken.close();
  });

  await t.test('a page whose script cannot be loaded says so', async () => {
    const broken = await browser.createBrowserContext();
    const lost = await broken.newPage();
    await lost.setRequestInterception(true);
    lost.on('request', (request) => {
      if (request.url().endsWith('/memtrel.js')) request.abort(); else request.continue();
    });
    await lost.goto(url);
    await lost.waitForFunction(() => document.querySelector('#loading').textContent
      .startsWith('Memtrel cannot start: its script (memtrel.js) could not be loaded'),
    { timeout: 10000 });
    await broken.close();
  });

  await t.test('blocked site storage: the page runs without it and says so', async () => {
    const closed = await browser.createBrowserContext();
    const blocked = await closed.newPage();
    const pageErrors = [];
    blocked.on('pageerror', (error) => pageErrors.push(error.message));
    // What a browser set to block the site's data does: every use throws.
    await blocked.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException('Access is denied for this document.', 'SecurityError'); };
      Object.defineProperty(window, 'localStorage', { get: refuse, configurable: true });
      Object.defineProperty(navigator, 'serviceWorker', { get: refuse, configurable: true });
    });
    await blocked.goto(`${url}?model=41`);
    await blocked.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
    assert.equal(await blocked.$eval('#no-storage', (notice) => notice.hidden), false);
    assert.match(await blocked.$eval('#title', (title) => title.textContent), /^FT-41/);
    await blocked.click('#channel-table tbody tr:nth-child(2)', { clickCount: 2 });
    await blocked.waitForSelector('#form-dialog[open]');
    await blocked.keyboard.press('Escape');
    await blocked.waitForSelector('#form-dialog:not([open])');
    assert.deepEqual(pageErrors, []);
    await closed.close();
  });

  await t.test('a first visit downloads each file once', async () => {
    const fresh = await browser.createBrowserContext();
    const visit = await fresh.newPage();
    site.requests = [];
    await visit.goto(url);
    await visit.waitForSelector('body[data-ready="1"]');
    // The worker has stored every file: the page opens offline.
    await visit.evaluate(() => navigator.serviceWorker.ready);
    const count = {};
    for (const name of site.requests) {
      const file = name === '/' ? '/index.html' : name;
      count[file] = (count[file] || 0) + 1;
    }
    site.requests = null;
    for (const file of ['/index.html', '/memtrel.js', '/memtrel.wasm', '/style.css', '/sw.js']) {
      assert.equal(count[file], 1, `${file} in ${JSON.stringify(count)}`);
    }
    // The browser itself may fetch the icon (for its tab) and the manifest
    // outside the page's cache; the worker then fetches them once more.
    for (const file of ['/icon.svg', '/manifest.webmanifest']) {
      assert.ok((count[file] || 0) <= 2, `${file} in ${JSON.stringify(count)}`);
    }
    await visit.setOfflineMode(true);
    await visit.reload();
    await visit.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
    await fresh.close();
  });

  await t.test('after the first visit the page opens without a network', async () => {
    // The worker stored every file of the page when it was installed.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
    const lines = await page.$$eval('#channel-table tbody tr', (trs) => trs.length);
    assert.equal(lines, 150);
    await page.setOfflineMode(false);
  });

  await t.test('a new build on the host replaces the stored one whole', async () => {
    const stores = () => page.evaluate(async () => (await caches.keys())
      .filter((name) => name.startsWith('memtrel-page')));
    const [first] = await stores();
    // The next build: another worker version, and a page that says so.
    const next = path.join(dir, 'next-build');
    cpSync(webDir, next, { recursive: true });
    const index = path.join(next, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8')
      .replace('<title>', '<meta name="memtrel-build" content="next">\n<title>'));
    const worker = path.join(next, 'sw.js');
    writeFileSync(worker, readFileSync(worker, 'utf8')
      .replace(/const kBuild = '[^']*'/, "const kBuild = 'next'"));
    site.folder = next;
    const build = () => page.$eval('meta[name="memtrel-build"]', (meta) => meta.content)
      .catch(() => 'first');
    // This visit still shows the stored build; its worker finds the new one.
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    assert.equal(await build(), 'first');
    for (let i = 0; i < 200 && (await stores()).join() !== 'memtrel-page-next'; i++) {
      await new Promise((r) => setTimeout(r, 25));
    }
    assert.deepEqual(await stores(), ['memtrel-page-next'], `was ${first}`);
    // The visit after shows the new build, with the network and without.
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]');
    assert.equal(await build(), 'next');
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('body[data-ready="1"]', { timeout: 10000 });
    assert.equal(await build(), 'next');
    await page.setOfflineMode(false);
  });

  assert.deepEqual(errors, []);
});
