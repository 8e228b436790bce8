// What the browser and page tests share: puppeteer-core from
// PUPPETEER_MODULES, the browser (CHROMIUM, default chromium-headless-shell),
// the phone they emulate, a static server of its own for the build, and the
// loop that runs the checks and prints each one's outcome.

import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';

const requireFrom = createRequire(path.join(path.resolve(process.env.PUPPETEER_MODULES || '.'), 'noop.js'));
const puppeteer = requireFrom('puppeteer-core');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium-headless-shell';

export const slow = Number(process.env.WEB_TEST_SLOWNESS || 1);  // scales every wait
export const phone = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/156.0 Mobile Safari/537.36',
};

// A static server of its own on a free loopback port (python3 -m http.server).
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const m = /port (\d+)/.exec(said);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}`, stop: () => server.kill() });
    });
    server.stderr.on('data', () => {});
    server.on('exit', (code) => reject(new Error(`the static server ended (${code}): ${said}`)));
  });
}

// Headless Chromium drawing WebGL 2 through SwiftShader.
export function launchBrowser(extraFlags = []) {
  const flags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extraFlags];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // root cannot use the sandbox
  return puppeteer.launch({ executablePath: chromium, headless: 'shell', args: flags });
}

// Runs each check(browser, url), which returns its problems (a throw is one),
// printing "ok" or "FAIL" with the label, the name and the time taken, and
// the problems; returns the names of the checks that failed.
export async function runChecks(checks, browser, url, { label = '', only = null } = {}) {
  const failures = [];
  for (const [name, check] of Object.entries(checks)) {
    if (only && !only.includes(name)) continue;
    const t0 = Date.now();
    let problems;
    try {
      problems = await check(browser, url);
    } catch (e) {
      problems = [`threw: ${e.stack || e}`];
    }
    console.log(`${problems.length ? 'FAIL' : 'ok  '} ${label}${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
    for (const p of problems) console.log(`     ${p}`);
    if (problems.length) failures.push(name);
  }
  return failures;
}
