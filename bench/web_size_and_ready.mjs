// SPDX-License-Identifier: GPL-3.0-or-later
// The browser face's two figures, measured in one run with Debian's headless
// Chromium: everything the page downloads, gzip-compressed as a static host
// serves it, and the time until the page takes input beside a bare HTML page
// loaded the same way (median of alternating cold loads), as a ratio. The
// page's own HTML and style without its script is loaded the same way too:
// what the browser takes for the page before any of its code runs.
//
//   node bench/web_size_and_ready.mjs [build-web] [runs]
import { createRequire } from 'node:module';
import { existsSync, readFileSync } from 'node:fs';
import http from 'node:http';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const folder = path.resolve(process.argv[2] || path.join(top, 'build-web'));
const runs = Number(process.argv[3] || 15);
const require = createRequire(path.join(top, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');

// What a first visit downloads (the service worker stores the same files from
// the browser's cache).
const kPageFiles = ['index.html', 'style.css', 'memtrel.js', 'memtrel.wasm',
  'manifest.webmanifest', 'icon.svg', 'sw.js'];
const kBare = '<!doctype html><html><head><meta charset="utf-8"><title>bare</title></head>' +
  '<body><script>performance.mark("memtrel-ready")</script></body></html>';

let total = 0;
console.log('file                     bytes   gzipped');
for (const name of kPageFiles) {
  const bytes = readFileSync(path.join(folder, name));
  const gzipped = gzipSync(bytes, { level: 9 }).length;
  total += gzipped;
  console.log(`${name.padEnd(22)} ${String(bytes.length).padStart(7)} ${String(gzipped).padStart(9)}`);
}
console.log(`total download, gzipped: ${(total / 1024).toFixed(1)} KB (goal: under 100 KB)`);

// The page without its scripts, ready when its HTML is parsed.
const shell = readFileSync(path.join(folder, 'index.html'), 'utf8')
  .replace(/<script[^>]*>[\s\S]*?<\/script>\n?/g, '')
  .replace(/<link rel="preload"[^>]*>\n?/g, '')
  .replace('</body>', '<script>performance.mark("memtrel-ready")</script>\n</body>');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
const compressed = new Map();
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname;
  if (name === '/bare.html') {
    response.writeHead(200, { 'Content-Type': 'text/html' }).end(kBare);
    return;
  }
  if (name === '/shell.html') {
    response.writeHead(200, { 'Content-Type': 'text/html' }).end(shell);
    return;
  }
  const file = path.join(folder, name === '/' ? 'index.html' : name);
  if (!file.startsWith(folder) || !existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  // Served compressed, as a static host does (compressed once, ahead).
  const body = compressed.get(file) || gzipSync(readFileSync(file));
  compressed.set(file, body);
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Content-Encoding': 'gzip' }).end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: process.env.MEMTREL_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${mkdtempSync(path.join(tmpdir(), 'memtrel-bench-'))}`],
});

// One cold load in a fresh context (no cache, no service worker): the time
// from the start of navigation to the page's ready mark.
async function load(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setCacheEnabled(false);
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('memtrel-ready').length > 0);
  const ms = await page.evaluate(() => performance.getEntriesByName('memtrel-ready')[0].startTime);
  await context.close();
  return ms;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
await load(`${base}/`);  // warm the browser itself
const bare = [];
const shellOnly = [];
const page = [];
for (let i = 0; i < runs; i++) {
  bare.push(await load(`${base}/bare.html`));
  shellOnly.push(await load(`${base}/shell.html`));
  page.push(await load(`${base}/`));
}
await browser.close();
server.close();
const bareMs = median(bare);
const shellMs = median(shellOnly);
const pageMs = median(page);
console.log(`ready, median of ${runs} cold loads: bare page ${bareMs.toFixed(1)} ms, ` +
  `Memtrel ${pageMs.toFixed(1)} ms, ratio ${(pageMs / bareMs).toFixed(2)}x (goal: 1.5x or less)`);
console.log(`  the page's HTML and style alone, no script: ${shellMs.toFixed(1)} ms, ` +
  `ratio ${(shellMs / bareMs).toFixed(2)}x`);
