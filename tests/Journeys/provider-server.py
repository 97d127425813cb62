#!/usr/bin/env python3
# A loopback provider speaking the OpenAI-compatible chat dialect: every request body it receives is
# appended to RECORD (one JSON line each), and every chat request is answered with ANSWER as the
# assistant's message. Listens on a free port of 127.0.0.1, written to PORT_FILE once it listens,
# and ends by itself after LIFETIME seconds.
#   provider-server.py RECORD ANSWER PORT_FILE LIFETIME
import json, os, sys, threading
from http.server import BaseHTTPRequestHandler, HTTPServer

record, answer, port_file, lifetime = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])


class Provider(BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(record, "a") as out:
            out.write(json.dumps({"path": self.path, "body": body.decode("utf-8", "replace")}) + "\n")
        reply = json.dumps({
            "id": "journey", "object": "chat.completion", "model": "journey-model",
            "choices": [{"index": 0, "finish_reason": "stop",
                         "message": {"role": "assistant", "content": answer}}],
        }).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *arguments):
        pass


server = HTTPServer(("127.0.0.1", 0), Provider)
threading.Timer(lifetime, server.shutdown).start()
# Written whole, then renamed, so a reader never sees half a port number.
with open(port_file + ".part", "w") as out:
    out.write(str(server.server_address[1]))
os.rename(port_file + ".part", port_file)
server.serve_forever()
