#!/usr/bin/env python3
"""Statistics and package server for tests: plain Python 3, standard library only.

Listens on 127.0.0.1, records every request, and answers each path as a
script says. Used by the request-layer, server-client and download tests and by
the application's end-to-end tests.

Command line:
  stats_server.py [--port N] [--port-file FILE] [--log FILE] [--script FILE]
                  [--https CERT KEY] [--blackhole-port-file FILE]

  --port N        port to listen on; 0 (the default) picks a free one. The
                  chosen port is printed as "PORT <n>" on stdout and, with
                  --port-file, written (just the number) to FILE once the
                  server accepts connections.
  --log FILE      one JSON object a line for every request, written before the
                  reply: {"method", "path", "target" (path and raw query as
                  received), "query" (decoded, name -> value; the last value
                  wins), "query_pairs" (decoded [name, value] pairs in order),
                  "accept" (the Accept header or null)}.
  --script FILE   JSON object mapping a path (without query) to its reply. The
                  file is read again whenever it changes, so a test may rewrite
                  it between requests. A path not in the script gets 404 with
                  the body {"code":404}. Members of a reply, all optional:
                    "status"    status code (200; 302 with "redirect")
                    "body"      text sent as UTF-8
                    "json"      any JSON value, sent serialised as the body
                    "file"      path of a file whose bytes are the body
                    "size"      n: a generated body of n bytes, byte i = i % 251
                    "headers"   {name: value} extra reply headers
                    "redirect"  value of Location (a path or an absolute URL)
                    "chunked"   true: chunked transfer coding, no length
                    "no_length" true: no length header, the connection closes
                                after the body
                    "cut_off"   n: announce the full length, send n bytes of the
                                body, then close the connection
                    "stall"     s: after "stall_after" bytes (default 0) of the
                                body, send nothing for s seconds, then close
                    "delay"     s: wait s seconds before the reply headers
                    "rate"      n: send the body at about n bytes a second
                    "echo"      true: the body is the request's target
                                (path and raw query) as received
  --https CERT KEY  serve TLS with this PEM certificate and key.
  --blackhole-port-file FILE
                  also open a port that never accepts: its backlog is kept
                  full, so a new connection to it hangs until the client's
                  connect time-out. Its number is written to FILE.

Stop it with SIGTERM or SIGINT.
"""

import argparse
import http.server
import json
import os
import signal
import socket
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

PATTERN_PERIOD = 251
PATTERN_CHUNK = bytes(range(PATTERN_PERIOD)) * 4096


def pattern_bytes(size):
    """Yields the generated body of `size` bytes in large pieces."""
    sent = 0
    while sent < size:
        piece = PATTERN_CHUNK[: min(len(PATTERN_CHUNK), size - sent)]
        sent += len(piece)
        yield piece


class Script:
    def __init__(self, path):
        self.path = path
        self.mtime = None
        self.routes = {}
        self.lock = threading.Lock()

    def reply_for(self, url_path):
        if not self.path:
            return None
        with self.lock:
            try:
                mtime = os.stat(self.path).st_mtime_ns
            except OSError:
                return None
            if mtime != self.mtime:
                with open(self.path, encoding="utf-8") as f:
                    self.routes = json.load(f)
                self.mtime = mtime
            return self.routes.get(url_path)


