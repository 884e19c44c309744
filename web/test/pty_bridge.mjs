// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the simulated radio on a pseudo-terminal and carries bytes between it
// and a core, as the page carries them between Web Serial and the core.
import { spawn } from 'node:child_process';
import { closeSync, constants, openSync, readSync, writeSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { radioSimPath } from './helpers.mjs';

// Starts radio_sim with args; resolves to {device, exited} once it named its
// pseudo-terminal (exited resolves to its exit status).
export function startRadio(args) {
  const child = spawn(radioSimPath, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => {
    child.on('exit', (code) => resolve({ code, stderr }));
  });
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', (device) => resolve({ device: device.trim(), exited, child }));
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`radio_sim ended (${code}): ${stderr}`)));
  });
}

// Opens device and runs one transfer of core: start() arms it, then the tick
// runs every tickMs until the transfer ended, while what the radio sent is
// read every few milliseconds (the descriptor does not block, so closing it
// at the end is all it takes to let the radio see the port closed).
export async function runTransfer(core, device, start, tickMs = 60) {
  const fd = openSync(device, constants.O_RDWR | constants.O_NOCTTY | constants.O_NONBLOCK);
  const buffer = Buffer.alloc(4096);
  let gone = false;
  const lose = () => {
    if (gone) return;
    gone = true;
    core.serialLost();
  };
  const read = () => {
    while (!gone) {
      let n;
      try {
        n = readSync(fd, buffer);
      } catch (error) {
        // EIO: the far end closed the pseudo-terminal.
        if (error.code !== 'EAGAIN') lose();
        return;
      }
      // Nothing waiting is EAGAIN; a read of nothing is a hang-up.
      if (n <= 0) {
        lose();
        return;
      }
      core.serialReceive(buffer.subarray(0, n));
    }
  };
  const flush = () => {
    const out = core.serialTakeWritten();
    if (out.length === 0 || gone) return;
    try {
      writeSync(fd, out);
    } catch {
      lose();
    }
  };
  const started = start();
  flush();
  if (started) {
    await new Promise((resolve) => {
      const reader = setInterval(read, 5);
      const timer = setInterval(() => {
        read();
        core.tick();
        flush();
        if (!core.transferState().active) {
          clearInterval(timer);
          clearInterval(reader);
          resolve();
        }
      }, tickMs);
    });
  }
  closeSync(fd);
  return core.transferState();
}
