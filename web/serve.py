#!/usr/bin/env python3
"""Serves the built browser page (build/web/site) on 127.0.0.1 until Ctrl-C, each file with the
type a browser should take it as: the manual VELDRIX.DOC as plain text in code page 437 (the
page's manual.html gives it in UTF-8), the release's set-up and checksums as plain text, the
floppy image and the zips as files to save.

  python3 -m web.serve [--port 8000] [--directory build/web/site]"""
import argparse
import functools
import http.server
import os

# By the end of a file's name, without regard to case; every other file as Python's server
# guesses it.
TYPES = {
    ".doc": "text/plain; charset=IBM437",
    ".conf": "text/plain; charset=us-ascii",
    ".img": "application/octet-stream",
    ".zip": "application/zip",
    ".lsm": "text/plain; charset=us-ascii",
}
NAMED_TYPES = {"SHA256SUMS": "text/plain; charset=us-ascii"}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def guess_type(self, path):
        name = os.path.basename(path)
        if name in NAMED_TYPES:
            return NAMED_TYPES[name]
        return TYPES.get(os.path.splitext(name)[1].lower()) or super().guess_type(path)

    def log_message(self, *args):  # quiet: the terminal shows the address and Ctrl-C
        pass


def make_server(directory, port, host="127.0.0.1"):
    handler = functools.partial(SiteHandler, directory=directory)
    return http.server.ThreadingHTTPServer((host, port), handler)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--directory", default="build/web/site")
    args = parser.parse_args()
    with make_server(args.directory, args.port) as server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
