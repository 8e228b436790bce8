// Runs the browser build's HTTP client check (http_fetch_check.js, built by
// scripts/web-build) in node against a server of its own on loopback.
// usage: node http_fetch_check.mjs BUILD_DIR
import http from 'node:http';
import { spawn } from 'node:child_process';
import path from 'node:path';

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  let body = '';
  req.on('data', (c) => { body += c; });
  req.on('end', () => {
    const [, what, arg] = url.pathname.split('/');
    if (what === 'echo') {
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
    } else if (what === 'silent') {
      // never answers
    } else {
      res.writeHead(404);
      res.end();
    }
  });
});

server.listen(0, '127.0.0.1', () => {
  const base = `http://127.0.0.1:${server.address().port}`;
  const check = spawn(process.execPath, [path.join(process.argv[2], 'http_fetch_check.js'), base], { stdio: 'inherit' });
  check.on('exit', (code) => {
    server.closeAllConnections();
    server.close();
    process.exit(code === null ? 1 : code);
  });
});
