// Runs the browser build's node checks (http_fetch_check.js and
// services_check.js, built with scripts/web-build) against a server of
// their own on loopback; node's fetch is the browser's API.
// usage: node node_checks.mjs DIR   (the folder holding the .js checks)
import { startServer } from './check_server.mjs';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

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