class RequestLog:
    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8") if path else None
        self.lock = threading.Lock()

    def write(self, record):
        if not self.file:
            return
        with self.lock:
            self.file.write(json.dumps(record, ensure_ascii=False) + "\n")
            self.file.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "StatsTestServer/1"

    def log_message(self, fmt, *args):  # quiet: the JSON log is the record
        pass

    def do_GET(self):
        self.handle_request(send_body=True)

    def do_HEAD(self):
        self.handle_request(send_body=False)

    def handle_request(self, send_body):
        parts = urllib.parse.urlsplit(self.path)
        pairs = urllib.parse.parse_qsl(parts.query, keep_blank_values=True)
        self.server.request_log.write({
            "method": self.command,
            "path": parts.path,
            "target": self.path,
            "query": dict(pairs),
            "query_pairs": [list(p) for p in pairs],
            "accept": self.headers.get("Accept"),
        })
        reply = self.server.script.reply_for(parts.path)
        if reply is None:
            reply = {"status": 404, "json": {"code": 404}}
        self.send_scripted(reply, send_body)

    def body_source(self, reply):
        """Returns (length, iterator of bytes)."""
        if reply.get("echo"):
            data = self.path.encode("utf-8")
        elif "json" in reply:
            data = json.dumps(reply["json"], ensure_ascii=False).encode("utf-8")
        elif "body" in reply:
            data = reply["body"].encode("utf-8")
        elif "file" in reply:
            size = os.path.getsize(reply["file"])
            return size, self.file_pieces(reply["file"])
        elif "size" in reply:
            size = int(reply["size"])
            return size, pattern_bytes(size)
        else:
            data = b""
        return len(data), iter([data] if data else [])

    @staticmethod
    def file_pieces(path):
        with open(path, "rb") as f:
            while True:
                piece = f.read(1 << 20)
                if not piece:
                    return
                yield piece

    def send_scripted(self, reply, send_body):
        if reply.get("delay"):
            time.sleep(float(reply["delay"]))
        status = int(reply.get("status", 302 if "redirect" in reply else 200))
        length, pieces = self.body_source(reply)
        chunked = bool(reply.get("chunked"))
        no_length = bool(reply.get("no_length"))
        cut_off = reply.get("cut_off")
        stall = reply.get("stall")
        closes = chunked is False and (no_length or cut_off is not None or stall is not None)

        self.send_response(status)
        if "redirect" in reply:
            self.send_header("Location", reply["redirect"])
        content_type = "application/json; charset=utf-8"
        if "file" in reply or "size" in reply:
            content_type = "application/octet-stream"
        self.send_header("Content-Type", content_type)
        for name, value in reply.get("headers", {}).items():
            self.send_header(name, value)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif not no_length and status not in (204, 304):
            self.send_header("Content-Length", str(length))
        if closes:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if not send_body or status in (204, 304):
            return

        limit = None
        if cut_off is not None:
            limit = int(cut_off)
        stall_after = int(reply.get("stall_after", 0)) if stall is not None else None
        sent = 0
        try:
            if stall_after == 0:
                self.stall(float(stall))
                return
            if reply.get("rate"):
                pieces = self.throttled(pieces, float(reply["rate"]))
            for piece in pieces:
                if limit is not None and sent + len(piece) > limit:
                    piece = piece[: limit - sent]
                if stall_after is not None and sent + len(piece) >= stall_after:
                    piece = piece[: stall_after - sent]
                self.write_piece(piece, chunked)
                sent += len(piece)
                if limit is not None and sent >= limit:
                    self.close_connection = True
                    return
                if stall_after is not None and sent >= stall_after:
                    self.stall(float(stall))
                    return
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def throttled(self, pieces, rate):
        """Cuts the body into twentieths of a second's worth and paces them."""
        step = max(1, int(rate / 20))
        for piece in pieces:
            for start in range(0, len(piece), step):
                self.wfile.flush()
                time.sleep(0.05)
                yield piece[start:start + step]

    def write_piece(self, piece, chunked):
        if not piece:
            return
        if chunked:
            self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
        else:
            self.wfile.write(piece)

    def stall(self, seconds):
        self.wfile.flush()
        time.sleep(seconds)
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    ssl_context = None

    def get_request(self):
        sock, address = self.socket.accept()
        if self.ssl_context:
            # The handshake happens on the connection's own thread, at its first
            # read, so a client that rejects the certificate blocks nobody.
            sock = self.ssl_context.wrap_socket(sock, server_side=True,
                                                do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        # Clients that reject the certificate or hang up are part of the tests.
        pass


def open_blackhole():
    """A listening socket whose only backlog slot is taken, so connects hang."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    filler = socket.create_connection(listener.getsockname())
    return listener, filler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file")
    parser.add_argument("--log")
    parser.add_argument("--script")
    parser.add_argument("--https", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--blackhole-port-file")
    args = parser.parse_args()

    server = Server(("127.0.0.1", args.port), Handler)
    server.script = Script(args.script)
    server.request_log = RequestLog(args.log)
    if args.https:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.https[0], args.https[1])
        server.ssl_context = context

    keep_alive = []
    if args.blackhole_port_file:
        keep_alive = open_blackhole()
        write_atomically(args.blackhole_port_file, str(keep_alive[0].getsockname()[1]))

    port = server.server_address[1]
    print(f"PORT {port}", flush=True)
    if args.port_file:
        write_atomically(args.port_file, str(port))

    def stop(signum, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    server.serve_forever(poll_interval=0.2)
    server.server_close()
    return 0


def write_atomically(path, text):
    temp = path + ".tmp"
    with open(temp, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    os.replace(temp, path)


if __name__ == "__main__":
    sys.exit(main())
