#!/usr/bin/python3
"""Serves the built page (scripts/web.sh): a static server for one folder that gzips what
compresses (the page, js, wasm, data, manifest) for browsers that accept it and sends the types
the page needs (application/wasm for streaming compilation, the manifest's type).

  serve.py FOLDER HOST PORT

The compressed bytes are made once per file version (size and modification time) and kept.
"""
import email.utils
import gzip
import http.server
import io
import os
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
    ".data": "application/octet-stream", ".png": "image/png", ".webmanifest": "application/manifest+json",
}
COMPRESS = {".html", ".js", ".wasm", ".data", ".webmanifest"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    packed = {}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        if ext not in COMPRESS or "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().send_head()
        stat = os.stat(path)
        modified = email.utils.formatdate(int(stat.st_mtime), usegmt=True)
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if email.utils.parsedate_to_datetime(since).timestamp() >= int(stat.st_mtime):
                    self.send_response(304)
                    self.send_header("Last-Modified", modified)
                    self.end_headers()
                    return None
            except (TypeError, ValueError):
                pass
        key = (path, stat.st_size, stat.st_mtime_ns)
        body = Handler.packed.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 9, mtime=0)
            Handler.packed[key] = body
        self.send_response(200)
        self.send_header("Content-Type", TYPES[ext])
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "no-cache")  # the service worker keeps the versions
        self.end_headers()
        return io.BytesIO(body)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    folder, host, port = argv[1], argv[2], int(argv[3])
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    server_class = http.server.ThreadingHTTPServer
    if ":" in host:
        server_class = type("Server6", (server_class,), {"address_family": socket.AF_INET6})
    server = server_class((host, port), handler)
    print(f"serve: http://{host if ':' not in host else '[' + host + ']'}:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main(sys.argv)
