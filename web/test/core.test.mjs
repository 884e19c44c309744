// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly core against the desktop program: for each worked case the
// same file goes through memtrel and through the module as the page drives
// it, and both must give the same bytes (and the same messages).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { assertSameBytes, fillForm, memtrel, newCore, scratchDir } from './helpers.mjs';

const Ok = 1;
const Cancel = 2;
const Answer = { ok: 0, cancel: 1, yes: 2, no: 3 };
// memtrel set's keys that go after "paging-option" and "setting".
const kPagingOptions = ['one-touch-paging', 'page-alert'];
const kSettings = ['tune-step', 'repeater-offset', 'beeper-tone', 'comment'];

// A file with a few programmed channels, made by the desktop program.
function baseFile(dir, model = 'ft11') {
  const file = path.join(dir, 'base.rdf');
  const run = (...args) => {
    const result = memtrel(...args, '--model', model);
    assert.equal(result.status, 0, result.stderr);
  };
  run('new', file);
  if (model === 'ft11') {
    run('edit', file, '2', '--rx', '146.94', '--offset', 'minus', '--tone', '100',
      '--encode', 'on', '--name', 'rep', '--comment', 'club repeater');
    run('edit', file, '3', '--rx', '145.5', '--comment', 'simplex call');
    run('edit', file, '4', '--rx', '147.3', '--offset', 'plus', '--skip', 'on');
  } else {
    run('edit', file, '2', '--rx', '446.0', '--comment', 'uhf simplex');
    run('edit', file, '3', '--rx', '443.1', '--offset', 'plus', '--name', 'uhf');
  }
  return file;
}

function toneIndex(core, hz) {
  const tone = core.controls().find((control) => control.id === 111);
  const index = tone.items.indexOf(hz);
  assert.notEqual(index, -1, `tone ${hz}`);
  return index;
}

async function openCore(file, model = 11, answers = []) {
  const opened = await newCore(model, answers);
  assert.ok(opened.core.open(path.basename(file), readFileSync(file)),
    JSON.stringify(opened.messages));
  return opened;
}

// Each case: what memtrel does to a copy of the base file, and what the user
// does on the page to the same file. Both results must be byte for byte the
// same.
const editCases = [
  {
    name: 'editor: a new channel with offset, tone, name and comment',
    cli: [['edit', '5', '--rx', '146.52', '--offset', 'minus', '--tone', '88.5',
      '--encode', 'on', '--name', 'abc', '--comment', 'hi there']],
    page: (core) => {
      assert.ok(core.openForm('DlgEditMemory', 5));
      assert.equal(fillForm(core, [
        ['text', 105, '146.52'], ['leave', 105], ['check', 108, true],
        ['select', 111, toneIndex(core, '88.5')], ['check', 113, true],
        ['text', 103, 'abc'], ['text', 123, 'hi there'], ['click', Ok]]), 1);
    },
  },
  {
    // The radio's operating record follows the VFO it shows, as memtrel's
    // edit and the desktop's editor keep it.
    name: 'VFO A, VFO B and the call channel on the VFO form',
    cli: [['edit', 'vfo-a', '--rx', '146.52', '--tone', '100', '--encode', 'on'],
      ['edit', 'vfo-b', '--rx', '147.0', '--offset', 'plus'], ['edit', 'call', '--rx', '145.5']],
    page: (core) => {
      assert.ok(core.openForm('DlgEditVfo', -1));
      assert.equal(core.controls().some((control) => control.id === 103), false);
      assert.equal(fillForm(core, [['text', 105, '146.52'], ['leave', 105],
        ['select', 111, toneIndex(core, '100.0')], ['check', 113, true], ['click', Ok]]), 1);
      assert.equal(core.undoName(), 'Edit VFO A');
      core.openForm('DlgEditVfo', -2);
      fillForm(core, [['text', 105, '147.0'], ['leave', 105], ['check', 109, true], ['click', Ok]]);
      core.openForm('DlgEditVfo', 0);
      fillForm(core, [['text', 105, '145.5'], ['leave', 105], ['click', Ok]]);
      assert.equal(core.undoName(), 'Edit Call Channel');
      // The channel form is for channels, the VFO form for the VFOs.
      assert.equal(core.openForm('DlgEditMemory', -1), false);
      assert.equal(core.openForm('DlgEditVfo', 5), false);
    },
  },
  {
    name: 'editor: a comma is the decimal point',
    cli: [['edit', '5', '--rx', '146,52'], ['edit', 'vfo-b', '--rx', '147,3']],
    page: (core) => {
      core.openForm('DlgEditMemory', 5);
      assert.equal(fillForm(core, [['text', 105, '146,52'], ['leave', 105], ['click', Ok]]), 1);
      core.openForm('DlgEditVfo', -2);
      assert.equal(fillForm(core, [['text', 105, '147,3'], ['leave', 105], ['click', Ok]]), 1);
    },
  },
  {
    name: 'editor: an empty receive frequency clears the channel',
    cli: [['edit', '3', '--clear']],
    page: (core) => {
      core.openForm('DlgEditMemory', 3);
      fillForm(core, [['text', 105, ''], ['click', Ok]]);
    },
  },
  {
    name: 'panel: a comment keeps every Windows-1252 letter typed',
    cli: [['set', 'comment', 'Café ±5 ½']],
    page: (core) => {
      assert.equal(core.setPanelValue('comment', 'Café ±5 ½'), true);
      core.panelStore();
    },
  },
  {
    name: 'list: move up, insert, delete and clear',
    cli: [['move', '3', 'up'], ['insert', '2', '--yes'], ['delete', '4'], ['clear', '2']],
    page: (core) => {
      for (const [command, k] of [['up', 3], ['insert', 2], ['delete', 4], ['clear', 2]]) {
        core.listCommand(command, k);
      }
    },
  },
  {
    name: 'settings panel and paging forms',
    cli: [['set', 'tune-step', '12.5'], ['set', 'repeater-offset', '1.23'],
      ['set', 'beeper-tone', 'dtmf'], ['set', 'page-code', '3', '123', '--decode', 'on'],
      ['set', 'tx-message', '2', 'hello'], ['set', 'autodial', '1', '5551234', '--name', 'home'],
      // The dialog stores every option it shows: the page alert's nibble
      // too, in the one form the dialog writes it.
      ['set', 'one-touch-paging', 'on'], ['set', 'page-alert', '3-rings']],
    page: (core) => {
      const tuneStep = core.panelSettings().find((setting) => setting.name === 'tune-step');
      core.setPanelValue('tune-step', tuneStep.choices.indexOf('12.5 KHz'));
      core.setPanelValue('beeper-tone', true);
      // A typed offset is stored when the box is left, and shows as stored.
      core.setPanelValue('repeater-offset', '1.23');
      core.panelStore();
      assert.equal(core.panelValues()['repeater-offset'], '1.250 MHz');
      core.openForm('DlgPageCodes', 0);
      assert.equal(fillForm(core, [['text', 203, '123'], ['check', 303, true], ['click', Ok]]), 0);
      core.openForm('DlgTxMsg', 0);
      fillForm(core, [['text', 202, 'HELLO'], ['click', Ok]]);
      core.openForm('DlgAutoDial', 0);
      fillForm(core, [['text', 201, 'HOME'], ['text', 301, '5551234'], ['click', Ok]]);
      core.openForm('DlgPageOptions', 0);
      fillForm(core, [['check', 101, true], ['click', Ok]]);
    },
  },
];

