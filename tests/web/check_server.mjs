// The loopback server of the browser build's HTTP checks: echoes, statuses,
// sizes, redirects, a server that never answers, a collector, a ping
// endpoint and a configuration, and /seen, what it was sent. With cors it
// answers a page of another origin as a real service must (preflight
// included), except on /nocors, which a browser must then refuse to show.
import http from 'node:http';

export function startServer({ cors = false } = {}) {
  const seen = {};
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    if (cors && !url.pathname.startsWith('/nocors')) {
      res.setHeader('Access-Control-Allow-Origin', '*');
      res.setHeader('Access-Control-Allow-Headers', 'authorization, content-type, accept');
      res.setHeader('Access-Control-Allow-Methods', 'GET, POST');
      res.setHeader('Access-Control-Expose-Headers', 'x-echo, retry-after, location');
      if (req.method === 'OPTIONS') {
        res.writeHead(204);
        res.end();
        return;
      }
    }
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
      } else if (what === 'nocors') {
        res.writeHead(200);
        res.end('only for pages of its own origin');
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
