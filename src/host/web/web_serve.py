#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Serves the built page: the page's own files (vortelix*, of the kinds
below, regular files in the folder itself; the folder is a build tree with
much else in it), each as the build compressed it (NAME.br, NAME.gz) when
the browser takes that encoding, else as it is. Listens on 127.0.0.1, or
the address given (0.0.0.0: every network of this machine). Prints the
page's address, with the port the system chose when asked for port 0.
With --check it only tells whether the port can be had, and serves nothing.

    web_serve.py [--host ADDRESS] [--check] PAGE_DIR [PORT]
"""
import argparse
import http.server
import os
import re
import resource
import socket
import stat
import sys
import threading
import time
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
# A connection that sends nothing for this long is closed: one that sends
# half a request and waits holds a thread and a descriptor.
IDLE_SECONDS = 10
# Descriptors kept for the files being sent and the server's own.
SPARE_DESCRIPTORS = 64


def open_page_file(folder, name):
    """The named file of the folder, opened, when it is a regular file there
    (a link is never followed out of the folder); else None."""
    try:
        fd = os.open(name, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC, dir_fd=folder)
    except OSError:
        return None
    info = os.fstat(fd)
    if not stat.S_ISREG(info.st_mode):
        os.close(fd)
        return None
    return os.fdopen(fd, "rb")


class PageHandler(http.server.SimpleHTTPRequestHandler):
    timeout = IDLE_SECONDS

    def accepted(self):
        header = self.headers.get("Accept-Encoding", "")
        names = set()
        for part in header.split(","):
            name, _, quality = part.strip().partition(";")
            if quality.strip().replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                continue
            names.add(name.strip().lower())
        return names

    # The wait for a request is where a connection may sit idle; while it
    # does, the server may close it to make room for a new one.
    def handle_one_request(self):
        self.server.waiting(self.connection, True)
        try:
            super().handle_one_request()
        finally:
            self.server.waiting(self.connection, False)

    def parse_request(self):
        parsed = super().parse_request()
        self.server.waiting(self.connection, False)
        return parsed

    def send_head(self):
        name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = name[1:] if name.startswith("/") else name
        name = name or "vortelix.html"
        kind = TYPES.get(os.path.splitext(name)[1])
        f = None
        if kind and PAGE_FILE.fullmatch(name):
            f = open_page_file(self.server.folder, name)
        if f is None:
            self.send_error(404)
            return None
        encoding = None
        accepted = self.accepted()
        for coding, suffix in ENCODINGS:
            if coding in accepted:
                packed = open_page_file(self.server.folder, name + suffix)
                if packed is not None:
                    f.close()
                    f, encoding = packed, coding
                    break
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


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    request_queue_size = 1024

    def __init__(self, address):
        self.address_family = socket.AF_INET6 if ":" in address[0] else socket.AF_INET
        super().__init__(address, PageHandler)
        self.folder = None
        soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
        limit = soft if soft != resource.RLIM_INFINITY else 65536
        self.most = max(8, limit - SPARE_DESCRIPTORS)
        self.lock = threading.Lock()
        self.open = set()
        self.idle = {}

    def waiting(self, connection, idle):
        with self.lock:
            if idle:
                self.idle[connection] = time.monotonic()
            else:
                self.idle.pop(connection, None)

    # With every descriptor but the spare ones taken, the connection that
    # has waited longest for its request makes room for the new one, so
    # that idle connections never keep a player out.
    def process_request(self, request, client_address):
        with self.lock:
            if len(self.open) >= self.most and self.idle:
                oldest = min(self.idle, key=self.idle.get)
                del self.idle[oldest]
                try:
                    oldest.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            self.open.add(request)
        super().process_request(request, client_address)

    def shutdown_request(self, request):
        with self.lock:
            self.open.discard(request)
            self.idle.pop(request, None)
        super().shutdown_request(request)

    # A browser that closes a connection, or lets it sit, is no fault.
    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=8080)
    return parser.parse_args()


def main():
    args = arguments()
    try:
        server = PageServer((args.host, args.port))
    except OSError as error:
        sys.exit(f"web_serve.py: cannot serve on {args.host} port {args.port}: {error.strerror}")
    if args.check:
        server.server_close()
        return
    try:
        server.folder = os.open(args.folder, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    except OSError as error:
        sys.exit(f"web_serve.py: cannot serve {args.folder}: {error.strerror}")
    host = f"[{args.host}]" if ":" in args.host else args.host
    print(f"http://{host}:{server.server_address[1]}/vortelix.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