test('open, edit and save give the desktop\'s bytes', async (t) => {
  const dir = scratchDir();
  const base = baseFile(dir);
  for (const item of editCases) {
    await t.test(item.name, async () => {
      const expected = path.join(dir, 'expected.rdf');
      copyFileSync(base, expected);
      for (const args of item.cli) {
        const [command, ...rest] = args;
        const argv = [command, expected, ...rest];
        if (command === 'set' && kPagingOptions.includes(rest[0])) argv.splice(2, 0, 'paging-option');
        if (command === 'set' && kSettings.includes(rest[0])) argv.splice(2, 0, 'setting');
        const result = memtrel(...argv);
        assert.equal(result.status, 0, `${argv.join(' ')}: ${result.stderr}`);
      }
      const { core, messages } = await openCore(base, 11, [Answer.yes]);
      item.page(core);
      assert.ok(core.changed());
      assertSameBytes(core.save(), readFileSync(expected),
        `messages: ${JSON.stringify(messages)}`);
      core.delete();
    });
  }
});

test('a new document is the file memtrel new writes, for each model', async () => {
  const dir = scratchDir();
  for (const [model, name] of [[11, 'ft11'], [41, 'ft41']]) {
    const file = path.join(dir, `${name}.rdf`);
    assert.equal(memtrel('new', file, '--model', name).status, 0);
    const { core } = await newCore(model);
    assert.equal(core.changed(), false);
    assertSameBytes(core.save(), readFileSync(file), name);
    core.delete();
  }
});

