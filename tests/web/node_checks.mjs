// Runs the browser build's node checks (http_fetch_check.js and
// services_check.js, built with scripts/web-build) against a server of
// their own on loopback; node's fetch is the browser's API.
// usage: node node_checks.mjs DIR   (the folder holding the .js checks)
import http from 'node:http';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

function startServer() {
  const seen = {};
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => {
      if (url.pathname !== '/seen') {
        (seen[url.pathname] = seen[url.pathname] || []).push(
          { method: req.method, body, authorization: req.headers.authorization || '' });
      }
      const [, what, arg] = url.pathname.split('/');
      if (what === 'seen') {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(JSON.stringify(seen));
      } else if (what === 'echo') {
        res.writeHead(200, { 'X-Echo': 'yes' });
        res.end(`${req.method} ${body} ${req.headers.authorization || ''}`);
      } else if (what === 'status') {
        res.writeHead(Number(arg), { 'Retry-After': '7' });
        res.end('no');
      } else if (what === 'bytes') {
        res.writeHead(200, { 'Content-Length': String(arg) });
        res.end('x'.repeat(Number(arg)));
      } else if (what === 'chunked') {
        res.writeHead(200);
        res.write('x'.repeat(Number(arg) / 2));
        setTimeout(() => res.end('x'.repeat(Number(arg) / 2)), 20);
      } else if (what === 'redirect') {
        res.writeHead(302, { Location: '/echo' });
        res.end();
      } else if ((what === 'collect' || what === 'ping') && arg === 'ok') {
        res.writeHead(200);
        res.end('{}');
      } else if ((what === 'collect' || what === 'ping') && arg === 'redirect') {
        res.writeHead(302, { Location: `/${what}/elsewhere` });
        res.end();
      } else if (what === 'config') {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end('{"ns_greeting": "hello"}');
      } else if (what === 'silent') {
        // never answers
      } else {
        res.writeHead(404);
        res.end();
      }
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function run(program) {
  const server = await startServer();
  const base = `http://127.0.0.1:${server.address().port}`;
  const code = await new Promise((resolve) => {
    const check = spawn(process.execPath, [program, base], { stdio: 'inherit' });
    check.on('exit', (c) => resolve(c === null ? 1 : c));
  });
  server.closeAllConnections();
  server.close();
  return code;
}

const dir = process.argv[2] || '.';
let status = 0;
let ran = 0;
for (const name of ['http_fetch_check.js', 'services_check.js']) {
  const program = path.join(dir, name);
  if (!fs.existsSync(program)) continue;
  ran++;
  console.log(`== ${name}`);
  if ((await run(program)) !== 0) status = 1;
}
if (!ran) {
  console.log(`node checks: none built in ${dir}`);
  status = 2;
}
process.exit(status);
