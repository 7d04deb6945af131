#!/usr/bin/env python3
"""Serves the built page on this machine only (127.0.0.1): the page's own
files (vortelix*, of the kinds below, in the folder itself; the folder is a
build tree with much else in it), each as the build compressed it (NAME.br,
NAME.gz) when the browser takes that encoding, else as it is. Prints the
page's address, with the port the system chose when asked for port 0.

    web_serve.py PAGE_DIR [PORT]
"""
import http.server
import os
import re
import sys
import urllib.parse

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
PAGE_FILE = re.compile(r"vortelix[A-Za-z0-9_.-]*")
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".vxrec": "application/x-vortelix-recording",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    def accepted(self):
        header = self.headers.get("Accept-Encoding", "")
        names = set()
        for part in header.split(","):
            name, _, quality = part.strip().partition(";")
            if quality.strip().replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                continue
            names.add(name.strip().lower())
        return names

    def send_head(self):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = name[1:] if name.startswith("/") else name
        name = name or "vortelix.html"
        kind = TYPES.get(os.path.splitext(name)[1])
        path = os.path.join(self.directory, name)
        if not kind or not PAGE_FILE.fullmatch(name) or not os.path.isfile(path):
            self.send_error(404)
            return None
        sent, encoding = path, None
        accepted = self.accepted()
        for coding, suffix in ENCODINGS:
            if coding in accepted and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, coding
                break
        f = open(sent, "rb")
        info = os.fstat(f.fileno())
        tag = f'"{info.st_mtime_ns:x}-{info.st_size:x}-{encoding or "identity"}"'
        # Checked again on every load, cheaply when unchanged; the service
        # worker keeps the page for offline play.
        if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            f.close()
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(info.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080

    def handler(*args, **kwargs):
        return PageHandler(*args, directory=folder, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/vortelix.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
