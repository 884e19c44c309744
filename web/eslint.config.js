// SPDX-License-Identifier: GPL-3.0-or-later
// The checks `make web-test` (and so `make test`) runs on the page's
// modules, its service worker and the tests.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
      'prefer-const': 'error',
      'no-var': 'error',
      eqeqeq: ['error', 'always'],
      curly: ['error', 'multi-line'],
    },
  },
  {
    files: ['page/js/**/*.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.browser } },
  },
  {
    files: ['page/sw.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.serviceworker } },
  },
  {
    files: ['test/**/*.mjs', 'eslint.config.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node } },
  },
  {
    // Test code that runs in the page, handed over by puppeteer.
    files: ['test/browser.test.mjs', 'test/page_helpers.mjs', 'test/a11y.test.mjs'],
    languageOptions: { globals: { ...globals.browser } },
  },
];
