// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the built module under Node: the loader would fetch() the .wasm by
// path, which Node's fetch refuses, so the bytes are handed over read.
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const topDir = path.resolve(here, '../..');
export const webDir = process.env.MEMTREL_WEB_DIR
  ? path.resolve(process.env.MEMTREL_WEB_DIR)
  : path.join(topDir, 'build-web');
// The module built for Node (the page's loader knows only the browser).
export const nodeModuleDir = process.env.MEMTREL_WEB_NODE_DIR
  ? path.resolve(process.env.MEMTREL_WEB_NODE_DIR)
  : path.join(topDir, 'build-web-obj', 'node');

let modulePromise;

export function loadModule() {
  if (!modulePromise) {
    const require = createRequire(import.meta.url);
    const createMemtrel = require(path.join(nodeModuleDir, 'memtrel.js'));
    modulePromise = createMemtrel({
      wasmBinary: readFileSync(path.join(nodeModuleDir, 'memtrel.wasm')),
    });
  }
  return modulePromise;
}

// A core whose message boxes are written down and answered from a script
// (answers: a list of answer numbers given in turn; OK/Cancel otherwise).
export async function newCore(model = 11, answers = []) {
  const Module = await loadModule();
  const core = new Module.Core(model);
  const messages = [];
  core.setMessageHandler((text, caption, icon, buttons) => {
    messages.push({ text, caption, icon, buttons });
    if (answers.length > 0) return answers.shift();
    return buttons === 0 ? 0 : 1;
  });
  return { core, messages };
}

// The desktop's command line and the simulated radio of the build under test.
export const buildDir = path.resolve(topDir, process.env.MEMTREL_BUILD_DIR || 'build-dev');
export const memtrelPath = path.join(buildDir, 'app', 'memtrel');
export const radioSimPath = path.join(buildDir, 'tools', 'radio_sim');

// Runs memtrel; returns {status, stdout, stderr}.
export function memtrel(...args) {
  const run = spawnSync(memtrelPath, args, { encoding: 'utf8' });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// A fresh folder for one test's files.
export function scratchDir() {
  return mkdtempSync(path.join(tmpdir(), 'memtrel-web-'));
}

// Runs the steps of a user on the open form of core: ['text', id, value],
// ['check', id, on], ['select', id, index], ['click', id], ['leave', id].
// Returns the form's end value (null while it stays open).
export function fillForm(core, steps) {
  let ended = null;
  for (const [what, id, value] of steps) {
    if (what === 'text') ended = core.setText(id, value);
    if (what === 'check') ended = core.setChecked(id, value);
    if (what === 'select') ended = core.select(id, value);
    if (what === 'click') ended = core.command(id, 0);
    if (what === 'leave') ended = core.command(id, 2);
  }
  return ended;
}

// Fails with the first differing offsets (a byte dump of two 9882-byte files
// tells nobody anything).
export function assertSameBytes(actual, expected, note = '') {
  const a = Buffer.from(actual);
  const b = Buffer.from(expected);
  const differences = [];
  for (let i = 0; i < Math.max(a.length, b.length) && differences.length < 8; i++) {
    if (a[i] !== b[i]) differences.push(`@${i}: ${a[i]} != ${b[i]}`);
  }
  if (a.length !== b.length) differences.unshift(`length ${a.length} != ${b.length}`);
  if (differences.length) {
    throw new Error(`bytes differ (actual != expected) ${differences.join(', ')} ${note}`);
  }
}
