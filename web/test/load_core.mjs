// Loads the built module under Node: the loader would fetch() the .wasm by
// path, which Node's fetch refuses, so the bytes are handed over read.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const topDir = path.resolve(here, '../..');
export const webDir = process.env.MEMTREL_WEB_DIR
  ? path.resolve(process.env.MEMTREL_WEB_DIR)
  : path.join(topDir, 'build-web');

let modulePromise;

export function loadModule() {
  if (!modulePromise) {
    const require = createRequire(import.meta.url);
    const createMemtrel = require(path.join(webDir, 'memtrel.js'));
    modulePromise = createMemtrel({
      wasmBinary: readFileSync(path.join(webDir, 'memtrel.wasm')),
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
