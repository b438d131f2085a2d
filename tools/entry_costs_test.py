#!/usr/bin/env python3
"""Tests of the measured entry costs: tools/entry_costs.py reads ctest's
timings, and cmake/SuiteTestsWrite.cmake turns a costs file into the entries'
COST, so that measured long entries start first and unmeasured ones after."""

import os
import re
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import entry_costs  # noqa: E402

LISTING = """Running main() from test_main
Short.
  One
  Two
Long.
  Only
Table/Param.  # TypeParam = int
  Case/0
  Case/1
  Case/2
Unmeasured.
  A
"""


class EntryCostsTest(unittest.TestCase):
    def test_reads_the_timings_before_the_failed_list(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "CTestCostData.txt")
            with open(path, "w") as f:
                f.write("suite.A 4 12.5\nsuite.B 1 0.25\nbroken line\nsuite.C x y\n---\nsuite.A\n")
            self.assertEqual(entry_costs.read_costs(path), {"suite.A": 12.5, "suite.B": 0.25})

    def test_writes_longest_first(self):
        text = entry_costs.format_costs({"a": 1.0, "b": 30.04, "c": 2.5})
        self.assertEqual(text.splitlines()[1:], ["b 30.0", "c 2.5", "a 1.0"])

    def test_suite_writer_takes_measured_costs_over_case_counts(self):
        with tempfile.TemporaryDirectory() as d:
            exe = os.path.join(d, "fake_tests")
            with open(exe, "w") as f:
                f.write("#!/bin/sh\ncat <<'END'\n" + LISTING + "END\n")
            os.chmod(exe, os.stat(exe).st_mode | stat.S_IEXEC)
            costs = os.path.join(d, "costs.txt")
            with open(costs, "w") as f:
                f.write(entry_costs.format_costs({"p.Long": 207.6, "p.Short": 3.2, "p.Table/Param": 0.4,
                                                  "p.Gone": 50.0}))
            out = os.path.join(d, "out.cmake")
            subprocess.run(["cmake", f"-DEXE={exe}", f"-DOUT={out}", "-DPREFIX=p.", "-DSUITES=.*", "-DENV=",
                            "-DTIMEOUT=900", f"-DWORKDIR={d}", f"-DCOSTS={costs}", "-P",
                            os.path.join(ROOT, "cmake", "SuiteTestsWrite.cmake")], check=True)
            with open(out) as f:
                written = f.read()
            cost = dict(re.findall(r"set_tests_properties\(\[=\[(\S+)\]=\] PROPERTIES TIMEOUT 900 COST (\d+)",
                                   written))
            self.assertEqual(cost, {"p.Short": "1003", "p.Long": "1207", "p.Table/Param": "1000",
                                    "p.Unmeasured": "1"})


if __name__ == "__main__":
    unittest.main()
