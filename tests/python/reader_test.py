"""The record reader: rows of Python values, and each kind of bad data reported with its record and
field, given as None, counted, or stopping a strict reader."""
import datetime
import decimal
import io
import struct
import unittest

from mervant import Real48, day_number
from mervant.layout import parse_layout
from mervant.reader import BadData, RecordReader

DECLARATION = "type TKunde = record Name: string[10]; Umsatz: Real; Seit: Word; Bis: LongInt; Nr: Integer; Aktiv: Boolean; end;"
LAYOUT_SIZE = 11 + 6 + 2 + 4 + 2 + 1


def record(name="Kunde", umsatz=1.5, seit=3220, bis=0, nr=1, aktiv=1, length=None, real=None):
    data = name.encode("cp1252")
    return (bytes([len(data) if length is None else length]) + data.ljust(10, b"\0")
            + (real if real is not None else Real48(umsatz).bytes)
            + struct.pack("<HihB", seit & 0xFFFF, bis, nr, aktiv))


def read(data, strict=False, **options):
    problems = []
    reader = RecordReader(io.BytesIO(data), parse_layout(DECLARATION), dates=["Seit", "Bis"], strict=strict,
                          on_problem=problems.append, **options)
    return list(reader), problems, reader


class Rows(unittest.TestCase):
    def test_values_of_each_type(self):
        rows, problems, reader = read(record("Müller", 1234.56, day_number(datetime.date(1950, 6, 1)), 4383, -7, 1)
                                      + record("", 0, 0, -1, 0, 0))
        self.assertEqual(problems, [])
        self.assertEqual(reader.columns, ["Name", "Umsatz", "Seit", "Bis", "Nr", "Aktiv"])
        self.assertEqual(rows[0], {"Name": "Müller", "Umsatz": float(Real48(1234.56)), "Seit": datetime.date(1950, 6, 1),
                                   "Bis": datetime.date(2000, 3, 1), "Nr": -7, "Aktiv": True})
        self.assertEqual(rows[1], {"Name": "", "Umsatz": 0.0, "Seit": None, "Bis": datetime.date(1988, 2, 29),
                                   "Nr": 0, "Aktiv": False}, "0 is the empty date")

    def test_the_forms_for_files_and_tables(self):
        data = record("Ä", 0.1, 3220)
        rows, _, _ = read(data, reals="decimal", booleans="int", date_form="iso")
        self.assertEqual(rows[0]["Umsatz"], decimal.Decimal("0.1000000000000227373675443232059478759765625"))
        self.assertEqual((rows[0]["Seit"], rows[0]["Aktiv"]), ("1996-12-24", 1))
        rows, _, _ = read(record(umsatz=1e-38), reals="decimal-text")
        self.assertTrue(rows[0]["Umsatz"].startswith("0.00000000000000000000000000000000000001000000000000237483"))
        self.assertNotIn("E", rows[0]["Umsatz"])

    def test_floats_characters_and_fixed_characters(self):
        layout = parse_layout("type T = record S: Single; D: Double; C: Char; K: array[1..4] of Char; B: Byte; end;")
        data = struct.pack("<fd", 0.5, -1e300) + b"\xe4" + b"AB\0\0" + b"\xff"
        self.assertEqual(list(RecordReader(io.BytesIO(data), layout)),
                         [{"S": 0.5, "D": -1e300, "C": "ä", "K": "AB", "B": 255}])

    def test_oem_texts(self):
        data = b"\x04\x81\x84\xe1\xdb" + bytes(6) + record()[5:]
        rows, _, _ = read(data, charset="oem")
        self.assertEqual(rows[0]["Name"], "üäß█")

    def test_records_across_chunks_and_short_reads(self):
        class Trickle(io.RawIOBase):
            """A pipe's way: never more than 7 bytes a read."""

            def __init__(self, data):
                self.data = io.BytesIO(data)

            def readable(self):
                return True

            def readinto(self, buffer):
                chunk = self.data.read(min(7, len(buffer)))
                buffer[:len(chunk)] = chunk
                return len(chunk)

        data = b"".join(record(f"K{i}", i * 0.5, 1000 + i, i, i, i % 2) for i in range(10))
        reader = RecordReader(Trickle(data), parse_layout(DECLARATION), dates=["Seit"], chunk_records=3)
        rows = list(reader)
        self.assertEqual([row["Name"] for row in rows], [f"K{i}" for i in range(10)])
        self.assertEqual([row["Umsatz"] for row in rows], [i * 0.5 for i in range(10)])
        self.assertEqual(rows[9]["Seit"], datetime.date(1990, 12, 5))
        self.assertEqual(reader.records_read, 10)


