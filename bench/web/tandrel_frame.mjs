// The cost of a drawn frame of the road game's scene "Tandrel" in the page,
// to set beside bench_render's BM_TandrelScene (540x960, whole engine frame
// with glFinish): the page at 270x480 CSS pixels and pixel ratio 2 (a
// 540x960 canvas) in headless Chromium; each animation frame that draws is
// timed from the start of the program's frame until one of its pixels is
// read back (Chromium's gl.finish() does not wait for the GPU process), so
// the software rasteriser's work is counted as the desktop's is. With
// NO_FINISH=1 the frame ends with the program's own work, which is what the
// main thread spends. It also counts the calls that make the page wait for
// the GPU process (state queries, error checks, read-backs) in each drawn
// frame.
//
//   node bench/web/tandrel_frame.mjs BUILD_DIR [FRAMES]
// Environment: PUPPETEER_MODULES, CHROMIUM as for tests/web/browser_test.mjs.

import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';

const dir = path.resolve(process.argv[2] || 'build-web');
const frames = Number(process.argv[3] || 300);
const puppeteer = createRequire(path.join(path.resolve(process.env.PUPPETEER_MODULES || '.'), 'noop.js'))('puppeteer-core');

const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', dir],
                     { stdio: ['ignore', 'pipe', 'ignore'] });
const port = await new Promise((resolve) => {
  let said = '';
  server.stdout.on('data', (c) => { said += c; const m = /port (\d+)/.exec(said); if (m) resolve(m[1]); });
});
const flags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium-headless-shell',
                                         headless: 'shell', args: flags });
try {
  const page = await browser.newPage();
  await page.emulate({ viewport: { width: 270, height: 480, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
                       userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.evaluateOnNewDocument(() => {
    window.drawCalls = 0;
    window.frameMs = [];
    window.waits = {};  // call name: how many, in the timed frames
    window.waitsByFrame = [];
    let waiting = 0;
    window.intervals = [];
    let last = 0;
    const proto = WebGL2RenderingContext.prototype;
    for (const name of ['drawElements', 'drawArrays', 'drawElementsInstanced', 'drawArraysInstanced']) {
      const original = proto[name];
      proto[name] = function (...a) {
        window.drawCalls++;
        window.gl = this;
        return original.apply(this, a);
      };
    }
    const readPixels = proto.readPixels;
    const pixel = new Uint8Array(4);
    // Calls answered synchronously by the GPU process.
    for (const name of ['getParameter', 'isEnabled', 'getError', 'readPixels', 'getShaderParameter',
                        'getProgramParameter', 'getUniformLocation', 'getAttribLocation', 'checkFramebufferStatus',
                        'getBufferSubData', 'clientWaitSync']) {
      const original = proto[name];
      if (!original) continue;
      proto[name] = function (...a) {
        waiting++;
        window.pendingWaits = window.pendingWaits || {};
        window.pendingWaits[name] = (window.pendingWaits[name] || 0) + 1;
        return original.apply(this, a);
      };
    }
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => raf((t) => {
      if (last) window.intervals.push(t - last);
      last = t;
      const draws = window.drawCalls;
      waiting = 0;
      window.pendingWaits = {};
      const start = performance.now();
      callback(t);
      if (window.drawCalls > draws && window.gl) {
        window.waitsByFrame.push(waiting);
        const gl = window.gl;
        if (!window.noFinish) readPixels.call(gl, 0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        window.frameMs.push(performance.now() - start);
        if (window.frameMs.length > 60) {
          for (const [k, v] of Object.entries(window.pendingWaits)) window.waits[k] = (window.waits[k] || 0) + v;
        }
      }
    });
  });
  if (process.env.NO_FINISH) await page.evaluateOnNewDocument(() => { window.noFinish = true; });
  await page.goto(`http://127.0.0.1:${port}/zolvey.html?scene=Tandrel`);
  await page.waitForFunction((n) => window.frameMs.length >= n, { timeout: 300000, polling: 200 }, 60 + frames);
  const result = await page.evaluate((n) => {
    const c = document.getElementById('canvas');
    const ms = window.frameMs.slice(60, 60 + n).sort((a, b) => a - b);
    const gaps = window.intervals.slice(60, 60 + n).sort((a, b) => a - b);
    const waits = window.waitsByFrame.slice(60, 60 + n).sort((a, b) => a - b);
    const kinds = Object.entries(window.waits).map(([k, v]) => `${k} ${(v / n).toFixed(2)}`).join(', ');
    return { canvas: [c.width, c.height], median: ms[Math.floor(ms.length / 2)], interval: gaps[Math.floor(gaps.length / 2)],
             mean: ms.reduce((a, b) => a + b, 0) / ms.length, p90: ms[Math.floor(ms.length * 0.9)],
             waitsMedian: waits[Math.floor(waits.length / 2)], waitsMax: waits[waits.length - 1], kinds };
  }, frames);
  console.log(`Tandrel in the page: canvas ${result.canvas.join('x')}, ${frames} frames: median ` +
              `${result.median.toFixed(2)} ms, mean ${result.mean.toFixed(2)} ms, 90th percentile ${result.p90.toFixed(2)} ms; ` +
              `median time between animation frames ${result.interval.toFixed(2)} ms` + (process.env.NO_FINISH ? ' (no finish)' : ''));
  console.log(`Calls that wait for the GPU process, per drawn frame: median ${result.waitsMedian}, most ` +
              `${result.waitsMax}` + (result.kinds ? ` (${result.kinds} a frame)` : ''));
} finally {
  await browser.close();
  server.kill();
}
