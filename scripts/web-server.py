#!/usr/bin/env python3
"""Serves a folder of the browser build on 127.0.0.1: each file with its type,
and its .br or .gz form (written beside it by scripts/build-web) to a browser
that accepts that encoding.
    web-server.py SITE_DIR PORT      (PORT 0: any free port, printed)"""
import http.server
import os
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
    '.gz': 'application/gzip',
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = [e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')]
        chosen, encoding = path, None
        if not path.endswith('.gz'):
            for enc, suffix in (('br', '.br'), ('gzip', '.gz')):
                if enc in accepted and os.path.isfile(path + suffix):
                    chosen, encoding = path + suffix, enc
                    break
        f = open(chosen, 'rb')
        stat = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
        self.send_header('Content-Length', str(stat.st_size))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Last-Modified', self.date_time_string(stat.st_mtime))
        # Checked with the server on each visit (a 304 when unchanged); the
        # offline copy is the service worker's.
        self.send_header('Cache-Control', 'no-cache')
        self.send_header('X-Content-Type-Options', 'nosniff')
        self.end_headers()
        return f

    def log_message(self, format, *args):
        if os.environ.get('HOPLAUS_SERVER_LOG'):
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that goes away in the middle of a file (a page closed,
        # a measurement ended) is nothing to report.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: Handler(*a, directory=site, **k)
    with Server(('127.0.0.1', port), handler) as server:
        print(f'http://127.0.0.1:{server.server_address[1]}/', flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()
