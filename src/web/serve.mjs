// Serves the browser's site from a folder, for playing and for the tests:
//   node serve.mjs SITE_DIR [--host ADDRESS] [--port N] [--log]
// Loopback (127.0.0.1) unless another address is given (0.0.0.0: the local
// network, so a phone on it can open the game). Files are sent with their
// proper types (the module as application/wasm), compressed when the browser
// takes it, and checked again on every load (`no-cache` with an ETag and a
// Last-Modified, so a file the browser has is answered with a bodiless 304
// and a new build is still seen at once). Only files inside the folder are
// served. Prints "serving http://HOST:PORT/" once it listens; with --log also
// "sent BYTES STATUS PATH" for each answer, BYTES as they went on the wire.

import { createHash } from 'node:crypto';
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
  '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8',
};
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.webmanifest', '.json', '.ttf', '.css', '.ico']);

function options(argv) {
  const o = { root: null, host: '127.0.0.1', port: 8080, log: false };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--host') o.host = argv[++i];
    else if (argv[i] === '--log') o.log = true;
    else if (argv[i] === '--port') o.port = Number(argv[++i]);
    else o.root = argv[i];
  }
  if (!o.root || !Number.isInteger(o.port) || o.port < 0 || o.port > 65535) {
    console.error('usage: node serve.mjs SITE_DIR [--host ADDRESS] [--port N] [--log]');
    process.exit(2);
  }
  o.root = path.resolve(o.root);
  return o;
}

const o = options(process.argv.slice(2));

// A file's validator: a digest of its bytes, kept while its size and time
// stay the same.
const tags = new Map();
async function entityTag(file, stat) {
  const known = tags.get(file);
  if (known && known.size === stat.size && known.mtime === stat.mtimeMs) return known.tag;
  const hash = createHash('sha256');
  for await (const chunk of createReadStream(file)) hash.update(chunk);
  const tag = hash.digest('base64url').slice(0, 22);
  tags.set(file, { size: stat.size, mtime: stat.mtimeMs, tag });
  return tag;
}

// Whether the browser's copy is still this file: If-None-Match decides when
// it is sent, If-Modified-Since otherwise.
function fresh(req, tag, stat) {
  const match = req.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((t) => t.trim().replace(/^W\//, '') === tag || t.trim() === '*');
  const since = Date.parse(req.headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since;
}

const server = createServer(async (req, res) => {
  if (o.log) {
    const start = req.socket.bytesWritten;
    res.on('finish', () =>
      console.log(`sent ${req.socket.bytesWritten - start} ${res.statusCode} ${req.url}`));
  }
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
    const gzip = COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] ?? '');
    // The compressed bytes are another representation: another tag.
    const tag = `"${await entityTag(file, stat)}${gzip ? '-gz' : ''}"`;
    const headers = {
      'Content-Type': TYPES[ext] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: tag,
      'Last-Modified': new Date(stat.mtimeMs).toUTCString(),
      'X-Content-Type-Options': 'nosniff',
    };
    if (COMPRESSED.has(ext)) headers.Vary = 'Accept-Encoding';
    if (fresh(req, tag, stat)) {
      delete headers['Content-Type'];
      res.writeHead(304, headers).end();
      return;
    }
    if (gzip) headers['Content-Encoding'] = 'gzip';
    else headers['Content-Length'] = stat.size;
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
