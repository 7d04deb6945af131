#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The page's server (src/host/web/web_serve.py) and scripts/web, on
loopback, against a folder of stand-in page files:

    serve_test.py SOURCE_DIR
"""
import os
import resource
import select
import socket
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
SERVER = os.path.join(SOURCE_DIR, "src/host/web/web_serve.py")
# The usual limit of open files, under which the server must still serve.
USUAL_LIMIT = 1024
HALF_REQUESTS = 1100
# Rounds of a second each, well past the server's idle time.
TRICKLES = 40


def limit_files():
    resource.setrlimit(resource.RLIMIT_NOFILE, (USUAL_LIMIT, USUAL_LIMIT))


class Server:
    """The server on a port the system picks, in a folder of its own."""

    def __init__(self, folder, limited=False):
        self.process = subprocess.Popen([sys.executable, SERVER, folder, "0"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True,
                                        preexec_fn=limit_files if limited else None)
        address = self.process.stdout.readline().strip()
        if not address:
            raise RuntimeError("the server printed no address: " + self.process.stderr.read())
        self.port = int(address.split(":")[2].split("/")[0])

    def stop(self):
        self.process.terminate()
        _, errors = self.process.communicate()
        return errors


def request(port, name, headers=""):
    """The status and body of a GET of `name`."""
    with socket.create_connection(("127.0.0.1", port)) as s:
        s.sendall(f"GET /{name} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n{headers}\r\n".encode())
        answer = b""
        while chunk := s.recv(65536):
            answer += chunk
    head, _, body = answer.partition(b"\r\n\r\n")
    return int(head.split()[1]), head.decode("latin1"), body


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        self.folder = os.path.join(self.root, "page")
        os.mkdir(self.folder)
        os.mkdir(os.path.join(self.root, "outside"))
        self.write("vortelix.html", b"<!doctype html>page")
        self.write("vortelix.html.br", b"packed")
        with open(os.path.join(self.root, "outside", "secret.txt"), "w") as f:
            f.write("secret")
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.stop()
        self.scratch.cleanup()

    def write(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    def serve(self, **options):
        server = Server(self.folder, **options)
        self.servers.append(server)
        return server

    def test_serves_the_page_files_as_compressed_where_taken(self):
        server = self.serve()
        self.assertEqual(request(server.port, "vortelix.html")[2], b"<!doctype html>page")
        status, head, body = request(server.port, "vortelix.html", "Accept-Encoding: gzip, br\r\n")
        self.assertEqual((status, body), (200, b"packed"))
        self.assertIn("Content-Encoding: br", head)

    def test_serves_only_regular_files_inside_the_folder(self):
        os.symlink("../outside/secret.txt", os.path.join(self.folder, "vortelix-link.html"))
        os.symlink("vortelix.html", os.path.join(self.folder, "vortelix-same.html"))
        os.symlink("../outside/secret.txt", os.path.join(self.folder, "vortelix.js.br"))
        self.write("vortelix.js", b"script")
        os.mkdir(os.path.join(self.folder, "vortelix-folder.html"))
        server = self.serve()
        cases = [("vortelix-link.html", "", 404, b"secret"), ("vortelix-same.html", "", 404, b"page"),
                 ("vortelix-folder.html", "", 404, None), ("vortelix.js", "Accept-Encoding: br\r\n", 200, b"secret")]
        for name, headers, status, never in cases:
            with self.subTest(name=name):
                got, _, body = request(server.port, name, headers)
                self.assertEqual(got, status)
                if never is not None:
                    self.assertNotIn(never, body)

    def test_half_requests_do_not_keep_anyone_out(self):
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        wanted = HALF_REQUESTS + 256
        if hard != resource.RLIM_INFINITY and hard < wanted:
            self.skipTest(f"this test opens {wanted} files; the limit here is {hard}")
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, wanted), hard))
        server = self.serve(limited=True)
        waiting = []
        try:
            for _ in range(HALF_REQUESTS):
                s = socket.create_connection(("127.0.0.1", server.port))
                s.sendall(b"GET /vortelix.html HTTP/1.1\r\nHost:")
                waiting.append(s)
            player = socket.create_connection(("127.0.0.1", server.port))
            player.sendall(b"GET /vortelix.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            # They go on sending a byte now and then, so that no idle time
            # runs out: only making room for the player lets it in.
            answer = select.poll()
            answer.register(player, select.POLLIN)
            answered = False
            for _ in range(TRICKLES):
                if answer.poll(1000):
                    answered = True
                    break
                for s in waiting:
                    try:
                        s.send(b"x")
                    except OSError:
                        pass
            self.assertTrue(answered, "the player was never answered")
            self.assertTrue(player.recv(64).startswith(b"HTTP/1.0 200"))
            player.close()
        finally:
            for s in waiting:
                s.close()
            resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))

    def test_a_client_that_goes_mid_answer_is_no_error(self):
        # More than the sockets' buffers hold, so that the server is still
        # writing when the client has gone.
        self.write("vortelix.data", os.urandom(48 * 1024 * 1024))
        server = self.serve()
        for _ in range(3):
            s = socket.create_connection(("127.0.0.1", server.port))
            s.sendall(b"GET /vortelix.data HTTP/1.1\r\nHost: x\r\n\r\n")
            s.recv(1)
            # Closed with a reset, as a browser that gives up does.
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            s.close()
        self.assertEqual(request(server.port, "vortelix.html")[0], 200)
        self.servers.remove(server)
        self.assertEqual(server.stop(), "")

    def test_a_port_taken_is_one_line(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = str(taken.getsockname()[1])
            for args in [[self.folder, port], ["--check", self.folder, port]]:
                with self.subTest(args=args):
                    run = subprocess.run([sys.executable, SERVER] + args, capture_output=True, text=True, timeout=60)
                    self.assertNotEqual(run.returncode, 0)
                    self.assertEqual(run.stdout, "")
                    self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
                    self.assertIn(port, run.stderr)

    def test_scripts_web_finds_a_port_taken_before_building(self):
        # Every tool a build would start leaves a mark instead.
        tools = os.path.join(self.root, "tools")
        os.mkdir(tools)
        mark = os.path.join(self.root, "built")
        for tool in ["dpkg-query", "apt-get", "cmake", "emcmake", "node", "npm"]:
            with open(os.path.join(tools, tool), "w") as f:
                f.write(f"#!/bin/sh\ntouch '{mark}'\nexit 1\n")
            os.chmod(os.path.join(tools, tool), 0o755)
        env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = str(taken.getsockname()[1])
            run = subprocess.run([os.path.join(SOURCE_DIR, "scripts/web"), port], capture_output=True, text=True,
                                 env=env, timeout=60)
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(len(run.stderr.splitlines()), 1, run.stderr)
        self.assertFalse(os.path.exists(mark))


if __name__ == "__main__":
    unittest.main()
