#!/usr/bin/env python3
"""Tests of the summary that ./test.sh prints when it ends: small scripts built
on tools/test_report.sh, with stages that pass, fail, are killed by a signal or
are cut short because the script is killed with them (as a timeout does), and
"All tests passed." only where every stage ran and passed."""

import os
import signal
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASSED = "All tests passed."


def script(body):
    return ("set -euo pipefail\n"
            f"source '{ROOT}/tools/test_report.sh'\n"
            f"{body}\n"
            "all_stages_ran\n")


def default_signals():
    """The close signals as a terminal's shell leaves them: a run started in
    the background (`cmd &` in a script, nohup) inherits SIGINT or SIGHUP
    ignored, and bash cannot take back a signal that was ignored when it
    started."""
    for sig in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM):
        signal.signal(sig, signal.SIG_DFL)


class Run:
    """The script run by bash in a folder of its own; `kill` (a signal, and a
    line of output to wait for) is sent once the line shows to the script's
    process group, bash and the stage's commands, as `timeout` and Ctrl+C
    do."""

    def __init__(self, body, kill=None):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "run.sh")
            with open(path, "w") as f:
                f.write(script(body))
            proc = subprocess.Popen(["bash", path], cwd=folder, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True, start_new_session=True,
                                    preexec_fn=default_signals)
            lines = []
            if kill:
                sig, after = kill
                for line in proc.stdout:
                    lines.append(line)
                    if line.strip() == after:
                        os.killpg(proc.pid, sig)
                        break
            start = time.monotonic()
            try:
                proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                pass
            self.seconds = time.monotonic() - start
            # Whatever the stage left running goes with bash, so that the
            # output ends.
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            with proc.stdout:
                rest = proc.stdout.read()
            proc.wait()
            self.output = "".join(lines) + rest
            self.status = proc.returncode


TWO_STAGES = "begin_stage first\ntrue\nbegin_stage second\n{second}\n"

# name, the second stage's commands, a signal sent to bash after a line,
# whether the run passes, the stage named where it stopped.
CASES = [
    ("every stage passes", "echo working", None, True, None),
    ("a command fails", "false", None, False, "second"),
    ("a piped command fails", "false | cat", None, False, "second"),
    ("a stage's command is killed by SIGTERM", "sh -c 'kill -TERM $$'", None, False, "second"),
    ("a stage's command is killed by SIGKILL", "sh -c 'kill -KILL $$' | cat", None, False, "second"),
    ("the script exits early with 0", "exit 0", None, False, "second"),
    ("bash gets SIGTERM during a stage", "sh -c 'echo waiting; exec sleep 30' | cat", (signal.SIGTERM, "waiting"), False,
     "second"),
    ("bash gets SIGINT during a stage", "sh -c 'echo waiting; exec sleep 30'", (signal.SIGINT, "waiting"), False, "second"),
    ("bash gets SIGHUP during a stage", "sh -c 'echo waiting; exec sleep 30' | cat", (signal.SIGHUP, "waiting"), False,
     "second"),
]


class SummaryTest(unittest.TestCase):
    def test_cases(self):
        for name, second, kill, passes, stopped in CASES:
            with self.subTest(name):
                run = Run(TWO_STAGES.format(second=second), kill)
                self.assertEqual(PASSED in run.output, passes, run.output)
                self.assertEqual(run.status == 0, passes, run.output)
                self.assertIn("== Stage times", run.output)
                if stopped:
                    self.assertIn(f"Tests stopped in stage {stopped}", run.output)
                if kill:
                    # The summary comes when the signal does, not after the stage.
                    self.assertLess(run.seconds, 15, run.output)

    def test_stage_times_name_each_stage_that_began(self):
        run = Run(TWO_STAGES.format(second="false"))
        self.assertRegex(run.output, r"first +\d+ s")
        self.assertRegex(run.output, r"second +\d+ s")


if __name__ == "__main__":
    unittest.main()
