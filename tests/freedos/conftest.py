"""pytest's set-up for the FreeDOS scenarios: each scenario is its own PC under QEMU, one machine
per core side by side (pytest-xdist's workers, scripts/freedos-test.sh).

Without a FreeDOS boot floppy (../shared/freedos/freedos-boot-144.img or VELDRIX_FREEDOS_FLOPPY)
every scenario is skipped, saying why; without QEMU, mtools or syslinux, or without the package
floppy of the DOS build, the run stops at once, saying what is missing. A scenario marked with
qemu_session.cases runs once for each row of its table, the row's label in its name; one marked
@pytest.mark.cost(seconds), about what it takes on a busy two-core machine, is started before
those that take less. The installed PC (machines.installed_pc) is made once for the whole run.
A scenario over pytest-timeout's limit (pytest.ini) fails, and its machines are ended."""
import inspect
import os
import shutil

import pytest

from machines import installed_pc, qemu_session

# Scenarios ("module.function" or "module.function[case]") that fail against the package as it
# stands: their failure is reported without failing the run, and a pass fails it, so that the
# name leaves this list.
EXPECTED_TO_FAIL = []
HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = ["qemu-system-i386", "mformat", "mcopy", "mtype", "mdir", "syslinux"]


def missing_tools():
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    return missing + [path for path in qemu_session.syslinux_files() if not os.path.isfile(path)]


def pytest_configure(config):
    if hasattr(config, "workerinput") or qemu_session.boot_floppy() is None:
        return
    missing = missing_tools()
    if missing:
        pytest.exit("FreeDOS tests: %s missing (scripts/setup.sh)" % " ".join(missing), 1)
    if not os.path.exists(qemu_session.PACKAGE_FLOPPY):
        pytest.exit("FreeDOS tests: no package floppy %s (scripts/freedos-test.sh builds it)" %
                    qemu_session.PACKAGE_FLOPPY, 1)


def pytest_generate_tests(metafunc):
    table = getattr(metafunc.function, "cases", None)
    if table is not None:
        value = list(inspect.signature(metafunc.function).parameters)[1]
        metafunc.parametrize(value, [row for _, row in table], ids=[label for label, _ in table])


def skip_reason():
    named = os.environ.get("VELDRIX_FREEDOS_FLOPPY")
    if named:
        return "FreeDOS tests skipped: VELDRIX_FREEDOS_FLOPPY names %s, which is not a file" % named
    return ("FreeDOS tests skipped: no FreeDOS boot floppy; put one at %s or name one in "
            "VELDRIX_FREEDOS_FLOPPY" % os.path.normpath(qemu_session.DEFAULT_BOOT_FLOPPY))


def cost(item):
    marker = item.get_closest_marker("cost")
    return marker.args[0] if marker else 0


def pytest_collection_modifyitems(items):
    # The longest scenarios first (pytest-xdist hands the workers the tests in this order), so
    # that none of them starts near the end while the other workers run out of work.
    items.sort(key=cost, reverse=True)
    here = [item for item in items if str(item.path).startswith(HERE + os.sep)]
    no_floppy = qemu_session.boot_floppy() is None
    for item in here:
        module = item.module.__name__.split(".")[-1]
        if no_floppy:
            item.add_marker(pytest.mark.skip(reason=skip_reason()))
        elif {"%s.%s" % (module, item.name), "%s.%s" % (module, item.originalname)} & \
                set(EXPECTED_TO_FAIL):
            item.add_marker(pytest.mark.xfail(strict=True, reason="listed as expected to fail"))


@pytest.fixture(autouse=True, scope="session")
def one_installed_pc(request):
    installed_pc.share_template(os.path.join(request.config.veldrix_sessions, "installed-pc"))
    yield
    installed_pc.remove_template()


@pytest.fixture(autouse=True)
def machines_ended(work):
    """Every QEMU of the scenario ends with it, also one a failure or the time limit left."""
    yield
    qemu_session.kill_machines_under(work)
