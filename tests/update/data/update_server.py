#!/usr/bin/env python3
"""A small stand-in for the update service, for the update tests only.

    update_server.py CERT KEY CONFIG LOG PORT_FILE

Listens on 127.0.0.1 on a port of the system's choice (written to PORT_FILE once it
listens) over HTTPS with the given certificate. CONFIG (JSON, read again for every
request) says how to answer:
    {"user": "...", "password": "...",   # when user is set, basic authentication is required
     "code": "...",                       # the access code the form must carry
     "files": {"FileInfo.xml": "/path"},  # what each name answers with
     "status": {"Update.exe": 500}}       # a forced status for a name
Every request is appended to LOG as lines "Key: value" (the request line, each header,
the body) followed by an empty line.
"""
import base64
import http.server
import json
import os
import ssl
import sys
import urllib.parse

cert, key, config_path, log_path, port_path = sys.argv[1:6]


def b64url_decode(text):
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(log_path, "a") as log:
            log.write("Request: %s %s\n" % (self.command, self.path))
            for name, value in self.headers.items():
                log.write("%s: %s\n" % (name, value))
            log.write("Body: %s\n\n" % body.decode("latin-1"))
        with open(config_path) as f:
            config = json.load(f)
        form = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True)
        try:
            code = b64url_decode(form.get("code", [""])[0]).decode("latin-1")
            name = b64url_decode(form.get("name", [""])[0]).decode("latin-1")
        except Exception:
            return self.answer(400)
        if config.get("user"):
            expected = "Basic " + base64.b64encode(
                ("%s:%s" % (config["user"], config.get("password", ""))).encode()).decode()
            if self.headers.get("Authorization") != expected:
                return self.answer(401, b"authorization required",
                                   [("WWW-Authenticate", 'Basic realm="storehouse"')])
        forced = config.get("status", {}).get(name)
        if forced:
            return self.answer(forced, b"forced")
        if code != config.get("code"):
            return self.answer(403)
        path = config.get("files", {}).get(name)
        if not path:
            return self.answer(404)
        with open(path, "rb") as f:
            data = f.read()
        self.answer(200, data, [("Content-Type", "application/octet-stream")])

    def do_GET(self):
        self.answer(405)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_path + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_path + ".tmp", port_path)
server.serve_forever()
