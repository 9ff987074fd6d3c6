"""The routines' reference against the export table, and the files made from it.

reference_test.py COMMAND LIBRARY SOURCE_DIR

- `mervant --reference-json` is the committed reference.json, byte for byte;
- its rows are the library's export table (mv_exports): ordinals, names, argument bytes, string
  results, in the same order, and its parameter kinds and names are the columns of --list;
- every example prints the line it says;
- docs/routines.md and the routines section of docs/mervant.1 are what the generator makes of it.
"""
import ctypes
import json
import os
import subprocess
import sys
import tempfile
import unittest

COMMAND, LIBRARY, SOURCE = sys.argv[1:4]
del sys.argv[1:4]


def run(*arguments, cwd=None):
    return subprocess.run([COMMAND, *arguments], capture_output=True, cwd=cwd, timeout=60)


class MvExport(ctypes.Structure):
    _fields_ = [("ordinal", ctypes.c_uint16), ("name", ctypes.c_char_p), ("argument_bytes", ctypes.c_uint16),
                ("string_result", ctypes.c_uint8), ("entry", ctypes.c_void_p)]


class Reference(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.printed = run("--reference-json").stdout
        cls.rows = json.loads(cls.printed)

    def test_committed_file_is_what_the_command_prints(self):
        with open(os.path.join(SOURCE, "bindings/python/mervant/reference.json"), "rb") as committed:
            self.assertEqual(committed.read().decode(), self.printed.decode(),
                             "reference.json is out of date: mervant --reference-json > bindings/python/mervant/reference.json")

    def test_rows_are_the_export_table(self):
        library = ctypes.CDLL(LIBRARY)
        library.mv_exports.restype = ctypes.POINTER(MvExport)
        library.mv_exports.argtypes = [ctypes.POINTER(ctypes.c_size_t)]
        count = ctypes.c_size_t()
        table = library.mv_exports(ctypes.byref(count))
        exported = [(table[i].ordinal, table[i].name.decode(), table[i].argument_bytes, bool(table[i].string_result))
                    for i in range(count.value)]
        described = [(row["ordinal"], row["name"], row["argument_bytes"], row["string_result"]) for row in self.rows]
        self.assertEqual(exported, described)

    def test_parameters_are_those_of_the_list(self):
        lines = run("--list").stdout.decode().splitlines()
        self.assertEqual(lines[0].split("\t"),
                         ["ordinal", "name", "argument bytes", "string result", "parameters", "parameter names", "summary"])
        for line, row in zip(lines[1:], self.rows, strict=True):
            ordinal, name, _, _, kinds, names, summary = line.split("\t")
            self.assertEqual((int(ordinal), name), (row["ordinal"], row["name"]))
            self.assertEqual(kinds, ", ".join(p["kind"] for p in row["parameters"]), name)
            self.assertEqual(names, ", ".join(p["name"] for p in row["parameters"]), name)
            self.assertEqual(summary, row["summary"])

    def test_texts_are_filled_in(self):
        for row in self.rows:
            name = row["name"]
            self.assertTrue(row["summary"] and not row["summary"].endswith("."), name)
            self.assertTrue(row["description"].strip(), name)
            for parameter in row["parameters"]:
                self.assertRegex(parameter["name"], r"^[a-z][a-z_]*$", name)
                self.assertTrue(parameter["description"], name)
            if row["result"] is not None:
                self.assertTrue(row["result"]["description"], name)

    def test_every_example_prints_its_line(self):
        # In an empty directory, so that the file routines' examples meet no file of that name.
        with tempfile.TemporaryDirectory() as empty:
            for row in self.rows:
                if row["example"] is None:
                    continue
                with self.subTest(row["name"]):
                    done = run("--toolkit=none", row["name"], *row["example"]["arguments"], cwd=empty)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(done.stdout.decode(), row["example"]["output"] + "\n")
        # Only the clock and the heap's addresses change from run to run.
        self.assertEqual([row["name"] for row in self.rows if row["example"] is None], ["STORESTR", "GETSYSZEIT"])

    def test_routines_md_and_the_man_page_are_made_from_it(self):
        made = subprocess.run([sys.executable, os.path.join(SOURCE, "cli/reference_docs.py"), COMMAND, SOURCE, "--check"],
                              capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stderr)

    def test_help_of_each_routine_names_its_parameters(self):
        for row in self.rows:
            help_text = run("--help", row["name"].lower()).stdout.decode()
            self.assertTrue(help_text.startswith(f"{row['name']} (ordinal {row['ordinal']}): {row['summary']}\n"))
            for parameter in row["parameters"]:
                self.assertIn(f"  {parameter['name']} ({parameter['kind']}", help_text, row["name"])
        self.assertEqual(run("--help", "56").stdout, run("--help", "STRDATE").stdout)
        unknown = run("--help", "NOSUCH")
        self.assertEqual((unknown.returncode, unknown.stdout), (2, b""))
        self.assertIn(b"unknown routine 'NOSUCH'", unknown.stderr)


if __name__ == "__main__":
    unittest.main()
