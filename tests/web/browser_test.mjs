// The page as a phone plays it: headless Chromium through puppeteer-core,
// emulating a phone (390x844 CSS pixels, device pixel ratio 2, touch),
// against the web build served by a plain static server (python3 -m
// http.server). Each check gets a browser context of its own (its own
// storage), except the reload check, which must find what it stored.
//
//   node tests/web/browser_test.mjs BUILD_DIR [OUT_DIR] [--only NAME,...]
//
// Environment: PUPPETEER_MODULES, the folder whose node_modules holds
// puppeteer-core; CHROMIUM, the browser (default chromium-headless-shell);
// CHECKS_DIR, where the build put data_folder_check.html and
// http_fetch_check_page.html.
// OUT_DIR gets the screenshots, the page logs and figures.json (time to the
// first drawn frame and the like). Exits non-zero when a check fails.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { startServer } from './check_server.mjs';
import { launchBrowser, phone, runChecks, serve, slow } from './page_harness.mjs';
import { changedShare, colourCount, decodePng } from './png.mjs';

const args = process.argv.slice(2);
const onlyAt = args.indexOf('--only');
const only = onlyAt >= 0 ? args.splice(onlyAt, 2)[1].split(',') : null;
const buildDir = path.resolve(args[0] || 'build-web');
const outDir = path.resolve(args[1] || path.join(buildDir, 'web-test-out'));
fs.mkdirSync(outDir, { recursive: true });

const figures = {};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page that keeps its console lines, page errors and the time of its
// first WebGL draw call (performance.now(), from navigation).
async function phonePage(context, { landscape = false } = {}) {
  const page = await context.newPage();
  const viewport = landscape ? { ...phone.viewport, width: 844, height: 390, isLandscape: true } : phone.viewport;
  await page.emulate({ viewport, userAgent: phone.userAgent });
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(String(e.message || e)));
  await page.evaluateOnNewDocument(() => {
    for (const proto of [WebGL2RenderingContext.prototype]) {
      for (const name of ['drawElements', 'drawArrays', 'drawElementsInstanced', 'drawArraysInstanced']) {
        const original = proto[name];
        proto[name] = function (...a) {
          if (window.firstDrawMs === undefined) window.firstDrawMs = performance.now();
          window.drawCalls = (window.drawCalls || 0) + 1;
          return original.apply(this, a);
        };
      }
    }
  });
  return page;
}

async function waitForLine(page, pattern, seconds) {
  const deadline = Date.now() + seconds * 1000 * slow;
  for (;;) {
    const line = page.lines.find((l) => (typeof pattern === 'string' ? l.includes(pattern) : pattern.test(l)));
    if (line !== undefined) return line;
    if (page.errors.length || Date.now() > deadline) return null;
    await sleep(100);
  }
}

async function waitForDraws(page, seconds) {
  const deadline = Date.now() + seconds * 1000 * slow;
  while (Date.now() < deadline) {
    if (await page.evaluate(() => (window.drawCalls || 0) > 0)) return true;
    await sleep(100);
  }
  return false;
}

async function shot(page, name) {
  const file = path.join(outDir, `${name}.png`);
  await page.screenshot({ path: file });
  return decodePng(fs.readFileSync(file));
}

