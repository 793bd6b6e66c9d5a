// Serves the built page (scripts/web.sh --serve, and the browser test): static files of one
// folder, on 127.0.0.1 unless told otherwise. Files go gzipped to a browser that takes gzip.
//
//   node web/serve.mjs --dir build/web/site [--host 127.0.0.1] [--port 8080]
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {gzipSync} from 'node:zlib';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Starts serving `dir`; resolves to the server once it listens (port 0: any free port).
export function serve({dir, host = '127.0.0.1', port = 8080}) {
  const root = resolve(dir);
  const zipped = new Map();  // path -> gzipped bytes, made once
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://page').pathname);
      const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), {code: 'ENOENT'});
      const info = await stat(file);
      if (!info.isFile()) throw Object.assign(new Error('not a file'), {code: 'ENOENT'});
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        // A rebuilt game is never mixed with parts of the one before.
        'Cache-Control': 'no-cache',
      };
      let body;
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        const key = file + ':' + info.mtimeMs;
        if (!zipped.has(key)) zipped.set(key, gzipSync(await readFile(file), {level: 9}));
        body = zipped.get(key);
        headers['Content-Encoding'] = 'gzip';
      } else {
        body = await readFile(file);
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      const missing = error.code === 'ENOENT' || error.code === 'ENOTDIR' || error instanceof URIError;
      response.writeHead(missing ? 404 : 500, {'Content-Type': 'text/plain'});
      response.end(missing ? 'not found\n' : 'server error\n');
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolvePromise(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const dir = option('--dir', 'build/web/site');
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  const server = await serve({dir, host, port});
  const where = server.address();
  console.log(`Serving ${dir} at http://${where.family === 'IPv6' ? `[${where.address}]` : where.address}:${where.port}/ (Ctrl+C stops)`);
}
