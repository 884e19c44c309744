// SPDX-License-Identifier: GPL-3.0-or-later
// Receive and send of the WebAssembly core against the simulated radio on a
// pseudo-terminal: the bytes and the messages must be the desktop's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { assertSameBytes, memtrel, newCore, scratchDir } from './helpers.mjs';
import { runTransfer, startRadio } from './pty_bridge.mjs';

const kImage = [1980, 1980 + 2032];
const Answer = { cancel: 1, retry: 4 };

// A radio's file: a few channels and settings, made by the desktop program.
function radioFile(dir) {
  const file = path.join(dir, 'radio.rdf');
  for (const args of [['new', file], ['edit', file, '2', '--rx', '146.94', '--offset', 'minus',
    '--tone', '100', '--encode', 'on', '--name', 'rep'], ['edit', file, '7', '--rx', '145.5'],
  ['set', file, 'tx-message', '1', 'hi'], ['set', file, 'setting', 'tune-step', '25']]) {
    const result = memtrel(...args);
    assert.equal(result.status, 0, result.stderr);
  }
  return file;
}

// memtrel receive against a radio sending with args: its file's bytes or its
// failure text.
async function desktopReceive(dir, args) {
  const radio = await startRadio(['send', ...args]);
  const out = path.join(dir, `desktop-${Date.now()}.rdf`);
  const result = memtrel('receive', '--port', radio.device, out);
  await radio.exited;
  return result.status === 0 ? { bytes: readFileSync(out) } : { stderr: result.stderr };
}

async function webReceive(args, answers = [Answer.cancel]) {
  const radio = await startRadio(['send', ...args]);
  const { core, messages } = await newCore(11, answers);
  const state = await runTransfer(core, radio.device, () => core.startReceive());
  await radio.exited;
  return { core, messages, state };
}

test('receive from the radio', async (t) => {
  const dir = scratchDir();
  const file = radioFile(dir);

  await t.test('the image arrives and saves as memtrel receive saves it', async () => {
    const { core, state } = await webReceive([file, '--fast']);
    assert.equal(state.outcome, 'done', state.message);
    assert.equal(state.percent, 100);
    assert.equal(core.changed(), true);
    const saved = core.save();
    assertSameBytes(saved.subarray(...kImage), readFileSync(file).subarray(...kImage));
    const desktop = await desktopReceive(dir, [file, '--fast']);
    assert.ok(desktop.bytes, desktop.stderr);
    assertSameBytes(saved, desktop.bytes);
    // The whole receive is one step; Undo gives back the document it
    // replaced, unchanged, and Redo the received one.
    assert.equal(core.undoName(), 'Get data');
    assert.ok(core.undo());
    assert.equal(core.changed(), false);
    assertSameBytes(core.save(), (await newCore(11)).core.save());
    assert.ok(core.redo());
    assertSameBytes(core.save(), saved);
    assert.equal(core.changed(), true);
  });

  await t.test('paced as at 9600 baud, with a pause in the middle', async () => {
    const { core, state } = await webReceive([file, '--pause-ms', '300', '--pause-at', '1000']);
    assert.equal(state.outcome, 'done', state.message);
    assertSameBytes(core.save().subarray(...kImage), readFileSync(file).subarray(...kImage));
  });

  // Faults of the radio: the same words as the desktop, the document left
  // as it was (a new one) and never reported as done.
  const faults = [
    { name: 'a bad checksum', args: ['--bad-checksum'], text: 'Receive Checksum Failed', retry: true },
    { name: 'the radio falls silent', args: ['--truncate', '1000'], text: 'Receive Timeout', retry: true },
  ];
  for (const fault of faults) {
    await t.test(fault.name, async () => {
      const { core, messages, state } = await webReceive([file, '--fast', ...fault.args]);
      assert.equal(state.outcome, 'failed');
      assert.equal(state.message, fault.text);
      // Offered for a retry under "Communications Error"; declined, nothing
      // more is shown.
      assert.deepEqual(messages.map((m) => [m.text, m.caption, m.buttons]),
        [[fault.text, 'Communications Error', 4]]);
      assert.equal(core.changed(), false);
      // A blank document replaced by a blank one is no step.
      assert.equal(core.undoName(), '');
      const desktop = await desktopReceive(dir, [file, '--fast', ...fault.args]);
      assert.match(desktop.stderr, new RegExp(`Communications Error: ${fault.text}`));
    });
  }

  await t.test('Retry arms the port again and waits for the radio', async () => {
    const radio = await startRadio(['send', file, '--fast', '--bad-checksum']);
    const { core, messages } = await newCore(11, [Answer.retry]);
    // Once Retry was chosen the user gives up waiting for the radio's second
    // start.
    const watch = setInterval(() => {
      if (messages.length === 0) return;
      clearInterval(watch);
      setTimeout(() => core.cancel(), 300);
    }, 20);
    const state = await runTransfer(core, radio.device, () => core.startReceive());
    clearInterval(watch);
    radio.child.kill();
    assert.equal(messages.length, 1);
    assert.equal(messages[0].text, 'Receive Checksum Failed');
    assert.equal(state.outcome, 'cancelled');
    assert.equal(state.done, 0);
  });

  await t.test('the cable pulled out mid-transfer', async () => {
    const { core, messages, state } = await webReceive([file, '--vanish-at', '500']);
    assert.equal(state.outcome, 'failed');
    assert.equal(state.deviceLost, true);
    assert.equal(messages.length, 1);
    assert.match(messages[0].text, /^The communications port went away/);
    assert.equal(messages[0].caption, 'Error');
    assert.equal(core.changed(), false);
  });

  await t.test('Cancel ends it as cancelled, without a message', async () => {
    const radio = await startRadio(['send', file, '--delay-ms', '2000', '--timeout-ms', '3000']);
    const { core, messages } = await newCore(11);
    setTimeout(() => core.cancel(), 300);
    const state = await runTransfer(core, radio.device, () => core.startReceive());
    radio.child.kill();
    assert.equal(state.outcome, 'cancelled');
    assert.deepEqual(messages, []);
  });
});

