"""Files this project did not write: a Free Pascal program declares the customer record, writes a
file of it (packed, and word-aligned by its own compiler) and prints what each record holds; the
reader, given the same declaration, must give back exactly that."""
import os
import subprocess
import tempfile
import unittest

from mervant import Real48, decode
from mervant.layout import parse_layout
from mervant.reader import RecordReader


def declaration():
    with open(os.environ["MERVANT_WRITER_SOURCE"], encoding="latin-1") as file:
        source = file.read()
    return source.split("{ layout begin }")[1].split("{ layout end }")[0]


def as_printed(row):
    """A row as the Pascal program prints a record: TAB between fields, a real as its six bytes."""
    fields = []
    for name, value in row.items():
        if name in ("Umsatz", "Rabatt"):
            value = Real48(value).bytes.hex()
        elif name == "Kunde_seit":
            value = value.isoformat() if value else ""
        elif name == "Aktiv":
            value = int(value)
        fields.append(str(value))
    return "\t".join(fields)


@unittest.skipUnless(os.environ.get("MERVANT_WRITER_packed"), "fpc was not found: no record writer")
class PascalFiles(unittest.TestCase):
    def check(self, alignment, writer):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "KUNDEN.DAT")
            printed = subprocess.run([writer, path], capture_output=True, check=True)
            expected = decode(printed.stdout).splitlines()
            layout = parse_layout(declaration(), "TKunde", alignment)
            self.assertIn(f"records of {layout.size} bytes", printed.stderr.decode())
            self.assertEqual(os.path.getsize(path), len(expected) * layout.size)
            problems = []
            reader = RecordReader(path, layout, dates=["Kunde_seit"], on_problem=problems.append)
            got = [as_printed(row) for row in reader]
        self.assertEqual(problems, [])
        self.assertEqual(len(got), 5)
        for number, (mine, its) in enumerate(zip(got, expected), 1):
            self.assertEqual(mine, its, f"record {number}")

    def test_packed_records(self):
        self.check("byte", os.environ["MERVANT_WRITER_packed"])

    def test_word_aligned_records(self):
        self.check("word", os.environ["MERVANT_WRITER_word"])

    def test_the_wrong_alignment_does_not_read_back(self):
        # The word-aligned file read as packed: the sizes differ, so the reader says so.
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "KUNDEN.DAT")
            subprocess.run([os.environ["MERVANT_WRITER_word"], path], capture_output=True, check=True)
            reader = RecordReader(path, parse_layout(declaration(), "TKunde", "byte"))
            list(reader)
            self.assertGreater(reader.problem_count, 0)


if __name__ == "__main__":
    unittest.main()
