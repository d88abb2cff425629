#!/usr/bin/env python3
"""Runs the FreeDOS scenarios (each its own folder and QEMU) side by side and reports each one.
Without a FreeDOS boot floppy (../shared/freedos/freedos-boot-144.img or VELDRIX_FREEDOS_FLOPPY)
the step says so and passes. Names on the command line select scenarios (a module, a function,
or one case)."""
import concurrent.futures
import importlib.util
import os
import shutil
import sys
import tempfile
import threading
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ folders in the tree
sys.path.insert(0, HERE)
import installed_pc  # noqa: E402
import qemu_session  # noqa: E402

MODULES = ["boot_test", "install_test", "startup_test", "break_test", "reset_test", "tools_test",
           "crosscheck_test", "user_startups_test", "release_test", "key_change_test",
           "morvane_test", "memory_test", "reinstall_test", "menu_back_test",
           "msdos_sys_test", "removal_test"]
# Scenarios that fail against the package as it stands: a failure of one of these is reported
# and does not fail the step; a pass of one fails it, so that it leaves this list.
EXPECTED_TO_FAIL = []
# Machines at once: each QEMU keeps one core busy (DOS waits for keys in a loop), so one machine
# for each core this run may use (taskset's, not the host's), up to MAX_WORKERS.
MAX_WORKERS = 8
WORKERS = int(os.environ.get("VELDRIX_FREEDOS_JOBS",
                             str(max(1, min(MAX_WORKERS, len(os.sched_getaffinity(0)))))))


def load(module_name):
    """A scenario module of this folder, loaded from its file: a DOSBox test module of the same
    name, which a scenario may have put on the path, is never taken for it."""
    found = importlib.util.spec_from_file_location("freedos_" + module_name,
                                                   os.path.join(HERE, module_name + ".py"))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def collect(selected):
    tests = []
    for module_name in MODULES:
        module = load(module_name)
        for name in sorted(dir(module)):
            full = "%s.%s" % (module_name, name)
            if not name.startswith("test_"):
                continue
            function = getattr(module, name)
            for label, value in getattr(function, "cases", [(None, None)]):
                case = full if label is None else "%s[%s]" % (full, label)
                if selected and not {module_name, name, full, case} & selected:
                    continue
                if label is None:
                    tests.append((case, function))
                else:
                    tests.append((case, lambda work, f=function, v=value: f(work, v)))
    return tests


SCENARIO_LIMIT_S = 1200  # beyond every wait's own deadline: a scenario that hangs is ended


def run_one(entry, root):
    name, function = entry
    folder = os.path.join(root, name.replace("[", "-").replace("]", "").replace(" ", "_"))
    start = time.monotonic()
    watchdog = threading.Timer(SCENARIO_LIMIT_S, qemu_session.kill_machines_under, [folder])
    watchdog.start()
    try:
        function(folder)
        error = None
    except Exception:  # the report shows every failure
        error = traceback.format_exc()
    finally:
        watchdog.cancel()
    seconds = time.monotonic() - start
    if error and seconds >= SCENARIO_LIMIT_S:
        error = "over the limit of %d s, its machines were ended\n%s" % (SCENARIO_LIMIT_S, error)
    return name, error, seconds


def first_error_line(error):
    """The first line of the exception's message in a traceback."""
    for line in error.split("\n"):
        if line.startswith(("AssertionError", "Exception", "OSError", "subprocess")):
            return line[:160]
    return error.strip().split("\n")[-1][:160]


def missing_tools():
    missing = [tool for tool in ("qemu-system-i386", "mformat", "mcopy", "mtype", "mdir",
                                 "syslinux") if shutil.which(tool) is None]
    return missing + [path for path in qemu_session.syslinux_files()
                      if not os.path.isfile(path)]


def main():
    if qemu_session.boot_floppy() is None:
        named = os.environ.get("VELDRIX_FREEDOS_FLOPPY")
        print("FreeDOS tests skipped: %s" % (
            "VELDRIX_FREEDOS_FLOPPY names %s, which is not a file" % named if named else
            "no FreeDOS boot floppy; put one at %s or name one in VELDRIX_FREEDOS_FLOPPY" %
            os.path.normpath(qemu_session.DEFAULT_BOOT_FLOPPY)))
        return 0
    missing = missing_tools()
    if missing:
        print("FreeDOS tests: %s missing (scripts/setup.sh)" % " ".join(missing))
        return 1
    if not os.path.exists(qemu_session.PACKAGE_FLOPPY):
        print("FreeDOS tests: no package floppy %s (scripts/dos-test.sh builds it)" %
              qemu_session.PACKAGE_FLOPPY)
        return 1
    tests = collect(set(sys.argv[1:]))
    root = tempfile.mkdtemp(prefix="veldrix-freedos-")
    failures, expected = 0, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as pool:
        for name, error, seconds in pool.map(lambda t: run_one(t, root), tests):
            if name in EXPECTED_TO_FAIL:
                if error is None:
                    failures += 1
                    print("%-60s passed, but is listed as expected to fail (%.1f s)" %
                          (name, seconds))
                else:
                    expected += 1
                    print("%-60s failed as expected (%.1f s): %s" %
                          (name, seconds, first_error_line(error)))
                continue
            print("%-60s %s (%.1f s)" % (name, "ok" if error is None else "FAILED", seconds))
            if error:
                failures += 1
                print(error)
    installed_pc.remove_template()
    if failures:
        print("%d of %d FreeDOS tests failed; sessions kept in %s" % (failures, len(tests), root))
    else:
        shutil.rmtree(root, ignore_errors=True)
        print("%d FreeDOS tests passed, %d failed as expected" % (len(tests) - expected,
                                                                 expected))
    return 1 if failures or not tests else 0


if __name__ == "__main__":
    sys.exit(main())
