#!/usr/bin/env python3
"""scripts/retry-failed-cases against a CTest folder of its own, whose one test is a stand-in for a
GoogleTest shard: it fails the cases it is told to, a given number of times, and writes the XML report
a shard writes. Each case runs CTest for real, then the script, and reads what it printed and returned."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "retry-failed-cases")

# The stand-in shard: CASES names its cases; FAIL_TIMES=Case:n fails Case on its first n runs (counted
# in a file beside the report); CRASH=1 ends it before any report is written.
SHARD = textwrap.dedent("""\
    #!/usr/bin/env python3
    import os, sys
    cases = os.environ["CASES"].split(",")
    chosen = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--gtest_filter=")]
    if chosen:
        cases = [case for case in cases if case in chosen[0].split(":")]
    if os.environ.get("CRASH") == "1":
        os._exit(134)
    counts = os.path.join(os.environ["STATE"], "runs")
    runs = int(open(counts).read()) if os.path.exists(counts) else 0
    open(counts, "w").write(str(runs + 1))
    limits = dict(item.split(":") for item in os.environ.get("FAIL_TIMES", "").split(",") if item)
    failed = [case for case in cases if runs < int(limits.get(case, 0))]
    report = os.environ.get("GTEST_OUTPUT", "")
    if report.startswith("xml:"):
        with open(report[4:], "w") as out:
            out.write('<?xml version="1.0"?><testsuites>')
            for case in cases:
                suite, name = case.split(".", 1)
                body = '<failure message="planted"/>' if case in failed else ""
                out.write(f'<testsuite name="{suite}"><testcase name="{name}">{body}</testcase></testsuite>')
            out.write("</testsuites>")
    sys.exit(1 if failed else 0)
    """)


class RetryFailedCasesTest(unittest.TestCase):
    def run_case(self, executable, cases, quarantine, fail_times="", crash=False, report=True):
        folder = tempfile.mkdtemp()
        shard = os.path.join(folder, executable)
        with open(shard, "w") as out:
            out.write(SHARD)
        os.chmod(shard, 0o755)
        settings = [f"CASES={','.join(cases)}", f"FAIL_TIMES={fail_times}", f"STATE={folder}",
                    f"CRASH={1 if crash else 0}", "GTEST_SHARD_INDEX=0"]
        if report:
            settings.append(f"GTEST_OUTPUT=xml:{os.path.join(folder, 'report.xml')}")
        environment = ";".join(settings)
        with open(os.path.join(folder, "CTestTestfile.cmake"), "w") as out:
            out.write(f'add_test([=[{executable}:1/1]=] "{shard}")\n')
            out.write(f'set_tests_properties([=[{executable}:1/1]=] PROPERTIES ENVIRONMENT "{environment}")\n')
        quarantine_file = os.path.join(folder, "quarantine.txt")
        with open(quarantine_file, "w") as out:
            out.write("# test\tfilter\treason\n")
            out.writelines(f"{line}\n" for line in quarantine)
        ctest = subprocess.run(["ctest"], cwd=folder, capture_output=True, text=True)
        self.assertNotEqual(ctest.returncode, 0, ctest.stdout)
        run = subprocess.run([sys.executable, SCRIPT, "--total", "3", folder, quarantine_file],
                             capture_output=True, text=True)
        return run.returncode, run.stdout

    def test_a_quarantined_case_passing_on_retry_is_a_flake(self):
        code, output = self.run_case("test_im", ["ChatTest.Sends", "ChatTest.Reads"],
                                     ["test_im\tChatTest.*\twaits on Prosody"], fail_times="ChatTest.Reads:1")
        self.assertEqual(code, 0, output)
        self.assertIn("flaky: test_im ChatTest.Reads (passed on retry)", output)
        self.assertNotIn("ChatTest.Sends", output)
        self.assertTrue(output.rstrip().endswith("shards: 3 passed, 0 failed"), output)

    def test_failures_that_stand(self):
        cases = [
            ("not on the list", "test_core", ["Table.Cuts"], ["test_im\t*\twaits"], "Table.Cuts:1", False,
             "failed: test_core Table.Cuts"),
            ("another executable's entry", "test_core", ["ChatTest.Reads"], ["test_im\tChatTest.*\twaits"],
             "ChatTest.Reads:1", False, "failed: test_core ChatTest.Reads"),
            ("fails again", "test_im", ["ChatTest.Reads"], ["test_im\t*\twaits"], "ChatTest.Reads:2", False,
             "failed: test_im ChatTest.Reads (failed again)"),
            ("crash without a report", "test_im", ["ChatTest.Reads"], ["test_im\t*\twaits"], "", True,
             "failed: test_im:1/1 (no failed case reported"),
            ("a whole test not on the list", "bench_im", ["Run.Once"], ["bench_other:1/1\t-\twaits"],
             "Run.Once:1", False, "failed: bench_im:1/1 (no failed case reported"),
            ("a whole test failing again", "bench_im", ["Run.Once"], ["bench_im:1/1\t-\twaits"],
             "Run.Once:2", False, "failed: bench_im:1/1 (failed again)"),
        ]
        for name, executable, shard_cases, quarantine, fail_times, crash, expected in cases:
            with self.subTest(name):
                report = not executable.startswith("bench_")
                code, output = self.run_case(executable, shard_cases, quarantine, fail_times, crash, report)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)
                self.assertNotIn("flaky:", output)
                self.assertTrue(output.rstrip().endswith("shards: 2 passed, 1 failed"), output)

    def test_a_listed_test_without_cases_is_run_again_whole(self):
        code, output = self.run_case("bench_im", ["Run.Once"], ["bench_im:1/1\t-\twaits on Prosody"],
                                     fail_times="Run.Once:1", report=False)
        self.assertEqual(code, 0, output)
        self.assertIn("flaky: bench_im:1/1 (passed on retry)", output)

    def test_a_parameterised_case_matches_by_its_suite(self):
        code, output = self.run_case("test_app", ["Signals/QuitTest.Ends/0"], ["test_app\tQuitTest.*\tchild"],
                                     fail_times="Signals/QuitTest.Ends/0:1")
        self.assertEqual(code, 0, output)
        self.assertIn("flaky: test_app Signals/QuitTest.Ends/0 (passed on retry)", output)


if __name__ == "__main__":
    unittest.main()