test('refused input gets the desktop\'s message and changes nothing', async (t) => {
  const dir = scratchDir();
  const base = baseFile(dir);
  const ft41 = baseFile(scratchDir(), 'ft41');

  await t.test('a frequency outside the band', async () => {
    const cli = memtrel('edit', path.join(dir, 'base.rdf'), '5', '--rx', '300');
    assert.equal(cli.status, 1);
    const { core, messages } = await openCore(base);
    core.openForm('DlgEditMemory', 5);
    assert.equal(fillForm(core, [['text', 105, '300'], ['click', Ok]]), null);
    assert.equal(messages.length, 1);
    assert.ok(cli.stderr.includes(messages[0].text), cli.stderr);
    assert.equal(messages[0].caption, 'FT-11 Memtrel');
    // The editor stays open with the receive box to correct; Cancel leaves
    // the document as it was.
    assert.equal(core.formFocus(), 105);
    assert.equal(fillForm(core, [['click', Cancel]]), -1);
    assert.equal(core.changed(), false);
    assertSameBytes(core.save(), readFileSync(base));
  });

  await t.test('a receive text that is no frequency, on a programmed channel', async () => {
    for (const text of ['abc', '146.5231e3']) {
      assert.equal(memtrel('edit', base, '2', '--rx', text).status, 1);
      const { core, messages } = await openCore(base);
      core.openForm('DlgEditMemory', 2);
      assert.equal(fillForm(core, [['text', 105, text], ['leave', 105], ['click', Ok]]), null);
      assert.deepEqual(messages.map((message) => message.text),
        ['A valid receive frequency is required'], text);
      assert.equal(core.controls().find((control) => control.id === 105).text, text);
      assert.equal(fillForm(core, [['click', Cancel]]), -1);
      assert.equal(core.changed(), false);
      assertSameBytes(core.save(), readFileSync(base));
    }
  });

  await t.test('a file of the other model, and a file that is none', async () => {
    const cli = memtrel('info', ft41);
    assert.equal(cli.status, 1);
    const { core, messages } = await newCore(11);
    const before = Buffer.from(core.save());
    assert.equal(core.open('ft41.rdf', readFileSync(ft41)), false);
    assert.equal(messages[0].text, 'Radio data file for for different radio:\nYaesu FT-41');
    assert.ok(cli.stderr.includes(messages[0].text), cli.stderr);
    assert.equal(core.open('notes.rdf', Buffer.from('plain text, no radio')), false);
    assert.equal(messages[1].text, 'Not a radio data file:\nnotes.rdf');
    const short = readFileSync(base).subarray(0, 5000);
    assert.equal(core.open('short.rdf', short), false);
    assert.equal(messages[2].text, 'Radio data file has invalid format');
    assertSameBytes(core.save(), before);
  });

  await t.test('a letter a radio data file cannot hold: refused with a beep', async () => {
    const cli = memtrel('set', path.join(dir, 'base.rdf'), 'setting', 'comment', 'Ωmega');
    assert.equal(cli.status, 1);
    const { core } = await openCore(base);
    let beeps = 0;
    core.setBeepHandler(() => { beeps += 1; });
    assert.equal(core.setPanelValue('comment', 'Ωmega'), false);
    assert.equal(beeps, 1);
    assert.equal(core.panelValues().comment, '');
    core.panelStore();
    // The channel editor's alpha box refuses the letter the same way.
    core.openForm('DlgEditMemory', 2);
    const alpha = () => core.controls().find((control) => control.id === 103).text;
    const before = alpha();
    assert.equal(core.setText(103, `${before}Ω`), null);
    assert.equal(beeps, 2);
    assert.equal(alpha(), before);
    assert.notEqual(fillForm(core, [['click', Ok]]), null);
    assert.equal(core.changed(), false);
    assertSameBytes(core.save(), readFileSync(base));
  });

  await t.test('a list step that would leave channel 1 empty', async () => {
    const cli = memtrel('insert', path.join(dir, 'base.rdf'), '1', '--yes');
    assert.equal(cli.status, 1);
    const { core, messages } = await openCore(base, 11, [Answer.yes]);
    assert.equal(core.listCommand('insert', 1), false);
    assert.ok(cli.stderr.includes(messages.at(-1).text), cli.stderr);
    assert.equal(core.changed(), false);
  });

  await t.test('insert asks before the last channel is lost; No keeps it', async () => {
    const full = path.join(dir, 'full.rdf');
    copyFileSync(base, full);
    assert.equal(memtrel('edit', full, '146', '--rx', '145.0').status, 0);
    // Without --yes memtrel refuses as the question's No does.
    const cli = memtrel('insert', full, '2');
    assert.equal(cli.status, 1);
    const { core, messages } = await openCore(full, 11, [Answer.no]);
    assert.equal(core.listCommand('insert', 2), false);
    assert.equal(messages.length, 1);
    assert.equal(messages[0].buttons, 2);  // Yes and No
    assert.equal(core.changed(), false);
    assertSameBytes(core.save(), readFileSync(full));
  });
});

