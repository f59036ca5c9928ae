#!/usr/bin/env python3
"""Runs a GoogleTest program for ctest and passes only a run that completed.

    gtest_run.py RESULTS -- [EMULATOR...] PROGRAM [ARGS...]
    gtest_run.py --self-test --ctest CTEST --probe PROBE [--emulator EMULATOR]

A program that crashes, is killed or leaves early with status 0 (a handler
that calls exit, a stack overflow under Wine) never writes gtest's XML
report, which gtest writes only once every test has run. The wrapper asks
for that report (--gtest_output=xml:RESULTS, a path relative to the working
directory, which Wine maps too), removes a stale one first, and fails the
entry when the program's status is not 0, when the report is missing or
unreadable, or when it counts a failure or no test at all (a filter that
names none). Hangs are ctest's TIMEOUT's.
Skipped tests pass, and are named with their reasons in the entry's output:
a test that needs a server fails without one unless the run asked to skip
it (DOCODBC_SKIP_SERVER_TESTS=1, testing/support/TestServers.h).

The self-test writes a small ctest directory whose entries run a probe
program (a passing case, a crash, an early exit with status 0, a hang, a
filter that names no test, a test that needs a server without one, with
one, and without one in a run that asks to skip it) through the wrapper, and one entry that runs the
early exit without it, then checks which entries ctest passes.
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def fail(message):
    print(f"gtest_run: {message}", file=sys.stderr)
    return 1


def skipped_tests(root):
    """(Suite.Name, reason) of each test the report says was skipped."""
    found = []
    for case in root.iter("testcase"):
        skipped = case.find("skipped")
        if skipped is not None or case.get("result") == "skipped":
            reason = (skipped.get("message") if skipped is not None else "") or ""
            found.append((f"{case.get('classname')}.{case.get('name')}", reason.strip()))
    return found


def check_report(path):
    """None when the report shows a completed run without failures, else why not."""
    if not os.path.exists(path):
        return "the program wrote no test report: its run did not complete"
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        return f"the test report {path} is unreadable ({error}): the run did not complete"
    if root.tag != "testsuites":
        return f"the test report {path} is not gtest's"
    failures = int(root.get("failures", "0")) + int(root.get("errors", "0"))
    if failures:
        return f"the test report counts {failures} failed tests"
    # A filter or a shard that names no test would pass without testing.
    if int(root.get("tests", "0")) == 0:
        return "the test report counts no test: the entry's filter names none"
    for name, reason in skipped_tests(root):
        print(f"gtest_run: skipped {name}: {reason}", file=sys.stderr)
    return None


def run(results, command):
    if not command:
        return fail("no program given")
    results_dir = os.path.dirname(results)
    if results_dir:
        os.makedirs(results_dir, exist_ok=True)
    try:
        os.remove(results)
    except FileNotFoundError:
        pass
    child = subprocess.Popen(command + [f"--gtest_output=xml:{results}"])

    def forward(signum, _frame):
        child.send_signal(signum)

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, forward)
    status = child.wait()
    if status < 0:
        return fail(f"{' '.join(command)} was killed by signal {-status}")
    if status != 0:
        return status
    why = check_report(results)
    return fail(why) if why else 0


# The probe's cases, the entries that run them and whether ctest must pass each.
SELF_TEST_ENTRIES = [
    # name, probe filter, through the wrapper, timeout, expected to pass, environment
    ("passes", "Probe.Passes", True, 300, True, {}),
    ("crashes", "Probe.Crashes", True, 300, False, {}),
    ("exits_early", "Probe.ExitsEarly", True, 300, False, {}),
    ("hangs", "Probe.Hangs", True, 10, False, {}),
    # The early exit without the wrapper: ctest alone passes it.
    ("exits_early_bare", "Probe.ExitsEarly", False, 300, True, {}),
    # A filter that names no test: nothing was tested.
    ("runs_nothing", "Probe.NoSuchTest", True, 300, False, {}),
    # A server test: fails without its server, unless the run asks to skip it
    # (the probe only reads the variable, no server is reached).
    ("server_missing", "Probe.NeedsServer", True, 300, False, {}),
    ("server_given", "Probe.NeedsServer", True, 300, True, {"DOCODBC_TEST_URI_JAVA": "mongodb://127.0.0.1:9/"}),
    ("server_missing_skip_asked", "Probe.NeedsServer", True, 300, True, {"DOCODBC_SKIP_SERVER_TESTS": "1"}),
]
# What the self-test's run does not inherit: each entry sets its own.
SELF_TEST_CLEARED = ("DOCODBC_TEST_URI", "DOCODBC_TEST_URI_JAVA", "DOCODBC_SKIP_SERVER_TESTS")


def cmake_quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def self_test(ctest, probe, emulator):
    wrapper = os.path.abspath(__file__)
    probe = os.path.abspath(probe)
    with tempfile.TemporaryDirectory(prefix="gtest_run_selftest.") as work:
        lines = []
        for name, case, wrapped, timeout, _, environment in SELF_TEST_ENTRIES:
            command = ([sys.executable, wrapper, f"results/{name}.xml", "--"] if wrapped else [])
            command += ([emulator] if emulator else []) + [probe, f"--gtest_filter={case}"]
            lines.append(f"add_test({name} {' '.join(cmake_quote(part) for part in command)})")
            properties = f"TIMEOUT {timeout}"
            if environment:
                properties += " ENVIRONMENT " + cmake_quote(";".join(f"{k}={v}" for k, v in environment.items()))
            lines.append(f"set_tests_properties({name} PROPERTIES {properties})")
        with open(os.path.join(work, "CTestTestfile.cmake"), "w") as out:
            out.write("\n".join(lines) + "\n")
        junit = os.path.join(work, "junit.xml")
        env = {k: v for k, v in os.environ.items() if k not in SELF_TEST_CLEARED}
        subprocess.run([ctest, "--test-dir", work, "--output-junit", junit, "-j", str(len(SELF_TEST_ENTRIES))],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, check=False, env=env)
        passed = {}
        for case in ET.parse(junit).getroot().iter("testcase"):
            passed[case.get("name")] = case.find("failure") is None and case.get("status") == "run"
        wrong = []
        for name, _, _, _, expected, _ in SELF_TEST_ENTRIES:
            if passed.get(name) != expected:
                wrong.append(f"{name}: ctest {'passed' if passed.get(name) else 'failed'} it, "
                             f"expected {'pass' if expected else 'failure'}")
        for line in wrong:
            print(f"gtest_run self-test: {line}", file=sys.stderr)
        if wrong:
            return 1
        print(f"gtest_run self-test: {len(SELF_TEST_ENTRIES)} entries as expected")
        return 0


def main(argv):
    if "--self-test" in argv:
        parser = argparse.ArgumentParser()
        parser.add_argument("--self-test", action="store_true")
        parser.add_argument("--ctest", required=True)
        parser.add_argument("--probe", required=True)
        parser.add_argument("--emulator", default="")
        args = parser.parse_args(argv)
        return self_test(args.ctest, args.probe, args.emulator)
    if len(argv) < 3 or argv[1] != "--":
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    return run(argv[0], argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
