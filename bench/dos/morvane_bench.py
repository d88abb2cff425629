"""MORVANE's pages in DOSBox at fixed cycle counts (not run by the tests): from the program's
start to its first page, and from End to the last page, on logs of 10,000 and 100,000 starts
(the 243 bytes the lock appends at each: 2.4 and 24 MB). Builds the DOSBox test package
(build/dos-dosbox) first.

Usage: python3 -m bench.dos.morvane_bench [cycles ...]
       (3000 unless told; 1000 and 20000 too with ALL)

The times are taken inside DOS on the timer's own clock, as bench.dos.timing_bench takes them:
TIMECHK.COM stamps the program's start, KEYFEED.COM each key read it serves. A page is drawn
before the key read that waits under it, so the first stamp is the first page, and the stamp
after End's the last page. Each figure is the largest of RUNS runs."""
import os
import sys
import tempfile

from machines import dos_build
from machines.dosbox_session import DOS_BUILD, TOOLS, Session
from tests.dos.morvane_test import END, long_log
from bench.dos.timing_bench import ms_between, runs

RUNS = 3
RECORD_COUNTS = [10000, 100000]
LIMIT_MS = 500  # the most the first page may take at 3000 cycles with 100,000 records


def log_session(folder, records):
    s = Session(folder)
    with open(os.path.join(TOOLS, "timing_check.com"), "rb") as f:
        s.write("\\TIMECHK.COM", f.read())
    s.install(["MORVANE.EXE"], "\\VDX")
    s.write("\\VDX\\VELDRIX.LOG", long_log(records)[0])
    return s


def page_times(s, cycles):
    """Start to first page and End to last page, in ms, each the largest of RUNS runs."""
    if s.exists("\\TIMES.TXT"):
        os.remove(s.path("\\TIMES.TXT"))
    lines = ["CD \\VDX"] + ["C:\\TIMECHK RUN 0 MORVANE.EXE"] * RUNS + ["CD \\"]
    keys = [END, "\x1b"] * RUNS
    if not s.run(lines, keys=keys, cycles="fixed %d" % cycles, timeout_s=900):
        sys.exit("the DOSBox session did not end: %s\n%s" % (s.outcome, s.waiting_screen()))
    first, last = [], []
    for t in runs(s):
        stamps = [clocks for name, clocks in t if name == "key"]
        assert len(stamps) == 2, t
        first.append(ms_between(t[0][1], stamps[0]))
        last.append(ms_between(stamps[0], stamps[1]))
    assert len(first) == RUNS, first
    return max(first), max(last)


def main():
    speeds = [int(a) for a in sys.argv[1:]] or (
        [1000, 3000, 20000] if os.environ.get("ALL") else [3000])
    dos_build.build("dos-dosbox", jobs=4)
    print("MORVANE in DOSBox (emulated time, read inside DOS), the largest of %d runs" % RUNS)
    print("%14s %10s  %18s  %14s" % ("cycles", "records", "start to 1st page", "End to last"))
    with tempfile.TemporaryDirectory() as work:
        for records in RECORD_COUNTS:
            s = log_session(os.path.join(work, str(records)), records)
            for cycles in speeds:
                first, last = page_times(s, cycles)
                note = ""
                if cycles == 3000 and records == 100000:
                    note = "  (at most %d ms: %s)" % (LIMIT_MS, "met" if first <= LIMIT_MS
                                                      else "NOT MET")
                print("%14s %10d  %15.0f ms  %11.0f ms%s" % (
                    "fixed %d" % cycles, records, first, last, note))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