test('merge from another file gives the desktop\'s bytes', async (t) => {
  const dir = scratchDir();
  const base = baseFile(dir);
  const source = path.join(dir, 'source.rdf');
  copyFileSync(base, source);
  for (const [k, rx, comment] of [[5, '144.39', 'aprs'], [6, '146.82', 'Club net'],
    [7, '162.55', 'weather club']]) {
    assert.equal(memtrel('edit', source, String(k), '--rx', rx, '--comment', comment).status, 0);
  }
  const cases = [
    { name: 'every channel at the longest free run', cli: [], form: [] },
    { name: 'by comment key, from channel 20', cli: ['--key', 'CLUB', '--first', '20'],
      form: [['text', 104, 'club'], ['check', 105, true], ['text', 107, '20']] },
    { name: 'ham frequencies only, overwriting from channel 2',
      cli: ['--ham-only', '--first', '2', '--overwrite'],
      form: [['check', 106, true], ['text', 107, '2'], ['check', 108, true]] },
  ];
  for (const item of cases) {
    await t.test(item.name, async () => {
      const expected = path.join(dir, 'merged.rdf');
      copyFileSync(base, expected);
      const cli = memtrel('merge', ...item.cli, source, expected);
      assert.equal(cli.status, 0, cli.stderr);
      const { core, messages } = await openCore(base);
      assert.ok(core.loadMerge('source.rdf', readFileSync(source)));
      assert.ok(core.openForm('DlgMergeMem', 0));
      assert.equal(fillForm(core, [...item.form, ['click', Ok]]), 0, JSON.stringify(messages));
      assertSameBytes(core.save(), readFileSync(expected));
    });
  }
  await t.test('a start channel past the end is refused', async () => {
    const { core, messages } = await openCore(base);
    core.loadMerge('source.rdf', readFileSync(source));
    core.openForm('DlgMergeMem', 0);
    assert.equal(fillForm(core, [['text', 107, '999'], ['click', Ok]]), null);
    const cli = memtrel('merge', '--first', '999', source, path.join(dir, 'base.rdf'));
    assert.equal(cli.status, 1);
    assert.ok(cli.stderr.includes(messages[0].text.split('\n')[0]), cli.stderr);
    assert.equal(fillForm(core, [['click', Cancel]]), -1);
    assert.equal(core.changed(), false);
  });
});

test('CSV export and import give the desktop\'s text and bytes', async (t) => {
  const dir = scratchDir();
  const base = baseFile(dir);
  await t.test('export', async () => {
    const out = path.join(dir, 'out.csv');
    assert.equal(memtrel('export', base, out).status, 0);
    const { core } = await openCore(base);
    assert.equal(core.exportCsv(), readFileSync(out, 'utf8'));
  });
  await t.test('import with a refused row, from channel 10', async () => {
    const csv = path.join(dir, 'in.csv');
    writeFileSync(csv, 'Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Comment\n' +
      '1,REP,146.940,-,0.6,Tone,100.0,"club, north"\n2,AIR,999,,,,,\n3,,145.500,,,,,\n');
    const expected = path.join(dir, 'imported.rdf');
    copyFileSync(base, expected);
    const cli = memtrel('import', expected, csv, '--start', '10');
    assert.equal(cli.status, 0, cli.stderr);
    const { core, messages } = await openCore(base);
    assert.ok(core.importCsv('in.csv', readFileSync(csv)));
    // The rows left out are listed before the merge, as on the desktop.
    assert.match(messages[0].text, /^2 of 3 channels can be imported; 1 cannot\./);
    assert.ok(messages[0].text.includes('999'));
    core.openForm('DlgMergeMem', 0);
    assert.equal(fillForm(core, [['text', 107, '10'], ['click', Ok]]), 0);
    assertSameBytes(core.save(), readFileSync(expected));
  });
  await t.test('a Windows-1252 file keeps its letters, as memtrel reads it', async () => {
    const csv = path.join(dir, 'ansi.csv');
    writeFileSync(csv, Buffer.from('Location,Frequency,Comment\n1,146.520,"Caf\xe9 \xb15"\n',
      'latin1'));
    const expected = path.join(dir, 'ansi.rdf');
    copyFileSync(base, expected);
    const cli = memtrel('import', expected, csv, '--start', '20');
    assert.equal(cli.status, 0, cli.stderr);
    const { core, messages } = await openCore(base);
    assert.ok(core.importCsv('ansi.csv', readFileSync(csv)));
    assert.ok(messages.some((m) => m.text.includes('read as Windows-1252')),
      JSON.stringify(messages));
    core.openForm('DlgMergeMem', 0);
    assert.equal(fillForm(core, [['text', 107, '20'], ['click', Ok]]), 0);
    assertSameBytes(core.save(), readFileSync(expected));
    assert.ok(readFileSync(expected).includes(Buffer.from('Caf\xe9 \xb15', 'latin1')));
  });

  await t.test('a file with no Frequency column is refused', async () => {
    const { core, messages } = await openCore(base);
    assert.equal(core.importCsv('x.csv', 'a,b\n1,2\n'), false);
    const csv = path.join(dir, 'bad.csv');
    writeFileSync(csv, 'a,b\n1,2\n');
    const cli = memtrel('import', path.join(dir, 'base.rdf'), csv);
    assert.equal(cli.status, 1);
    assert.ok(cli.stderr.includes(messages[0].text.split('\n')[0]), cli.stderr);
  });
});

