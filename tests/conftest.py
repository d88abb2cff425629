"""pytest's set-up for the tests written in Python (pytest.ini at the top of the tree).

A test that takes `work` gets a folder of its own for its machine's files, named for the test,
under one folder for the whole run: removed when every test passed, kept and named at the end
otherwise. With pytest-xdist (`-n N`) the workers' tests share that folder.

The DOS test build's programs note their deepest stack use in C:\\STACK.LOG ("<used> <size>");
the run prints the deepest use for each stack size and fails when one came within 1 KiB of the
end of its stack. The boot lock keeps a smaller stack than the others, so each use is held
against its own size."""
import os
import shutil
import tempfile

import pytest

STACK_MARGIN_BYTES = 1024


def pytest_configure(config):
    workerinput = getattr(config, "workerinput", None)
    if workerinput is not None:
        config.veldrix_sessions = workerinput["veldrix_sessions"]
    else:
        config.veldrix_sessions = tempfile.mkdtemp(prefix="veldrix-tests-")
        config.add_cleanup(lambda: remove_if_empty(config.veldrix_sessions))


def remove_if_empty(folder):
    """The run's folder goes also when the run ended before any test (a name not found)."""
    try:
        os.rmdir(folder)
    except OSError:
        pass  # gone already, or kept with the machines of a failed test


@pytest.hookimpl(optionalhook=True)
def pytest_configure_node(node):
    """pytest-xdist: each worker is told the run's folder."""
    node.workerinput["veldrix_sessions"] = node.config.veldrix_sessions


@pytest.fixture
def work(request):
    """The test's own folder (not made yet: the machines make theirs)."""
    module = request.node.module.__name__
    module = module[len("tests."):] if module.startswith("tests.") else module
    name = "%s.%s" % (module, request.node.name)
    for unsafe, safe in (("[", "-"), ("]", ""), (" ", "_"), ("/", "_")):
        name = name.replace(unsafe, safe)
    return os.path.join(request.config.veldrix_sessions, name)


def deepest_stack_use(root):
    """{stack size: the deepest use noted with it} over every STACK.LOG under `root`."""
    deepest = {}
    for folder, _, files in os.walk(root):
        if "STACK.LOG" in files:
            with open(os.path.join(folder, "STACK.LOG")) as f:
                for line in f:
                    used, room = (int(word) for word in line.split())
                    deepest[room] = max(used, deepest.get(room, 0))
    return deepest


def pytest_sessionfinish(session):
    config = session.config
    config.veldrix_report = []
    if hasattr(config, "workerinput"):
        return  # the controlling process reports for the run
    root = config.veldrix_sessions
    for room, used in sorted(deepest_stack_use(root).items()):
        close = used > room - STACK_MARGIN_BYTES
        config.veldrix_report.append("deepest stack use: %d of %d bytes%s" % (
            used, room, ": within %d bytes of its end, the run fails" % STACK_MARGIN_BYTES
            if close else ""))
        if close and session.exitstatus == pytest.ExitCode.OK:
            session.exitstatus = pytest.ExitCode.TESTS_FAILED
    if session.exitstatus in (pytest.ExitCode.OK, pytest.ExitCode.NO_TESTS_COLLECTED):
        shutil.rmtree(root, ignore_errors=True)
    else:
        config.veldrix_report.append("the tests' machines are kept in %s" % root)


def pytest_terminal_summary(terminalreporter, config):
    for line in getattr(config, "veldrix_report", []):
        terminalreporter.write_line(line)
