"""The page's server (web/serve.py) on 127.0.0.1: each kind of file with its type, the bytes as
they are on disk."""
import os
import tempfile
import threading
import unittest
import urllib.request

from web import serve


class ServeTest(unittest.TestCase):
    def test_each_file_comes_with_its_type(self):
        files = {
            "VELDRIX.DOC": (b"Box \xc4\xcd\xfe\r\n", "text/plain; charset=IBM437"),
            "manual.html": (b"<p>x</p>", "text/html"),
            "release/veldrix-2.0.img": (b"\xeb\x3c\x90", "application/octet-stream"),
            "release/veldrix-2.0-dos.zip": (b"PK\x05\x06", "application/zip"),
            "release/veldrix-2.0-dosbox-x.conf": (b"[sdl]\n", "text/plain; charset=us-ascii"),
            "release/SHA256SUMS": (b"00  x\n", "text/plain; charset=us-ascii"),
        }
        with tempfile.TemporaryDirectory() as site:
            os.makedirs(os.path.join(site, "release"))
            for name, (data, _) in files.items():
                with open(os.path.join(site, name), "wb") as f:
                    f.write(data)
            server = serve.make_server(site, 0)
            thread = threading.Thread(target=server.serve_forever, daemon=True)
            thread.start()
            try:
                origin = "http://127.0.0.1:%d/" % server.server_address[1]
                for name, (data, kind) in files.items():
                    with self.subTest(name=name):
                        with urllib.request.urlopen(origin + name, timeout=10) as reply:
                            self.assertEqual(reply.headers["Content-Type"], kind)
                            self.assertEqual(reply.read(), data)
            finally:
                server.shutdown()
                server.server_close()