test('Copy and Paste in the channel list, as the desktop\'s', async (t) => {
  const dir = scratchDir();
  const base = baseFile(dir);
  const exported = path.join(dir, 'out.csv');
  assert.equal(memtrel('export', base, exported).status, 0);
  const [header, ...rows] = readFileSync(exported, 'utf8').trimEnd().split('\n');

  await t.test('Copy is the export\'s header and the channel\'s line', async () => {
    const { core } = await openCore(base);
    const copied = core.copyChannel(2).trimEnd().split('\n');
    assert.deepEqual(copied, [header, rows.find((row) => row.startsWith('2,'))]);
    let beeps = 0;
    core.setBeepHandler(() => { beeps += 1; });
    assert.equal(core.copyChannel(40), '');
    assert.equal(beeps, 1);
  });

  await t.test('Paste places the channel at the selected one, as one step', async () => {
    const { core } = await openCore(base);
    const text = core.copyChannel(2);
    assert.ok(core.pasteChannels(10, text));
    const lines = core.channelLines();
    assert.equal(lines[9].split('\t').slice(1).join('\t'), lines[1].split('\t').slice(1).join('\t'));
    assert.equal(core.undoName(), 'Edit Memory Channel 10');
    assert.ok(core.undo());
    assertSameBytes(core.save(), readFileSync(base));
  });

  await t.test('a clipboard with no channels, or none that fits, changes nothing', async () => {
    const { core, messages } = await openCore(base);
    assert.equal(core.pasteChannels(10, ' \r\n'), false);
    assert.equal(messages.at(-1).text, 'The clipboard holds no channels.');
    assert.equal(core.pasteChannels(10, 'Location,Frequency\n1,999\n'), false);
    assert.match(messages.at(-1).text, /^0 of 1 channels can be imported; 1 cannot\./);
    assert.equal(core.changed(), false);
    assertSameBytes(core.save(), readFileSync(base));
  });
});

test('the memory list is the text memtrel list prints', async () => {
  const dir = scratchDir();
  const base = baseFile(dir);
  const { core } = await openCore(base);
  const cli = memtrel('list', base);
  assert.equal(cli.status, 0);
  assert.equal(core.memoryList(), cli.stdout);
});

test('the FT-41 core edits with its own band, as memtrel --model ft41 does', async () => {
  const dir = scratchDir();
  const base = baseFile(dir, 'ft41');
  const expected = path.join(dir, 'expected.rdf');
  copyFileSync(base, expected);
  const cli = memtrel('edit', '--model', 'ft41', expected, '5', '--rx', '446.5', '--name', 'uhf');
  assert.equal(cli.status, 0, cli.stderr);
  const { core, messages } = await openCore(base, 41);
  core.openForm('DlgEditMemory', 5);
  // A VHF frequency is outside the FT-41's band.
  assert.equal(fillForm(core, [['text', 105, '146.52'], ['click', Ok]]), null);
  assert.deepEqual(messages.map((m) => [m.text, m.caption]),
    [['A valid receive frequency is required', 'FT-41 Memtrel']]);
  assert.equal(fillForm(core, [['text', 105, '446.5'], ['text', 103, 'uhf'], ['click', Ok]]), 1);
  assertSameBytes(core.save(), readFileSync(expected));
});

test('the panel\'s A/N switch converts the list, or is refused as on the desktop', async () => {
  const dir = scratchDir();
  const base = baseFile(dir);
  const expected = path.join(dir, 'an.rdf');
  copyFileSync(base, expected);
  assert.equal(memtrel('set', expected, 'setting', 'alpha-numeric', 'on').status, 0);
  const { core } = await openCore(base);
  core.setPanelValue('alpha-numeric', true);
  assert.equal(core.channelLines().length, 75);
  assert.equal(core.panelValues()['alpha-numeric'], true);
  assertSameBytes(core.save(), readFileSync(expected));

  const crowded = path.join(dir, 'crowded.rdf');
  copyFileSync(base, crowded);
  assert.equal(memtrel('edit', crowded, '80', '--rx', '145.0').status, 0);
  const cli = memtrel('set', crowded, 'setting', 'alpha-numeric', 'on');
  assert.equal(cli.status, 1);
  const refused = await openCore(crowded);
  refused.core.setPanelValue('alpha-numeric', true);
  assert.deepEqual(refused.messages.map((m) => [m.text, m.caption]),
    [[refused.messages[0].text, 'Toggle A/N Mode']]);
  assert.ok(cli.stderr.includes(refused.messages[0].text.split('\n')[0]), cli.stderr);
  assert.equal(refused.core.channelLines().length, 150);
  assert.equal(refused.core.panelValues()['alpha-numeric'], false);
  assert.equal(refused.core.changed(), false);
});

