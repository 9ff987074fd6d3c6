"""mervant-records: CSV, JSON Lines and SQLite from a record file, the warnings and the strict stop,
and no half-written table or file when a run stops."""
import csv
import io
import json
import os
import pty
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from mervant import Real48, records
from mervant.layout import parse_layout
from mervant.reader import RecordReader

DECLARATION = """type
  TArtikel = record
    Bezeichnung: string[20];
    Preis: Real;
    Geliefert: Word;
    Bestand: LongInt;
    Gesperrt: Boolean;
  end;
"""


def record(name, price, delivered, stock, blocked=0, length=None):
    data = name.encode("cp1252")
    return (bytes([len(data) if length is None else length]) + data.ljust(20, b"\0") + Real48(price).bytes
            + struct.pack("<HiB", delivered & 0xFFFF, stock, blocked))


GOOD = record("Schraube M4", 0.15, 3220, 1200) + record("Dübel", 12.5, 0, -3, 1)
BAD = record("Mutter", 1, 3220, 1, length=30) + record("Scheibe", 2, -32767, 2)


class Command(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.layout = self.path("artikel.pas", DECLARATION)

    def path(self, name, content=None):
        path = os.path.join(self.directory.name, name)
        if content is not None:
            with open(path, "wb" if isinstance(content, bytes) else "w") as file:
                file.write(content)
        return path

    def run_records(self, data, *options, **keywords):
        source = self.path("ARTIKEL.DAT", data)
        return subprocess.run([sys.executable, "-m", "mervant.records", "--layout", self.layout, "--date", "Geliefert",
                               *options, source], capture_output=True, text=True, **keywords)

    def test_csv_on_standard_output(self):
        answer = self.run_records(GOOD)
        self.assertEqual(answer.returncode, 0, answer.stderr)
        rows = list(csv.reader(io.StringIO(answer.stdout)))
        self.assertEqual(rows, [["Bezeichnung", "Preis", "Geliefert", "Bestand", "Gesperrt"],
                                ["Schraube M4", repr(float(Real48(0.15))), "1996-12-24", "1200", "0"],
                                ["Dübel", "12.5", "", "-3", "1"]])
        self.assertEqual(answer.stderr, "mervant-records: 2 records\n")

    def test_json_lines_into_a_file(self):
        output = self.path("artikel.jsonl")
        answer = self.run_records(GOOD, "-o", output, "--reals", "decimal")
        self.assertEqual(answer.returncode, 0, answer.stderr)
        with open(output, encoding="utf-8") as file:
            rows = [json.loads(line) for line in file]
        self.assertEqual(rows[1], {"Bezeichnung": "Dübel", "Preis": "12.5", "Geliefert": None, "Bestand": -3,
                                   "Gesperrt": True})
        self.assertEqual(rows[0]["Preis"], "0.15000000000009094947017729282379150390625")

    def test_an_sqlite_table_with_its_column_types_and_a_query(self):
        database = self.path("lager.db")
        answer = self.run_records(GOOD, "-o", database, "--table", "artikel")
        self.assertEqual(answer.returncode, 0, answer.stderr)
        with sqlite3.connect(database) as connection:
            types = [(row[1], row[2]) for row in connection.execute("PRAGMA table_info(artikel)")]
            self.assertEqual(types, [("Bezeichnung", "TEXT"), ("Preis", "REAL"), ("Geliefert", "DATE"),
                                     ("Bestand", "INTEGER"), ("Gesperrt", "INTEGER")])
            found = connection.execute("SELECT Bezeichnung, Preis FROM artikel WHERE Geliefert < '1997-01-01'").fetchall()
            self.assertEqual(found, [("Schraube M4", float(Real48(0.15)))])
        answer = self.run_records(GOOD, "-o", database, "--table", "artikel", "--reals", "decimal")
        self.assertEqual(answer.returncode, 2)
        self.assertIn("already has a table artikel: --replace replaces it", answer.stderr)
        answer = self.run_records(GOOD, "-o", database, "--table", "artikel", "--reals", "decimal", "--replace")
        self.assertEqual(answer.returncode, 0, answer.stderr)
        with sqlite3.connect(database) as connection:
            self.assertEqual(connection.execute("SELECT typeof(Preis), Preis FROM artikel WHERE Bestand = -3").fetchall(),
                             [("text", "12.5")])

    def test_bad_data_is_warned_about_and_written_as_null(self):
        database = self.path("lager.db")
        answer = self.run_records(GOOD + BAD, "-o", database)
        self.assertEqual(answer.returncode, 0)
        self.assertEqual(answer.stderr.splitlines(), [
            "mervant-records: warning: record 3, Bezeichnung (byte 68): length byte 30 beyond the field's 20 characters",
            "mervant-records: warning: record 4, Geliefert (byte 129): day number -32767 lies outside the calendar "
            "(-32508, 1 March 1899, to 32767, 16 November 2077) (the invalid date)",
            "mervant-records: 4 records; 2 problems, their fields written as NULL: 1 length bytes beyond their "
            "field, 1 day numbers outside the calendar"])
        with sqlite3.connect(database) as connection:
            self.assertEqual(connection.execute("SELECT Bezeichnung, Geliefert, Bestand FROM TArtikel").fetchall(),
                             [("Schraube M4", "1996-12-24", 1200), ("Dübel", None, -3), (None, "1996-12-24", 1),
                              ("Scheibe", None, 2)])

    def test_strict_stops_and_writes_nothing(self):
        database, output = self.path("lager.db"), self.path("artikel.csv")
        self.assertEqual(self.run_records(GOOD, "-o", database, "--table", "alt").returncode, 0)
        for target, kept in ((database, "no table written"), (output, "no file written")):
            answer = self.run_records(GOOD * 5000 + BAD, "-o", target, "--table", "alt", "--replace", "--strict")
            self.assertEqual(answer.returncode, 1)
            self.assertEqual(answer.stderr, "mervant-records: record 10001, Bezeichnung (byte 340000): length byte 30 "
                             f"beyond the field's 20 characters (--strict: {kept})\n")
        self.assertFalse(os.path.exists(output))
        self.assertEqual(sorted(os.listdir(self.directory.name)), ["ARTIKEL.DAT", "artikel.pas", "lager.db"])
        with sqlite3.connect(database) as connection:
            self.assertEqual(connection.execute("SELECT count(*) FROM alt").fetchall(), [(2,)], "the old table stays")

    def test_an_interrupted_run_leaves_no_table(self):
        database = self.path("lager.db")
        source = self.path("GROSS.DAT", GOOD * 100)

        class Interrupted(RecordReader):
            def chunks(self):
                for number, chunk in enumerate(super().chunks()):
                    if number == 2:
                        raise KeyboardInterrupt
                    yield chunk

        for replace in (False, True):
            reader = Interrupted(source, parse_layout(DECLARATION), chunk_records=16)
            with self.assertRaises(KeyboardInterrupt):
                records.write_sqlite(reader, database, "TArtikel", replace, records.Progress(0))
            with sqlite3.connect(database) as connection:
                tables = connection.execute("SELECT name FROM sqlite_master").fetchall()
                self.assertEqual(tables, [] if not replace else [("TArtikel",)])
                if replace:
                    self.assertEqual(connection.execute("SELECT count(*) FROM TArtikel").fetchall(), [(2,)])
            if not replace:
                self.assertEqual(self.run_records(GOOD, "-o", database).returncode, 0)

    def test_a_killed_run_leaves_no_table(self):
        database = self.path("lager.db")
        source = self.path("GROSS.DAT", GOOD * 200000)
        process = subprocess.Popen([sys.executable, "-m", "mervant.records", "--layout", self.layout, "-o", database,
                                    source], stderr=subprocess.DEVNULL)
        # The journal is there from the table's creation to the commit: killed then, the run has
        # written its rows into the database file, and its next reader rolls them back.
        deadline = time.monotonic() + 20
        while not os.path.exists(database + "-journal") and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.001)
        self.assertIsNone(process.poll(), "the run ended before it could be killed")
        process.kill()
        process.wait()
        with sqlite3.connect(database) as connection:
            self.assertEqual(connection.execute("SELECT name FROM sqlite_master").fetchall(), [])

    def test_a_progress_bar_only_on_a_terminal(self):
        data = GOOD * 3000
        answer = self.run_records(data, "-o", self.path("a.db"))
        self.assertNotIn("\r", answer.stderr)
        leader, follower = pty.openpty()
        try:
            source = self.path("ARTIKEL.DAT", data)
            process = subprocess.run([sys.executable, "-m", "mervant.records", "--layout", self.layout, "-o",
                                      self.path("b.db"), source], stderr=follower, stdout=subprocess.DEVNULL)
            os.close(follower)
            follower = None
            shown = b""
            while True:
                try:
                    got = os.read(leader, 4096)
                except OSError:
                    break
                if not got:
                    break
                shown += got
        finally:
            os.close(leader)
            if follower is not None:
                os.close(follower)
        self.assertEqual(process.returncode, 0)
        self.assertIn(b"\r[", shown)
        self.assertIn(b"6000/6000 records", shown)

    def test_usage_errors(self):
        answer = self.run_records(GOOD, "--format", "sqlite")
        self.assertEqual(answer.returncode, 2)
        self.assertIn("an SQLite table needs --output DATABASE", answer.stderr)
        answer = self.run_records(GOOD, "--date", "Bestand,Nichts")
        self.assertEqual(answer.returncode, 2)
        self.assertIn("no field 'Nichts' in TArtikel", answer.stderr)


if __name__ == "__main__":
    unittest.main()