test('send to the radio', async (t) => {
  const dir = scratchDir();
  const file = radioFile(dir);
  const template = path.join(dir, 'template.rdf');
  copyFileSync(file, template);
  assert.equal(memtrel('set', template, 'setting', 'tune-step', '5').status, 0);
  assert.equal(memtrel('set', template, 'paging-option', 'one-touch-paging', 'on').status, 0);

  // What the radio got from memtrel send and from the page must be the same.
  for (const withTemplate of [false, true]) {
    await t.test(withTemplate ? 'with a template file' : 'without a template', async () => {
      const desktopOut = path.join(dir, `desktop-${withTemplate}.rdf`);
      const desktopRadio = await startRadio(['receive', desktopOut]);
      const cli = memtrel('send', '--port', desktopRadio.device, file,
        ...(withTemplate ? ['--template', template] : []));
      assert.equal(cli.status, 0, cli.stderr);
      assert.equal((await desktopRadio.exited).code, 0);

      const webOut = path.join(dir, `web-${withTemplate}.rdf`);
      const radio = await startRadio(['receive', webOut]);
      const { core, messages } = await newCore(11);
      assert.ok(core.open('radio.rdf', readFileSync(file)));
      // Ticks come faster than 60 ms: a pseudo-terminal has no baud pacing,
      // and the order of blocks is all the radio sees.
      const state = await runTransfer(core, radio.device, () => core.startSend(
        withTemplate, withTemplate ? 'template.rdf' : '',
        withTemplate ? readFileSync(template) : new Uint8Array()), 5);
      assert.equal(state.outcome, 'done', JSON.stringify(messages));
      const exit = await radio.exited;
      assert.equal(exit.code, 0, exit.stderr);
      assertSameBytes(readFileSync(webOut), readFileSync(desktopOut));
      // Template bits go into the copy sent; the document stays as it was.
      assertSameBytes(core.save(), readFileSync(file));
    });
  }

  await t.test('a template chosen but none given, or not a radio data file', async () => {
    const { core, messages } = await newCore(11);
    assert.equal(core.startSend(true, '', new Uint8Array()), false);
    assert.match(messages[0].text, /^No template file specified\./);
    assert.equal(core.startSend(true, 'notes.txt', Buffer.from('hello')), false);
    assert.equal(messages[1].text, 'Not a radio data file:\nnotes.txt');
    assert.deepEqual(core.serialTakeWritten(), new Uint8Array());
  });

  await t.test('the cable pulled out mid-send', async () => {
    const radio = await startRadio(['receive', path.join(dir, 'lost.rdf'), '--vanish-at', '500']);
    const { core, messages } = await newCore(11);
    const state = await runTransfer(core, radio.device, () => core.startSend(false, '', ''), 5);
    await radio.exited;
    assert.equal(state.outcome, 'failed');
    assert.equal(state.deviceLost, true);
    assert.match(messages[0].text, /^The communications port went away/);
    assert.match(messages[0].text, /did not get the whole image/);
  });
});

// Web Serial reports framing, parity, overrun and break errors by failing a
// read; the page hands each one to the core as a line error. A pseudo-
// terminal has none, so the radio's bytes here are what the core itself sends.
test('line errors while the radio starts up', async (t) => {
  const dir = scratchDir();
  const file = radioFile(dir);
  const { core: sender } = await newCore(11);
  assert.ok(sender.open('radio.rdf', readFileSync(file)));
  assert.ok(sender.startSend(false, '', ''));
  const wire = [];
  while (sender.transferState().active) {
    sender.tick();
    wire.push(...sender.serialTakeWritten());
  }
  assert.equal(wire.length, 2033);

  await t.test('noise with a line error is dropped and the image arrives', async () => {
    const { core, messages } = await newCore(11);
    assert.ok(core.startReceive());
    // Each noise byte is read on a tick, then its read fails.
    for (let i = 0; i < 9; i++) {
      core.serialReceive(new Uint8Array([0x55]));
      core.tick();
      core.serialLineError();
    }
    core.serialReceive(new Uint8Array(wire));
    core.tick();
    assert.equal(core.transferState().outcome, 'done', JSON.stringify(messages));
    assertSameBytes(core.save().subarray(...kImage), readFileSync(file).subarray(...kImage));
  });

  await t.test('the tenth is "Bad Receive Data", offered for a retry', async () => {
    const { core, messages } = await newCore(11);
    assert.ok(core.startReceive());
    for (let i = 0; i < 10; i++) core.serialLineError();
    assert.equal(core.transferState().outcome, 'failed');
    assert.deepEqual(messages.map((m) => [m.text, m.caption]),
      [['Bad Receive Data', 'Communications Error']]);
  });
});