test('each change is an undo step named as the desktop names it; undo and redo walk the bytes and the changed mark', async () => {
  const dir = scratchDir();
  const { core } = await openCore(baseFile(dir));
  const states = [core.save()];
  assert.equal(core.undoName(), '');
  assert.equal(core.undo(), false);

  // A list command, the editor's OK and the panel, each its own step.
  const steps = [
    ['Edit Memory Channel 3', () => assert.ok(core.listCommand('clear', 3))],
    ['Memory List', () => assert.ok(core.listCommand('up', 3))],
    ['Edit Memory Channel 5', () => {
      core.openForm('DlgEditMemory', 5);
      fillForm(core, [['text', 105, '146.52'], ['leave', 105], ['click', Ok]]);
    }],
    ['Settings', () => core.setPanelValue('beeper-tone', true)],
  ];
  for (const [name, step] of steps) {
    step();
    assert.equal(core.undoName(), name);
    assert.equal(core.changed(), true);
    states.push(core.save());
  }
  // A form whose OK changes nothing and a refused list step leave no step.
  core.openForm('DlgEditMemory', 2);
  fillForm(core, [['click', Ok]]);
  assert.equal(core.listCommand('up', 1), false);
  assert.equal(core.undoName(), 'Settings');

  // Undo walks back through every state to the file as opened, unchanged.
  for (let k = steps.length - 1; k >= 0; k--) {
    assert.ok(core.undo());
    assert.equal(core.redoName(), steps[k][0]);
    assertSameBytes(core.save(), states[k], `undo ${steps[k][0]}`);
  }
  assert.equal(core.changed(), false);
  assert.equal(core.undo(), false);
  assert.equal(core.panelValues()['beeper-tone'], false);

  // Redo brings them back; the panel shows the redone setting.
  for (let k = 0; k < steps.length; k++) assert.ok(core.redo());
  assertSameBytes(core.save(), states[steps.length], 'redo all');
  assert.equal(core.panelValues()['beeper-tone'], true);
  assert.equal(core.redo(), false);

  // Saved here: undoing past the save is changed, redoing to it is not.
  core.markSaved('base.rdf');
  assert.equal(core.changed(), false);
  core.undo();
  assert.equal(core.changed(), true);
  core.redo();
  assert.equal(core.changed(), false);

  // A new step drops what could be redone.
  core.undo();
  core.listCommand('delete', 2);
  assert.equal(core.redoName(), '');

  // New starts a fresh history.
  core.newDocument();
  assert.equal(core.undoName(), '');
  assert.equal(core.undo(), false);
  assert.equal(core.changed(), false);
});

test('merge, import and the A/N switch are steps of their own names', async () => {
  const dir = scratchDir();
  const file = baseFile(dir);
  const { core } = await openCore(file);
  const before = core.save();
  // Merge everything from the same file into a blank document.
  core.newDocument();
  const blank = core.save();
  assert.ok(core.loadMerge('base.rdf', readFileSync(file)));
  assert.ok(core.openForm('DlgMergeMem', 0));
  fillForm(core, [['click', Ok]]);
  assert.equal(core.undoName(), 'Merge');
  core.undo();
  assertSameBytes(core.save(), blank, 'undo merge');
  assert.ok(core.importCsv('list.csv', (await openCore(file)).core.exportCsv()));
  core.openForm('DlgMergeMem', 0);
  fillForm(core, [['click', Ok]]);
  assert.equal(core.undoName(), 'Import');
  assert.equal(core.redoName(), '');
  core.setPanelValue('alpha-numeric', true);
  assert.equal(core.undoName(), 'A/N display');
  core.undo();
  core.undo();
  assertSameBytes(core.save(), blank, 'undo import');
  assert.notDeepEqual(before, blank);
});

test('a form hands the page only the controls that changed since it last read them', async () => {
  const { core } = await newCore();
  assert.ok(core.openForm('DlgEditMemory', 5));
  const all = core.controls();
  assert.ok(all.length > 10);
  assert.deepEqual(core.changedControls(), []);
  // Typing a name changes the name box alone; a letter a radio data file
  // cannot hold is refused, and nothing changed.
  assert.equal(core.setText(103, 'AB'), null);
  assert.deepEqual(core.changedControls().map((control) => [control.id, control.text]),
    [[103, 'AB']]);
  core.setText(103, 'ABΩ');
  assert.deepEqual(core.changedControls(), []);
  // Reading them all starts over.
  assert.equal(core.controls().length, all.length);
  assert.deepEqual(core.changedControls(), []);
  assert.notEqual(core.command(2, 0), null);
  core.delete();
});

