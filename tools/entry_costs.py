#!/usr/bin/env python3
"""Writes tests/entry_costs.txt, the measured time of each ctest entry, from
the timings ctest keeps in a build folder (Testing/Temporary/CTestCostData.txt).

The suite writer (cmake/SuiteTestsWrite.cmake) gives each entry that time as
its COST, so that a fresh build folder, which has no timings of its own yet,
starts the long entries first.

    tools/entry_costs.py build-test            # writes tests/entry_costs.txt
    tools/entry_costs.py build-test -o FILE
"""
import argparse
import os
import sys


def read_costs(path):
    """Answers {entry: seconds} from a CTestCostData.txt (the lines before "---")."""
    costs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line == "---":
                break
            parts = line.split()
            if len(parts) != 3:
                continue
            try:
                costs[parts[0]] = float(parts[2])
            except ValueError:
                continue
    return costs


def format_costs(costs):
    lines = ["# ctest entry and its measured seconds (tools/entry_costs.py); longest first\n"]
    for name, seconds in sorted(costs.items(), key=lambda item: (-item[1], item[0])):
        lines.append(f"{name} {seconds:.1f}\n")
    return "".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder ctest ran in")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("-o", "--output", default=os.path.join(here, "..", "tests", "entry_costs.txt"))
    args = parser.parse_args(argv)
    source = os.path.join(args.build, "Testing", "Temporary", "CTestCostData.txt")
    if not os.path.exists(source):
        print(f"{source}: no timings (run ctest in that folder first)", file=sys.stderr)
        return 1
    costs = read_costs(source)
    if not costs:
        print(f"{source}: no entries", file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(format_costs(costs))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