class BadDataCases(unittest.TestCase):
    def test_each_is_reported_given_as_none_and_counted(self):
        zero_with_bits = bytes([0, 0, 0, 0, 0, 0x80])
        cases = [  # the record, the column given as None, the problem's category and words
            (record(length=11), "Name", "length", "record 2, Name (byte 26): length byte 11 beyond the field's 10 characters"),
            (record(real=zero_with_bits), "Umsatz", "real", "record 2, Umsatz (byte 37): exponent byte 0 with other bits set"),
            (record(seit=-32767), "Seit", "date", "record 2, Seit (byte 43): day number -32767 lies outside the calendar"),
            (record(seit=-32600), "Seit", "date", "day number -32600 lies outside the calendar"),
            (record(seit=-32143), "Seit", "date", "day number -32143 is 29.2.1900, a day the Gregorian calendar does not have"),
            (record(bis=32768), "Bis", "date", "record 2, Bis (byte 45): day number 32768 lies outside the calendar"),
            (record(bis=-70000), "Bis", "date", "day number -70000 lies outside"),
        ]
        for bad, column, category, words in cases:
            rows, problems, reader = read(record() + bad + record())
            self.assertEqual(len(rows), 3, "nothing skipped")
            self.assertIsNone(rows[1][column], words)
            self.assertEqual({k: v for k, v in rows[1].items() if k != column},
                             {k: v for k, v in rows[0].items() if k != column}, "the other fields are read")
            self.assertEqual(len(problems), 1, words)
            self.assertIn(words, str(problems[0]))
            self.assertEqual((problems[0].record, problems[0].field, problems[0].category), (2, column, category))
            self.assertEqual(reader.problems[category], 1)
            with self.assertRaisesRegex(BadData, words.replace("(", r"\(").replace(")", r"\)")):
                read(record() + bad, strict=True)

    def test_a_file_cut_inside_a_record(self):
        data = record("A") + record("B", 2.5, 3220, 7)[:18]
        rows, problems, reader = read(data)
        self.assertEqual(len(rows), 2)
        self.assertEqual(rows[1], {"Name": "B", "Umsatz": 2.5, "Seit": None, "Bis": None, "Nr": None, "Aktiv": None})
        self.assertEqual(len(problems), 1, "no problems for the missing bytes' fields")
        self.assertEqual(str(problems[0]), f"record 2, Seit (byte {LAYOUT_SIZE + 17}): the file ends 18 bytes into this "
                         f"{LAYOUT_SIZE}-byte record: Seit, Bis, Nr, Aktiv given as None")
        self.assertEqual(reader.problems["size"], 1)
        # A bad field before the cut is still reported.
        _, problems, _ = read(record("A") + record(length=12)[:12])
        self.assertEqual([p.category for p in problems], ["size", "length"])

    def test_a_strict_reader_refuses_a_cut_file_before_its_first_row(self):
        import tempfile
        with tempfile.NamedTemporaryFile(suffix=".dat") as file:
            file.write(record() * 3 + b"\x01\x02")
            file.flush()
            reader = RecordReader(file.name, parse_layout(DECLARATION), strict=True)
            rows = reader.rows()
            with self.assertRaisesRegex(BadData, "record 4, Name \\(byte 78\\): the file's 80 bytes are no whole "
                                        "number of 26-byte records: the last has 2"):
                next(rows)


if __name__ == "__main__":
    unittest.main()