test('the window\'s command table: panel first where it says so, its step names', async () => {
  const { core } = await newCore(11);
  const table = core.commandTable();
  const row = (command) => table.find((item) => item.command === command);
  // Send data (106) commits the panel first; Print (8) does not; Merge (113)
  // is a step of its own name.
  assert.equal(row(106).panelFirst, 1);
  assert.equal(row(8).panelFirst, 0);
  assert.equal(row(113).step, 'Merge');
  core.setPanelValue('comment', 'typed');
  core.beginCommand(8);
  assert.equal(core.undoName(), '');
  core.beginCommand(106);
  assert.equal(core.undoName(), 'Settings');
});

test('the channel rows in words, one for each row the list shows', async () => {
  const dir = scratchDir();
  const file = path.join(dir, 'spoken.rdf');
  for (const args of [['new', file], ['edit', file, '2', '--rx', '147.3', '--offset', 'plus',
    '--tone', '100', '--encode', 'on', '--skip', 'on', '--name', 'home']]) {
    const result = memtrel(...args);
    assert.equal(result.status, 0, result.stderr);
  }
  const { core } = await openCore(file);
  const words = core.channelSpokenLines();
  assert.equal(words.length, core.channelLines().length);
  // The name is said where the list shows it, in A/N display only.
  assert.equal(words[1], 'Channel 2: 147.300 MHz, plus offset, tone 100.0 encode, skipped');
  assert.equal(words[2], 'Channel 3: empty');
  // The words follow the document: a cleared channel is empty.
  core.listCommand('clear', 2);
  assert.equal(core.channelSpokenLines()[1], 'Channel 2: empty');
  core.delete();
});

// The repeater directory samples the native tests read.
const kRepeaterSamples = path.resolve(path.dirname(new URL(import.meta.url).pathname),
  '../../tests/editing/data/repeaters');

test('Repeaters near...: the page\'s module writes memtrel repeaters\' channels and report', async (t) => {
  const dir = scratchDir();
  const bases = { ft11: baseFile(dir), ft41: baseFile(scratchDir(), 'ft41') };
  // memtrel's options, and the same choices as the page's dialog gives them.
  const cases = [
    { sample: 'ard-vermont.json', model: 'ft11', cli: ['--near', 'FN34'],
      choices: { location: 'FN34' } },
    { sample: 'ard-vermont.json', model: 'ft41', cli: ['--near', 'FN34lp', '--within', '120', '--first', '10'],
      choices: { location: 'FN34lp', withinKm: 120, first: 10 } },
    { sample: 'ard-rhode-island.json', model: 'ft11',
      cli: ['--near', '41.82,-71.41', '--max', '5', '--decode', '--include-closed'],
      choices: { location: '41.82,-71.41', max: 5, decode: true, includeClosed: true } },
    { sample: 'ard-idaho.json', model: 'ft41', cli: ['--near', 'DN42', '--within', '200', '--overwrite'],
      choices: { location: 'DN42', withinKm: 200, overwrite: true } },
  ];
  for (const c of cases) {
    await t.test(`${c.sample} ${c.cli.join(' ')}`, async () => {
      const base = bases[c.model];
      const expected = path.join(dir, `expected-${c.model}.rdf`);
      copyFileSync(base, expected);
      const directory = path.join(kRepeaterSamples, c.sample);
      const run = memtrel('repeaters', '--model', c.model, '--from', directory, ...c.cli, expected);
      assert.equal(run.status, 0, run.stderr);
      const { core } = await openCore(base, c.model === 'ft11' ? 11 : 41);
      const text = readFileSync(directory, 'utf8');
      // The preview (a dry run) changes nothing and reports what Add does.
      const preview = core.repeaters(text, { ...c.choices, dryRun: true });
      assert.equal(core.changed(), false);
      assertSameBytes(core.save(), readFileSync(base));
      const result = core.repeaters(text, c.choices);
      assert.equal(result.error, '');
      assert.deepEqual(preview.candidates, result.candidates);
      assert.deepEqual([...result.candidates.map((candidate) => candidate.line), result.summary],
        run.stdout.trimEnd().split('\n'));
      assert.ok(result.added > 0);
      assertSameBytes(core.save(), readFileSync(expected));
      assert.equal(core.undoName(), 'Repeaters');
      assert.ok(core.undo());
      assertSameBytes(core.save(), readFileSync(base));
    });
  }

  await t.test('unticked candidates are left out, as memtrel never takes them', async () => {
    const base = bases.ft11;
    const { core } = await openCore(base);
    const text = readFileSync(path.join(kRepeaterSamples, 'ard-vermont.json'), 'utf8');
    const all = core.repeaters(text, { location: 'FN34', dryRun: true });
    const taken = all.candidates.filter((candidate) => candidate.channel);
    assert.ok(taken.length >= 2);
    const result = core.repeaters(text, { location: 'FN34', leftOut: [taken[0].entry] });
    assert.equal(result.added, taken.length - 1);
    const first = result.candidates.find((candidate) => candidate.entry === taken[0].entry);
    assert.equal(first.channel, '');
    assert.equal(first.reason, 'left out');
  });

  await t.test('a broken directory or an unknown location is refused; nothing changes', async () => {
    const base = bases.ft11;
    const { core } = await openCore(base);
    const vermont = readFileSync(path.join(kRepeaterSamples, 'ard-vermont.json'), 'utf8');
    for (const [text, choices, message] of [
      ['[{"outputFrequency": 146.94', { location: 'FN34' }, /line 1, column/],
      ['{}', { location: 'FN34' }, /array/],
      ['', { location: 'FN34' }, /empty/],
      [vermont, { location: 'ZZ99' }, /^Unknown location "ZZ99"/],
      [vermont, { location: 'FN34', withinKm: NaN }, /^The distance must be between 0 and 20040 km/],
    ]) {
      const result = core.repeaters(text, choices);
      assert.match(result.error, message);
      assert.equal(result.added, 0);
    }
    assert.equal(core.changed(), false);
    assertSameBytes(core.save(), readFileSync(base));
  });
});

