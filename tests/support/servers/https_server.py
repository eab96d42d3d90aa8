#!/usr/bin/python3
"""An HTTPS server for the transfer tests, on 127.0.0.1 only: GET and PUT of the files of one
folder behind Basic authentication, with its own certificate; --rate slows the sending."""
import argparse
import base64
import os
import ssl
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, required=True)
parser.add_argument("--root", required=True)
parser.add_argument("--user", required=True)
parser.add_argument("--password", required=True)
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--rate", type=int, default=0)
args = parser.parse_args()
expected = "Basic " + base64.b64encode(f"{args.user}:{args.password}".encode()).decode()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *unused):
        pass

    def reply(self, code, body=b""):
        self.send_response(code)
        if code == 401:
            self.send_header("WWW-Authenticate", 'Basic realm="board"')
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def path_of(self):
        return os.path.join(args.root, os.path.basename(self.path))

    def authorized(self):
        if self.headers.get("Authorization") == expected:
            return True
        length = int(self.headers.get("Content-Length") or 0)
        if length and self.command == "PUT" and "100-continue" not in (self.headers.get("Expect") or ""):
            self.rfile.read(length)
        self.close_connection = True
        self.reply(401)
        return False

    def do_GET(self):
        if not self.authorized():
            return
        path = self.path_of()
        if not os.path.isfile(path):
            self.reply(404)
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        chunk = 64 * 1024
        for start in range(0, len(data), chunk):
            self.wfile.write(data[start:start + chunk])
            if args.rate:
                time.sleep(chunk / args.rate)

    def do_PUT(self):
        if not self.authorized():
            return
        length = int(self.headers["Content-Length"])
        data = self.rfile.read(length)
        with open(self.path_of() + ".part", "wb") as f:
            f.write(data)
        os.replace(self.path_of() + ".part", self.path_of())
        self.reply(201)


server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(args.cert, args.key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.serve_forever()
