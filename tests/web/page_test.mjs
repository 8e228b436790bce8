// The page around the game, as a phone's browser shows it: the address as
// the command line (a bad option named on the page), the end of a run and
// no WebGL 2 said on the page, the canvas's pixels following a rotation
// with the pixel ratio capped, sound held until the first touch, and a
// hidden tab pausing the game. Headless Chromium through puppeteer-core, a 390x844 phone at pixel
// ratio 2 with touch, the build served by python3 -m http.server.
//
//   node tests/web/page_test.mjs BUILD_DIR
//
// Environment: PUPPETEER_MODULES, the folder whose node_modules holds
// puppeteer-core; CHROMIUM, the browser (default chromium-headless-shell).
// Exits non-zero when a check fails.

import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, phone, runChecks, serve, slow } from './page_harness.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms * slow));

async function phonePage(browser, flags = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(phone);
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(String(e.message || e)));
  page.done = () => context.close();
  return page;
}

async function waitFor(page, test, seconds) {
  const deadline = Date.now() + seconds * 1000 * slow;
  while (Date.now() < deadline) {
    if (await test()) return true;
    await sleep(100);
  }
  return false;
}

const count = (page, text) => page.lines.filter((l) => l.includes(text)).length;
const overlay = (page) => page.evaluate(() => {
  const o = document.getElementById('overlay');
  return { kind: o.className, text: o.textContent };
});
const canvasSize = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  return [c.width, c.height];
});

// The browser's visibility as a hidden tab has it (headless tabs are always
// visible): what SDL's and the page's listeners read, then the event.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

const checks = {
  // ?seed=x is --seed x: the parser's own message, in the console and on
  // the page, and the game does not start.
  async address(browser, base) {
    const page = await phonePage(browser);
    await page.goto(`${base}/zolvey.html?seed=x`);
    const problems = [];
    const message = "zolvey: --seed needs a whole number of 0 or more, not 'x'";
    if (!(await waitFor(page, async () => count(page, message) > 0, 20))) problems.push(`no "${message}" in the console`);
    const o = await overlay(page);
    if (o.kind !== 'problem' || !o.text.includes(message)) problems.push(`the page shows '${o.text}' (${o.kind})`);
    if (count(page, 'Display: ') > 0) problems.push('the game started anyway');
    await page.done();
    return problems;
  },

  // ?frames=N ends the run after N frames, as on the desktop: the page says
  // the game has ended.
  async ended(browser, base) {
    const page = await phonePage(browser);
    await page.goto(`${base}/zolvey.html?frames=20`);
    const problems = [];
    const ended = await waitFor(page, async () => (await overlay(page)).text.includes('The game has ended'), 30);
    if (!ended) problems.push(`after 20 frames the page shows '${(await overlay(page)).text}'`);
    if (page.errors.length) problems.push(...page.errors.map((e) => `page error: ${e}`));
    await page.done();
    return problems;
  },

  // A browser without WebGL 2: the page says so and the program never runs.
  async nowebgl2(browser, base) {
    const page = await phonePage(browser);
    await page.evaluateOnNewDocument(() => {
      const original = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : original.call(this, kind, ...rest);
      };
    });
    await page.goto(`${base}/zolvey.html`);
    await sleep(3000);
    const problems = [];
    const o = await overlay(page);
    if (o.kind !== 'problem' || !o.text.includes('WebGL 2')) problems.push(`the page shows '${o.text}' (${o.kind})`);
    if (page.lines.some((l) => l.startsWith('Display: '))) problems.push('the program ran without WebGL 2');
    await page.done();
    return problems;
  },

  // The canvas's pixels are its size on the page times the pixel ratio, at
  // most 2, and follow a rotation and a denser screen while the game runs.
  async canvas(browser, base) {
    const page = await phonePage(browser);
    await page.goto(`${base}/zolvey.html`);
    const problems = [];
    if (!(await waitFor(page, async () => count(page, 'Display: ') > 0, 30))) return ['the game did not start'];
    const expect = async (want, what) => {
      const ok = await waitFor(page, async () => JSON.stringify(await canvasSize(page)) === JSON.stringify(want), 10);
      if (!ok) problems.push(`${what}: canvas ${JSON.stringify(await canvasSize(page))}, not ${JSON.stringify(want)}`);
    };
    await expect([780, 1688], 'portrait, ratio 2');
    await page.setViewport({ ...phone.viewport, width: 844, height: 390, isLandscape: true });
    await expect([1688, 780], 'turned to landscape');
    await page.setViewport({ ...phone.viewport, width: 430, height: 932, deviceScaleFactor: 3 });
    await expect([860, 1864], 'ratio 3, drawn at 2');
    const scroll = await page.evaluate(() => [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight,
                                              innerWidth, innerHeight]);
    if (scroll[0] > scroll[2] || scroll[1] > scroll[3]) problems.push(`the page scrolls: ${scroll}`);
    if (page.errors.length) problems.push(...page.errors.map((e) => `page error: ${e}`));
    await page.done();
    return problems;
  },

  // Web Audio stays suspended, as browsers hold it, until the first touch.
  async sound(browser, base) {
    const page = await phonePage(browser);
    await page.goto(`${base}/zolvey.html`);
    const state = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    const problems = [];
    if (!(await waitFor(page, async () => (await state()) !== 'none', 30))) return ['no audio context was made'];
    await page.touchscreen.tap(195, 300);
    if (!(await waitFor(page, async () => (await state()) === 'running', 5))) {
      problems.push(`after a touch the sound is '${await state()}', not running`);
    }
    await page.done();
    return problems;
  },

  // A hidden tab pauses the game and a shown one resumes it: the resume
  // sends a new session ping, as a desktop window regaining focus does.
  async hidden(browser, base) {
    const page = await phonePage(browser);
    await page.goto(`${base}/zolvey.html`);
    const ping = 'session ping recorded';
    if (!(await waitFor(page, async () => count(page, ping) > 0 && count(page, '[ads] banner') > 0, 30))) {
      return ['the game did not start'];
    }
    const before = count(page, ping);
    await setHidden(page, true);
    await sleep(1000);
    const problems = [];
    if (count(page, ping) !== before) problems.push('hiding the tab sent a session ping');
    await setHidden(page, false);
    if (!(await waitFor(page, async () => count(page, ping) > before, 10))) {
      problems.push('no session ping after the tab came back: the game saw no pause and resume');
    }
    if (page.errors.length) problems.push(...page.errors.map((e) => `page error: ${e}`));
    await page.done();
    return problems;
  },
};

async function main() {
  if (!fs.existsSync(path.join(buildDir, 'zolvey.html'))) {
    console.error(`page test: no zolvey.html in ${buildDir} (run scripts/web-build first)`);
    process.exit(2);
  }
  const server = await serve(buildDir);
  const browser = await launchBrowser();
  let failures;
  try {
    failures = await runChecks(checks, browser, server.url, { label: 'page ' });
  } finally {
    await browser.close();
    server.stop();
  }
  if (failures.length) {
    console.log(`page test: ${failures.length} check(s) failed: ${failures.join(', ')}`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
