// SPDX-License-Identifier: GPL-3.0-or-later
// The page as a screen reader and the keyboard alone meet it, in headless
// Chromium: axe-core's WCAG 2.1 A and AA rules on the page and on each of
// its dialogs (the forms, a question, the transfer), in light and dark; the
// channel rows in words; and a round trip with nothing but keys (New, edit a
// channel, Undo, Save) that never leaves the keyboard on the page's body.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { memtrel, scratchDir, webDir } from './helpers.mjs';
import { kChromium, serve, standIns } from './page_helpers.mjs';

const kAxe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const kRules = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

test('screen readers and the keyboard alone', async (t) => {
  if (!existsSync(kChromium)) {
    t.skip(`no Chromium at ${kChromium}`);
    return;
  }
  const { default: puppeteer } = await import('puppeteer-core');
  const dir = scratchDir();
  const server = await serve({ folder: webDir });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
      `--user-data-dir=${mkdtempSync(path.join(tmpdir(), 'memtrel-chromium-'))}`],
  });
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const errors = [];
  const browserBoxes = [];
  // The page as a visitor arriving finds it (a page before is closed).
  let page = null;
  const openPage = async () => {
    if (page) await page.close({ runBeforeUnload: false });
    page = await browser.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('dialog', (dialog) => {
      browserBoxes.push(dialog.message());
      dialog.dismiss();
    });
    await page.setViewport({ width: 1180, height: 760 });
    await page.evaluateOnNewDocument(standIns);
    await page.goto(url);
    await page.waitForSelector('body[data-ready="1"]');
    await page.addScriptTag({ path: kAxe });
  };
  await openPage();

  // axe's findings on what shows now (a modal dialog, when one is open):
  // each rule broken, with the elements that break it.
  const violations = () => page.evaluate(async (tags) => {
    const found = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return found.violations.map((rule) => `${rule.id}: ${rule.nodes.map((node) =>
      node.target.join(' ')).join(', ')}`);
  }, kRules);
  const focused = () => page.evaluate(() => {
    const element = document.activeElement;
    return element ? element.id || element.dataset.id || element.tagName : null;
  });
  const formClosed = () => page.waitForSelector('#form-dialog:not([open])');
  const pressCancel = async () => {
    await page.keyboard.press('Escape');
    await formClosed();
  };

  await t.test('the page breaks no WCAG 2.1 A or AA rule, light or dark', async () => {
    assert.deepEqual(await violations(), []);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    assert.deepEqual(await violations(), []);
    await page.click('#channel-table tbody tr:nth-child(2)');
    await page.keyboard.press('ArrowDown');
    await page.screenshot({ path: path.join(dir, 'dark.png') });
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });

  await t.test('the channel list is a grid whose rows say their channel in words', async () => {
    assert.equal(await page.$eval('#channel-table', (table) => table.getAttribute('role')), 'grid');
    const row = (k) => page.$eval(`#channel-table tbody tr:nth-child(${k})`, (tr) =>
      [tr.getAttribute('aria-label'), tr.getAttribute('aria-selected')]);
    assert.deepEqual(await row(3), ['Channel 3: empty', 'true']);
    assert.deepEqual(await row(2), ['Channel 2: empty', 'false']);
    assert.equal(await page.$eval('#channel-table', (table) =>
      table.getAttribute('aria-activedescendant')), 'channel-3');
    // On a page just loaded, the skip link is the first Tab stop and takes
    // the keyboard to the list.
    await openPage();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.className), 'skip');
    await page.keyboard.press('Enter');
    assert.equal(await focused(), 'channel-table');
    await page.keyboard.press('Home');
    assert.equal(await page.$eval('#channel-table tbody tr:nth-child(1)', (tr) =>
      tr.getAttribute('aria-selected')), 'true');
  });

  // Every form the page draws, opened from its button; each must open on a
  // field, hold the keyboard, name every control and give the keyboard back
  // where it was.
  for (const [form, open] of [
    ['DlgEditMemory', '#list-edit'],
    ['DlgEditVfo', '[data-form="DlgEditVfo"][data-argument="-1"]'],
    ['DlgPageCodes', '[data-form="DlgPageCodes"]'],
    ['DlgTxMsg', '[data-form="DlgTxMsg"]'],
    ['DlgAutoDial', '[data-form="DlgAutoDial"]'],
    ['DlgPageOptions', '[data-form="DlgPageOptions"]'],
  ]) {
    await t.test(`the ${form} form`, async () => {
      await page.focus(open);
      await page.keyboard.press('Enter');
      await page.waitForSelector('#form-dialog[open]');
      assert.deepEqual(await violations(), [], form);
      assert.ok(await page.evaluate(() => document.querySelector('#form-title').textContent.length > 0));
      assert.ok(await page.evaluate(() => document.activeElement.closest('#form-dialog') !== null),
        `${form}: the keyboard is not in the form`);
      // A text field it opens on has its whole text selected: typing replaces it.
      assert.ok(await page.evaluate(() => {
        const field = document.activeElement;
        return field.tagName !== 'INPUT' || field.type !== 'text' ||
          (field.selectionStart === 0 && field.selectionEnd === field.value.length);
      }), `${form}: the first field's text is not selected`);
      // Every radio button shares its group's name: one Tab stop a group.
      assert.equal(await page.$$eval('#form-body input[type=radio]', (radios) =>
        radios.filter((radio) => !radio.name).length), 0);
      await pressCancel();
      assert.equal(await page.evaluate((selector) => document.activeElement ===
        document.querySelector(selector), open), true, `${form}: focus not given back`);
    });
  }

  await t.test('the row forms name each field after its column and row', async () => {
    const names = async (form) => {
      await page.click(`[data-form="${form}"]`);
      await page.waitForSelector('#form-dialog[open]');
      const found = await page.$$eval('#form-body table.rows input', (inputs) =>
        inputs.map((input) => input.getAttribute('aria-label')));
      await pressCancel();
      return found;
    };
    const codes = await names('DlgPageCodes');
    assert.ok(codes.includes('Page Code 3') && codes.includes('Decode 3'), codes.join());
    const dial = await names('DlgAutoDial');
    assert.ok(dial.includes('Name 2') && dial.includes('Number 2'), dial.join());
    assert.ok((await names('DlgTxMsg')).includes('Message 10'));
  });

  await t.test('the merge form, a question and the transfer dialog', async () => {
    const other = path.join(dir, 'other.rdf');
    assert.equal(memtrel('new', other).status, 0);
    const bytes = Array.from(readFileSync(other));
    await page.evaluate((b) => { window.__nextFile = { name: 'other.rdf', bytes: b }; }, bytes);
    await page.click('#cmd-merge');
    await page.waitForSelector('#form-dialog[open]');
    assert.deepEqual(await violations(), [], 'DlgMergeMem');
    await pressCancel();
    // A change, then New: the question has the core's three buttons.
    await page.click('#channel-table tbody tr:nth-child(2)', { clickCount: 2 });
    await page.waitForSelector('#form-dialog[open]');
    await page.type('#form-body input[data-id="105"]', '146.52');
    await page.keyboard.press('Enter');
    await formClosed();
    await page.focus('#cmd-new');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#message[open]');
    assert.deepEqual(await violations(), [], 'the question');
    assert.deepEqual(await page.$$eval('#message-buttons button', (buttons) =>
      buttons.map((button) => button.textContent)), ['Yes', 'No', 'Cancel']);
    assert.equal(await page.evaluate(() => document.activeElement.value), 'yes');
    await page.screenshot({ path: path.join(dir, 'question.png') });
    await page.keyboard.press('Escape');
    await page.waitForSelector('#message:not([open])');
    assert.equal(await focused(), 'cmd-new');
    await page.click('#cmd-send');
    await page.waitForSelector('#transfer-dialog[open]');
    assert.deepEqual(await violations(), [], 'the transfer dialog');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#transfer-dialog:not([open])');
    assert.equal(await focused(), 'cmd-send');
  });

  await t.test('Insert Blank asks Yes or No in the page: No leaves the list, Yes inserts', async () => {
    const label = (k) => page.$eval(`#channel-table tbody tr:nth-child(${k})`,
      (tr) => tr.getAttribute('aria-label'));
    // The last ordinary channel in use: inserting would push it off the list.
    const last = await page.$$eval('#channel-table tbody tr', (trs) =>
      trs.filter((tr) => /^\d+$/.test(tr.cells[0].textContent.trim())).length);
    await page.click(`#channel-table tbody tr:nth-child(${last})`, { clickCount: 2 });
    await page.waitForSelector('#form-dialog[open]');
    await page.type('#form-body input[data-id="105"]', '147.0');
    await page.keyboard.press('Enter');
    await formClosed();
    await page.click('#channel-table tbody tr:nth-child(2)');
    const before = await label(2);
    for (const answer of ['no', 'yes']) {
      await page.click('#list-insert');
      await page.waitForSelector('#message[open]');
      assert.match(await page.$eval('#message-text', (p) => p.textContent),
        new RegExp(`^Memory channel ${last} is active and will be deleted\nProceed\\?$`));
      assert.deepEqual(await page.$$eval('#message-buttons button', (buttons) =>
        buttons.map((button) => button.textContent)), ['Yes', 'No']);
      await page.click(`#message button[value="${answer}"]`);
      await page.waitForSelector('#message:not([open])');
      if (answer === 'no') assert.equal(await label(2), before);
    }
    assert.equal(await label(2), 'Channel 2: empty');
    assert.equal(await label(3), before.replace('Channel 2:', 'Channel 3:'));
    assert.equal(await label(last), `Channel ${last}: empty`);
  });

  await t.test('keyboard alone: New, edit a channel, Undo, Save', async () => {
    // Tab (Shift+Tab with back) to a control, as far round as the page goes.
    const tabTo = async (want, back = false) => {
      if (back) await page.keyboard.down('Shift');
      for (let i = 0; i < 80 && (await focused()) !== want; i++) await page.keyboard.press('Tab');
      if (back) await page.keyboard.up('Shift');
      assert.equal(await focused(), want);
    };
    // A user arriving: the skip link, then New.
    await openPage();
    await page.keyboard.press('Tab');
    await tabTo('cmd-new');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#title').textContent.endsWith('NONAME.RDF'));
    assert.equal(await focused(), 'cmd-new');
    // Back to the skip link, then the list: channel 2, Enter edits it.
    await page.keyboard.down('Shift');
    for (let i = 0; i < 5 && await page.evaluate(() => document.activeElement.className) !== 'skip'; i++) {
      await page.keyboard.press('Tab');
    }
    await page.keyboard.up('Shift');
    await page.keyboard.press('Enter');
    assert.equal(await focused(), 'channel-table');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#form-dialog[open]');
    // The editor opens on a field with its text selected.
    assert.ok(await page.evaluate(() => {
      const field = document.activeElement;
      return field.tagName !== 'INPUT' || field.type !== 'text' ||
        (field.selectionStart === 0 && field.selectionEnd === field.value.length);
    }));
    await tabTo('105');
    await page.keyboard.type('146.52');
    await page.keyboard.press('Enter');
    await formClosed();
    assert.equal(await focused(), 'channel-table');
    assert.match(await page.$eval('#channel-table tbody tr:nth-child(2)', (tr) =>
      tr.getAttribute('aria-label')), /^Channel 2: 146\.520 MHz/);
    assert.match(await page.$eval('#status', (status) => status.textContent), /Changed/);
    // Ctrl+Z: the edit undone, the keyboard still on the list.
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    assert.equal(await page.$eval('#channel-table tbody tr:nth-child(2)', (tr) =>
      tr.getAttribute('aria-label')), 'Channel 2: empty');
    assert.equal(await focused(), 'channel-table');
    // Redo it, and Save from the keyboard.
    await page.keyboard.down('Control');
    await page.keyboard.press('y');
    await page.keyboard.up('Control');
    await page.evaluate(() => { window.__saved = null; });
    await tabTo('cmd-save', true);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.__saved);
    assert.equal(await page.$eval('#changed-mark', (mark) => mark.hidden), true);
    await page.screenshot({ path: path.join(dir, 'focus-ring.png') });
    // At twice the size the page still fits the width, nothing cut off.
    await page.setViewport({ width: 590, height: 380, deviceScaleFactor: 2 });
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <=
      document.documentElement.clientWidth), true);
    await page.screenshot({ path: path.join(dir, 'zoom-200.png'), fullPage: true });
    console.log(`the pictures: ${dir}`);
  });

  assert.deepEqual(browserBoxes, []);
  assert.deepEqual(errors, []);
});
