// Serves the browser's site from a folder, for playing and for the tests:
//   node serve.mjs SITE_DIR [--host ADDRESS] [--port N]
// Loopback (127.0.0.1) unless another address is given (0.0.0.0: the local
// network, so a phone on it can open the game). Files are sent with their
// proper types (the module as application/wasm), compressed when the browser
// takes it, and checked again on every load, so a new build is seen at once.
// Only files inside the folder are served. Prints "serving http://HOST:PORT/"
// once it listens.

import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { createGzip } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ttf': 'font/ttf',
  '.css': 'text/css; charset=utf-8',
};
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.webmanifest', '.json', '.ttf', '.css']);

function options(argv) {
  const o = { root: null, host: '127.0.0.1', port: 8080 };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--host') o.host = argv[++i];
    else if (argv[i] === '--port') o.port = Number(argv[++i]);
    else o.root = argv[i];
  }
  if (!o.root || !Number.isInteger(o.port) || o.port < 0 || o.port > 65535) {
    console.error('usage: node serve.mjs SITE_DIR [--host ADDRESS] [--port N]');
    process.exit(2);
  }
  o.root = path.resolve(o.root);
  return o;
}

const o = options(process.argv.slice(2));

const server = createServer(async (req, res) => {
  try {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(o.root, `.${name}`);
    if (file !== o.root && !file.startsWith(o.root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const stat = await fs.stat(file).catch(() => null);
    if (!stat?.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const ext = path.extname(file);
    const headers = {
      'Content-Type': TYPES[ext] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    };
    const gzip = COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] ?? '');
    if (gzip) {
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    } else {
      headers['Content-Length'] = stat.size;
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const body = createReadStream(file);
    if (gzip) pipeline(body, createGzip(), res, () => {});
    else pipeline(body, res, () => {});
  } catch {
    res.writeHead(400).end();
  }
});

server.listen(o.port, o.host, () => {
  const { port } = server.address();
  const shown = o.host === '0.0.0.0' || o.host === '::' ? '127.0.0.1' : o.host;
  console.log(`serving http://${shown}:${port}/`);
  if (o.host === '0.0.0.0' || o.host === '::') {
    for (const list of Object.values(networkInterfaces()))
      for (const a of list ?? [])
        if (a.family === 'IPv4' && !a.internal) console.log(`on the local network: http://${a.address}:${port}/`);
  }
});