test('ranges of channels: the page\'s module gives memtrel\'s bytes and one step each', async (t) => {
  const dir = scratchDir();
  // memtrel's steps on a copy of the base file; the page's calls; the step.
  const cases = [
    { cli: [['move', '2-4', 'down']], page: (core) => core.rangeCommand('down', 2, 4, 0), step: 'Move 2-4 to 3' },
    { cli: [['move', '2-4', 'up']], page: (core) => core.rangeCommand('up', 2, 4, 0), step: 'Move 2-4 to 1' },
    { cli: [['move', '2-4', '--to', '140']], page: (core) => core.rangeCommand('to', 2, 4, 140),
      step: 'Move 2-4 to 140' },
    { cli: [['clear', '3-4']], page: (core) => core.rangeCommand('clear', 3, 4, 0), step: 'Clear 3-4' },
    { cli: [['delete', '2-3']], page: (core) => core.rangeCommand('delete', 2, 3, 0), step: 'Delete 2-3' },
    { cli: [['sort', '--by', 'frequency']], page: (core) => core.sortRange(1, 146, 'frequency', false),
      step: 'Sort 1-146 by frequency' },
    { cli: [['sort', '--by', 'comment', '--descending', '--from', '2', '--to', '10']],
      page: (core) => core.sortRange(2, 10, 'comment', true), step: 'Sort 2-10 by comment' },
    { cli: [['sort', '--by', 'tone']], page: (core) => core.sortRange(1, core.lastOrdinary(), 'tone', false),
      step: 'Sort 1-146 by tone' },
  ];
  const base = baseFile(dir);
  for (const c of cases) {
    await t.test(c.cli.map((args) => args.join(' ')).join('; '), async () => {
      const expected = path.join(dir, 'expected.rdf');
      copyFileSync(base, expected);
      for (const [command, ...args] of c.cli) {
        const run = memtrel(command, expected, ...args);
        assert.equal(run.status, 0, run.stderr);
      }
      const { core } = await openCore(base);
      assert.equal(c.page(core), '');
      assertSameBytes(core.save(), readFileSync(expected));
      assert.match(core.undoName(), new RegExp(`^${c.step}`));
      assert.ok(core.undo());
      assertSameBytes(core.save(), readFileSync(base));
    });
  }

  await t.test('Cut copies the rows Copy gives, then clears them, as one step', async () => {
    const { core } = await openCore(base);
    const copied = memtrel('copy', base, '2-4');
    assert.equal(copied.status, 0, copied.stderr);
    assert.equal(core.copyRange(2, 4), copied.stdout);
    assert.equal(core.cutRange(2, 4), copied.stdout);
    assert.equal(core.undoName(), 'Cut 2-4');
    const expected = path.join(dir, 'cut.rdf');
    copyFileSync(base, expected);
    assert.equal(memtrel('clear', expected, '2-4').status, 0);
    assertSameBytes(core.save(), readFileSync(expected));
  });

  await t.test('a range with a band-edge channel, or a move past the end, changes nothing', async () => {
    const { core, messages } = await openCore(base);
    let beeps = 0;
    core.setBeepHandler(() => { beeps += 1; });
    assert.notEqual(core.rangeCommand('clear', 140, 147, 0), '');
    assert.equal(messages.length, 1);
    assert.notEqual(core.sortRange(3, 2, 'name', false), '');
    assert.notEqual(core.rangeCommand('up', 1, 4, 0), '');
    assert.equal(beeps, 1);
    assert.equal(core.changed(), false);
    assertSameBytes(core.save(), readFileSync(base));
  });
});
