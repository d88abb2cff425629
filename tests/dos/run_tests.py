#!/usr/bin/env python3
"""Runs the DOS tests (most of them DOSBox sessions) in parallel, each in its own folder, and
reports each one."""
import concurrent.futures
import importlib
import os
import shutil
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
MODULES = [
    "layout_test",
    "package_test", "backend_test", "crosscheck_test", "lock_test", "fileward_test",
    "install_test", "morvane_test",
]


def collect(selected):
    tests = []
    for module_name in MODULES:
        if not os.path.exists(os.path.join(HERE, module_name + ".py")):
            continue
        module = importlib.import_module(module_name)
        for name in sorted(dir(module)):
            if name.startswith("test_") and (not selected or name in selected):
                tests.append(("%s.%s" % (module_name, name), getattr(module, name)))
    return tests


def run_one(entry, root):
    name, function = entry
    start = time.monotonic()
    try:
        function(os.path.join(root, name))
        return name, None, time.monotonic() - start
    except Exception:  # the report shows every failure
        return name, traceback.format_exc(), time.monotonic() - start


def check_stack_use(root):
    """The test build's programs note their deepest stack use in C:\\STACK.LOG; fails (1) when
    one came within 1 KiB of the end of its stack."""
    deepest, size = 0, 0
    for folder, _, files in os.walk(root):
        if "STACK.LOG" in files:
            with open(os.path.join(folder, "STACK.LOG")) as f:
                for line in f:
                    used, room = (int(word) for word in line.split())
                    if used > deepest:
                        deepest, size = used, room
    if not size:
        return 0
    print("deepest stack use: %d of %d bytes" % (deepest, size))
    return 1 if deepest > size - 1024 else 0


def main():
    tests = collect(set(sys.argv[1:]))
    root = tempfile.mkdtemp(prefix="veldrix-dos-")
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(tests) or 1) as pool:
        for name, error, seconds in pool.map(lambda t: run_one(t, root), tests):
            print("%-50s %s (%.1f s)" % (name, "ok" if error is None else "FAILED", seconds))
            if error:
                failures += 1
                print(error)
    failures += check_stack_use(root)
    if failures:
        print("%d of %d DOS tests failed; sessions kept in %s" % (failures, len(tests), root))
    else:
        shutil.rmtree(root, ignore_errors=True)
        print("%d DOS tests passed" % len(tests))
    return 1 if failures or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
