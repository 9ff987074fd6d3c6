#!/usr/bin/env python3
"""records_bench.py [RECORDS]: records a second of mervant-records' pipeline (the reader with the
library's conversions, then csv.writer or executemany) on a file of RECORDS customer records (one
million when not given), beside the same pipeline without conversions (struct reading the same
file, its raw fields written by csv.writer or executemany). Best of three runs each. Run with
PYTHONPATH naming the staged package (build/python) of a Release tree."""
import array
import csv
import ctypes
import os
import sqlite3
import struct
import sys
import tempfile
import time

from mervant import _library, day_number, records
from mervant.layout import parse_layout
from mervant.reader import RecordReader

DECLARATION = """type TKunde = record
  Name: string[30];
  Umsatz, Rabatt: Real;
  Kunde_seit: Word;
  Nummer, Menge, Filiale: Integer;
end;"""
CHUNK = 4096


def write_file(path, count):
    """Customer records with varied names, reals and dates; the reals made by the library."""
    doubles = array.array("d", (i * 1.37 + 0.01 for i in range(count)))
    reals = (ctypes.c_uint8 * (6 * count))()
    assert _library.mv_doubles_to_reals(doubles.buffer_info()[0], count, reals) == count
    first = day_number(__import__("datetime").date(1990, 1, 1))
    pack = struct.Struct("<B30s6s6sHhhh").pack
    with open(path, "wb") as file:
        for i in range(count):
            name = f"Kunde {i} Müller".encode("cp1252")
            real = bytes(reals[6 * i:6 * i + 6])
            file.write(pack(len(name), name, real, real, (first + i % 9000) & 0xFFFF, i % 30000, -i % 1000, i % 7))


def ours_csv(path, output):
    layout = parse_layout(DECLARATION)
    reader = RecordReader(path, layout, dates=["Kunde_seit"], booleans="int", date_form="iso")
    with open(output, "w", encoding="utf-8", newline="") as stream:
        records.write_csv(reader, stream, records.Progress(0))


def ours_sqlite(path, output):
    layout = parse_layout(DECLARATION)
    reader = RecordReader(path, layout, dates=["Kunde_seit"], booleans="int", date_form="iso")
    records.write_sqlite(reader, output, "TKunde", False, records.Progress(0))


def raw_chunks(path):
    unpack = struct.Struct("<B30s6s6sHhhh")
    with open(path, "rb") as file:
        while True:
            data = file.read(unpack.size * CHUNK)
            if not data:
                return
            yield list(unpack.iter_unpack(data))


def raw_csv(path, output):
    with open(output, "w", encoding="utf-8", newline="") as stream:
        writer = csv.writer(stream, lineterminator="\n")
        writer.writerow(["length", "Name", "Umsatz", "Rabatt", "Kunde_seit", "Nummer", "Menge", "Filiale"])
        for chunk in raw_chunks(path):
            writer.writerows(chunk)


def raw_sqlite(path, output):
    connection = sqlite3.connect(output, isolation_level=None)
    connection.execute("BEGIN")
    connection.execute("CREATE TABLE TKunde (length INTEGER, Name BLOB, Umsatz BLOB, Rabatt BLOB, Kunde_seit INTEGER, "
                       "Nummer INTEGER, Menge INTEGER, Filiale INTEGER)")
    for chunk in raw_chunks(path):
        connection.executemany("INSERT INTO TKunde VALUES (?, ?, ?, ?, ?, ?, ?, ?)", chunk)
    connection.execute("COMMIT")
    connection.close()


def best(run, path, directory, suffix):
    times = []
    for attempt in range(3):
        output = os.path.join(directory, f"out{attempt}{suffix}")
        start = time.perf_counter()
        run(path, output)
        times.append(time.perf_counter() - start)
        os.unlink(output)
    return min(times)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "KUNDEN.DAT")
        write_file(path, count)
        print(f"{count} records of {parse_layout(DECLARATION).size} bytes")
        print("| into | mervant-records | struct, raw fields | share |")
        print("|---|---:|---:|---:|")
        for into, ours, raw, suffix in (("CSV", ours_csv, raw_csv, ".csv"), ("SQLite", ours_sqlite, raw_sqlite, ".db")):
            mine, theirs = count / best(ours, path, directory, suffix), count / best(raw, path, directory, suffix)
            print(f"| {into} | {mine / 1e3:.0f} k records/s | {theirs / 1e3:.0f} k records/s | {mine / theirs:.0%} |")


if __name__ == "__main__":
    main()