// The page's own complaints: uncaught errors, an abort, the problem overlay.
async function pageProblems(page) {
  const problems = page.errors.map((e) => `page error: ${e}`);
  for (const l of page.lines) if (/^Aborted\(|RuntimeError|^zolvey: /.test(l)) problems.push(`console: ${l}`);
  const overlay = await page.evaluate(() => {
    const o = document.getElementById('overlay');
    return o && o.className === 'problem' ? o.textContent : '';
  }).catch(() => '');
  if (overlay) problems.push(`the page shows a problem: ${overlay}`);
  return problems;
}

// A file of the data folder as IndexedDB holds it (what a reload finds).
async function storedFile(page, name, root) {
  const b64 = await page.evaluate(async (name, root) => {
    if (!root || !(await indexedDB.databases()).some((d) => d.name === root)) return null;
    const file = `${root}/zolvey/${name}`;
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open(root);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    if (!db.objectStoreNames.contains('FILE_DATA')) return null;
    const entry = await new Promise((resolve, reject) => {
      const req = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    db.close();
    if (!entry || !entry.contents) return null;
    let text = '';
    const bytes = new Uint8Array(entry.contents);
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return btoa(text);
  }, name, root);
  return b64 === null ? null : Buffer.from(b64, 'base64');
}

// The stored record (the settings' "recordhighest"), read with sqlite3 from
// the files IndexedDB holds; null when there is none.
async function storedRecord(page, root) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zolvey-web-'));
  for (const suffix of ['', '-wal']) {
    const bytes = await storedFile(page, `settings.db${suffix}`, root);
    if (bytes) fs.writeFileSync(path.join(dir, `settings.db${suffix}`), bytes);
  }
  if (!fs.existsSync(path.join(dir, 'settings.db'))) return null;
  const out = execFileSync('sqlite3', [path.join(dir, 'settings.db'),
                                       "SELECT value FROM prefs WHERE key = 'recordhighest';"]).toString().trim();
  fs.rmSync(dir, { recursive: true, force: true });
  return out === '' ? null : Number(out);
}

const installIdOf = (line) => (line && /"install_id":"([^"]+)"/.exec(line) || [])[1];

// ---- the checks -----------------------------------------------------------
// Each returns a list of what went wrong (empty: it holds).

const checks = {
  // The road scene drawn: a screenshot that is not one colour (nor a few).
  async road(browser, base) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    const started = Date.now();
    await page.goto(`${base}/zolvey.html?scene=Tandrel`);
    if (!(await waitForDraws(page, 60))) return ['nothing was drawn within 60 s', ...(await pageProblems(page))];
    figures.firstDrawMs = Math.round(await page.evaluate(() => window.firstDrawMs));
    figures.firstDrawWallMs = Date.now() - started;
    await sleep(1500 * slow);
    const picture = await shot(page, 'road-portrait');
    const colours = colourCount(picture);
    figures.roadColours = colours;
    const problems = await pageProblems(page);
    if (picture.width !== 780 || picture.height !== 1688) {
      problems.push(`the screenshot is ${picture.width}x${picture.height}, not the phone's 780x1688`);
    }
    if (colours < 50) problems.push(`the road scene shows only ${colours} colours`);
    fs.writeFileSync(path.join(outDir, 'road.log'), page.lines.join('\n'));
    await context.close();
    return problems;
  },

  // A swipe of a finger starts the run: the start panel ("drag to start",
  // the title) gives way to the play panel (height and record).
  async swipe(browser, base) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    await page.goto(`${base}/zolvey.html?scene=Tandrel`);
    if (!(await waitForDraws(page, 60))) return ['nothing was drawn within 60 s'];
    await sleep(2000 * slow);
    const before = await shot(page, 'swipe-before');
    await sleep(500);
    const still = await shot(page, 'swipe-still');
    // Sideways, as a thumb does: 250 CSS pixels (500 device pixels) in 16 moves.
    await page.touchscreen.touchStart(90, 560);
    for (let i = 1; i <= 16; i++) {
      await page.touchscreen.touchMove(90 + (250 * i) / 16, 560);
      await sleep(16);
    }
    await sleep(300);
    await page.touchscreen.touchEnd();
    await sleep(1500 * slow);
    const after = await shot(page, 'swipe-after');
    const problems = await pageProblems(page);
    // The bottom band holds the start button, the top band the title.
    const idle = changedShare(before, still, 0.84, 0.93);
    const bottom = changedShare(before, after, 0.84, 0.93);
    const top = changedShare(before, after, 0.08, 0.2);
    figures.swipe = { idle: +idle.toFixed(3), bottom: +bottom.toFixed(3), top: +top.toFixed(3) };
    if (idle > 0.05) problems.push(`the start panel changes by itself (${(idle * 100).toFixed(1)}% of its band)`);
    if (bottom < 0.15 || top < 0.05) {
      problems.push(`the swipe did not start the run: the start panel is still shown ` +
                    `(${(bottom * 100).toFixed(1)}% of the button band, ${(top * 100).toFixed(1)}% of the title band changed)`);
    }
    fs.writeFileSync(path.join(outDir, 'swipe.log'), page.lines.join('\n'));
    await context.close();
    return problems;
  },

  // The bot reaches a perfect jump; the install id and the record it leaves
  // are the ones a reload of the page finds.
  async reload(browser, base) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    await page.goto(`${base}/zolvey.html?autoplay&seed=3`);
    const problems = [];
    const first = await waitForLine(page, '"install_id"', 60);
    const id = installIdOf(first);
    if (!id) problems.push('no install id in the log ("session ping recorded")');
    const perfect = await waitForLine(page, 'A perfect jump!', 150);
    if (!perfect) problems.push('?autoplay&seed=3 did not reach "A perfect jump!" within 150 s');
    await sleep(1500 * slow);  // the record and its flush to IndexedDB
    problems.push(...(await pageProblems(page)));
    fs.writeFileSync(path.join(outDir, 'autoplay.log'), page.lines.join('\n'));
    // The game is left for a page of the same origin (the server's "not
    // found"): what IndexedDB holds then is what the reload must find.
    // data_folder.js names the database after the folder it mounts.
    const root = await page.evaluate(() => window.Module && Module.zolveyData && Module.zolveyData.root);
    await page.goto(`${base}/no-game-here.html`);
    const record = await storedRecord(page, root);
    const storedId = (await storedFile(page, 'attribution_install_id', root) || '').toString().trim();
    if (!(record > 0)) problems.push(`no record stored in IndexedDB after the run (${record})`);
    if (id && storedId !== id) problems.push(`IndexedDB holds install id '${storedId}', the log said '${id}'`);

    page.lines = [];
    await page.goto(`${base}/zolvey.html`);
    const again = installIdOf(await waitForLine(page, '"install_id"', 60));
    if (again !== id) problems.push(`after a reload the install id is '${again}', not '${id}'`);
    await waitForLine(page, /ns_config_(success|failed)/, 30);
    await sleep(2000 * slow);
    const recordAfter = await storedRecord(page, root);
    if (recordAfter !== record) problems.push(`after a reload the record is ${recordAfter}, not ${record}`);
    figures.reload = { installId: id, record, recordAfter };
    fs.writeFileSync(path.join(outDir, 'reload.log'), page.lines.join('\n'));
    problems.push(...(await pageProblems(page)));
    await context.close();
    return problems;
  },

  // The level game's bot completes a level.
  async levels(browser, base) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context);
    await page.goto(`${base}/zolvey.html?list=levels&autoplay`);
    const problems = [];
    const done = await waitForLine(page, 'Level autoplay: level complete', 150);
    if (!done) problems.push('?list=levels&autoplay did not complete a level within 150 s');
    fs.writeFileSync(path.join(outDir, 'levels.log'), page.lines.join('\n'));
    problems.push(...(await pageProblems(page)));
    await context.close();
    return problems;
  },

  // The data folder page (tests/web/data_folder_check.cpp), when built:
  // three loads count 1, 2, 3 in a renamed file and an SQLite queue; a
  // browser that refuses storage gets one warning and a run from memory.
  async datafolder(browser) {
    const dir = process.env.CHECKS_DIR;
    if (!dir || !fs.existsSync(path.join(dir, 'data_folder_check.html'))) return ['data_folder_check.html not built'];
    const server = await serve(dir);
    const problems = [];
    try {
      const context = await browser.createBrowserContext();
      const page = await phonePage(context);
      for (let n = 1; n <= 3; n++) {
        page.lines = [];
        await page.goto(`${server.url}/data_folder_check.html`);
        const line = await waitForLine(page, 'data folder check:', 20);
        const want = `data folder check: file ${n}, database ${n}, journal delete`;
        if (line !== want) problems.push(`load ${n} printed '${line}', not '${want}'`);
        await sleep(300);  // its flush to IndexedDB
      }
      problems.push(...(await pageProblems(page)));
      await context.close();

      const refusing = await browser.createBrowserContext();
      const denied = await phonePage(refusing);
      await denied.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', {
          get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
        });
      });
      await denied.goto(`${server.url}/data_folder_check.html`);
      const line = await waitForLine(denied, 'data folder check:', 20);
      const warnings = denied.lines.filter((l) => l.startsWith('[Warning] Storage: the browser refused'));
      if (warnings.length !== 1) problems.push(`refused storage gave ${warnings.length} warnings, not one`);
      if (!line || !line.includes('file 1, database 1')) problems.push(`refused storage: the page printed '${line}'`);
      await refusing.close();

      // A full quota: the copy to IndexedDB fails; one warning, the page goes on.
      const full = await browser.createBrowserContext();
      const quota = await phonePage(full);
      await quota.evaluateOnNewDocument(() => {
        IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
      });
      await quota.goto(`${server.url}/data_folder_check.html`);
      const counted = await waitForLine(quota, 'data folder check:', 20);
      await sleep(500);
      const quotaWarnings = quota.lines.filter((l) => l.startsWith('[Warning] Storage: the browser refused') &&
                                                   l.includes('QuotaExceededError'));
      if (quotaWarnings.length !== 1) problems.push(`a full quota gave ${quotaWarnings.length} warnings, not one`);
      if (!counted || !counted.includes('file 1, database 1')) problems.push(`full quota: the page printed '${counted}'`);
      problems.push(...(await pageProblems(quota)));
      await full.close();
    } finally {
      server.stop();
    }
    return problems;
  },

  // The HTTP client under the browser's own rules, as a page of another
  // origin than its server: a redirect shows only as Redirected, a host that
  // does not allow the page fails like one that cannot be reached.
  async fetch(browser) {
    const dir = process.env.CHECKS_DIR;
    if (!dir || !fs.existsSync(path.join(dir, 'http_fetch_check_page.html'))) return ['http_fetch_check_page.html not built'];
    const pages = await serve(dir);
    const api = await startServer({ cors: true });
    const problems = [];
    try {
      const context = await browser.createBrowserContext();
      const page = await phonePage(context);
      const base = `http://127.0.0.1:${api.address().port}`;
      await page.goto(`${pages.url}/http_fetch_check_page.html?base=${encodeURIComponent(base)}`);
      const summary = await waitForLine(page, /^\d+ of \d+ cases failed$/, 30);
      if (!summary) problems.push('the check page did not finish within 30 s');
      else if (!summary.startsWith('0 of')) problems.push(summary);
      for (const l of page.lines) if (l.startsWith('FAIL')) problems.push(l);
      if (!page.lines.some((l) => l.startsWith('ok   a host that does not allow the page (CORS)'))) {
        problems.push('the CORS case did not run');
      }
      fs.writeFileSync(path.join(outDir, 'fetch.log'), page.lines.join('\n'));
      await context.close();
    } finally {
      pages.stop();
      api.closeAllConnections();
      api.close();
    }
    return problems;
  },

  // The same scene held sideways: the canvas follows the viewport.
  async landscape(browser, base) {
    const context = await browser.createBrowserContext();
    const page = await phonePage(context, { landscape: true });
    await page.goto(`${base}/zolvey.html?scene=Tandrel`);
    if (!(await waitForDraws(page, 60))) return ['nothing was drawn within 60 s'];
    await sleep(1500 * slow);
    const picture = await shot(page, 'road-landscape');
    const problems = await pageProblems(page);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return c ? [c.width, c.height] : null;
    });
    if (!canvas || canvas[0] <= canvas[1]) problems.push(`the canvas is not wider than high sideways (${canvas})`);
    if (colourCount(picture) < 50) problems.push('the sideways road scene shows only a few colours');
    await context.close();
    return problems;
  },
};

async function main() {
  if (!fs.existsSync(path.join(buildDir, 'zolvey.html'))) {
    console.error(`browser test: no zolvey.html in ${buildDir} (run scripts/web-build first)`);
    process.exit(2);
  }
  const server = await serve(buildDir);
  const browser = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
  let status = 0;
  let failures;
  try {
    failures = await runChecks(checks, browser, server.url, { only });
  } finally {
    await browser.close();
    server.stop();
  }
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2));
  console.log(`figures: ${JSON.stringify(figures)}`);
  if (failures.length) {
    console.log(`browser test: ${failures.length} check(s) failed: ${failures.join(', ')} (pictures and logs in ${outDir})`);
    status = 1;
  }
  process.exit(status);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
