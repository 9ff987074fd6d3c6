"""mervant-records: a file of fixed-size Pascal records into CSV, JSON Lines or an SQLite table.

    python3 -m mervant.records --layout kunden.pas --date Kunde_seit KUNDEN.DAT -o kunden.db

The layout is the Pascal declaration of the record type (see mervant.layout). Bad data (a length
byte beyond its field, bytes that are no six-byte real, a day number outside the calendar, a
record cut short by the end of the file) is reported on standard error with its record and field
and written as NULL, or with --strict stops the run with status 1. An SQLite table is written in
one transaction: a run that stops or is stopped leaves no table behind (and an older table of
that name as it was); a CSV or JSON Lines file is written beside its name and moved into place
when complete."""
import argparse
import csv
import json
import os
import sqlite3
import sys
import tempfile
import time

from .layout import LayoutError, parse_layout
from .reader import CATEGORIES, BadData, RecordReader

FORMATS = ("csv", "jsonl", "sqlite")
_SUFFIXES = {".csv": "csv", ".jsonl": "jsonl", ".ndjson": "jsonl", ".db": "sqlite", ".sqlite": "sqlite",
             ".sqlite3": "sqlite"}


class Progress:
    """A bar on standard error while records are read, only when standard error is a terminal."""

    def __init__(self, total_records, stream=sys.stderr, wanted=True):
        self.total, self.stream = total_records, stream
        self.shown = wanted and stream.isatty() and total_records > 0
        self.last = 0.0

    def update(self, done, force=False):
        if not self.shown:
            return
        now = time.monotonic()
        if not force and now - self.last < 0.1:
            return
        self.last = now
        share = min(1.0, done / self.total)
        bar = "#" * int(share * 30)
        self.stream.write(f"\r[{bar:<30}] {share:4.0%} {done}/{self.total} records")
        self.stream.flush()

    def clear(self):
        if self.shown:
            self.stream.write("\r\033[K")
            self.stream.flush()


def sql_types(reader):
    """The column types of the SQLite table."""
    types = []
    for column in reader.layout.columns:
        if column.is_date:
            types.append("DATE")
        elif column.kind in ("string", "chars", "char"):
            types.append("TEXT")
        elif column.kind == "real":
            types.append("TEXT" if reader.reals == "decimal-text" else "REAL")
        elif column.kind == "float":
            types.append("REAL")
        else:
            types.append("INTEGER")
    return types


def _quoted(name):
    return '"' + name.replace('"', '""') + '"'


def write_sqlite(reader, path, table, replace, progress):
    connection = sqlite3.connect(path, isolation_level=None)
    try:
        exists = connection.execute("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                                    (table,)).fetchone()
        if exists and not replace:
            raise FileExistsError(f"{path} already has a table {table}: --replace replaces it")
        definition = ", ".join(f"{_quoted(n)} {t}" for n, t in zip(reader.columns, sql_types(reader)))
        insert = f"INSERT INTO {_quoted(table)} VALUES ({', '.join('?' * len(reader.columns))})"
        connection.execute("BEGIN")
        try:
            if exists:
                connection.execute(f"DROP TABLE {_quoted(table)}")
            connection.execute(f"CREATE TABLE {_quoted(table)} ({definition})")
            for chunk in reader.chunks():
                connection.executemany(insert, chunk)
                progress.update(reader.records_read)
            connection.execute("COMMIT")
        except BaseException:
            connection.execute("ROLLBACK")
            raise
    finally:
        connection.close()


def write_csv(reader, stream, progress):
    writer = csv.writer(stream, lineterminator="\n")
    writer.writerow(reader.columns)
    for chunk in reader.chunks():
        writer.writerows(chunk)
        progress.update(reader.records_read)


def write_jsonl(reader, stream, progress):
    names = reader.columns
    encode = json.JSONEncoder(ensure_ascii=False).encode
    for chunk in reader.chunks():
        stream.write("".join(encode(dict(zip(names, row))) + "\n" for row in chunk))
        progress.update(reader.records_read)


def _into_place(path, write):
    """Writes a text file beside `path` and moves it there when complete."""
    directory = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(dir=directory, prefix=".mervant-records-")
    try:
        with os.fdopen(handle, "w", encoding="utf-8", newline="") as stream:
            write(stream)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def _arguments(argv):
    parser = argparse.ArgumentParser(
        prog="mervant-records", description="Read a file of fixed-size Pascal records (a `file of T`) "
        "into CSV, JSON Lines or an SQLite table.",
        epilog="Bad data (a length byte beyond its field, bytes that are no six-byte real, a day number "
        "outside the calendar, a record cut short by the end of the file) is reported on standard error "
        "with its record (counted from 1), field and byte offset, and written as NULL. Exit status: 0 "
        "done (the last line counts the problems), 1 stopped by --strict, 2 a bad layout, option or "
        "file, 130 interrupted.")
    parser.add_argument("file", help="the record file")
    parser.add_argument("--layout", required=True, metavar="PASCAL",
                        help="a file with the Pascal declaration of the record type")
    parser.add_argument("--type", metavar="NAME", help="the record type (default: the last one declared)")
    parser.add_argument("--align", choices=("byte", "word"), default="byte",
                        help="byte: fields packed (Turbo Pascal, {$A1}); word: aligned as Free Pascal's "
                        "{$PACKRECORDS 2} aligns them (default: byte)")
    parser.add_argument("--charset", choices=("windows", "oem"), default="windows",
                        help="the character set of the texts: windows (Windows-1252) or oem (code page 850)")
    parser.add_argument("--date", action="append", default=[], metavar="FIELD",
                        help="a field holding day numbers (days from 1 March 1988), written as an ISO date; "
                        "may be given more than once, or as a comma-separated list")
    parser.add_argument("--reals", choices=("real", "decimal"), default="real",
                        help="real: the exact value as a floating-point number (SQLite REAL); decimal: the "
                        "exact value written out in decimal (SQLite TEXT)")
    parser.add_argument("--format", choices=FORMATS, help="default: from the output's suffix, else csv")
    parser.add_argument("-o", "--output", metavar="PATH",
                        help="the output file (default: standard output; an SQLite database needs one)")
    parser.add_argument("--table", help="the SQLite table (default: the record type's name)")
    parser.add_argument("--replace", action="store_true", help="replace an SQLite table of that name")
    parser.add_argument("--strict", action="store_true", help="stop at the first bad data, with status 1")
    parser.add_argument("--quiet", action="store_true", help="no warnings, no progress bar; the summary stays")
    arguments = parser.parse_args(argv)
    if arguments.format is None:
        suffix = os.path.splitext(arguments.output or "")[1].lower()
        arguments.format = _SUFFIXES.get(suffix, "csv")
    if arguments.format == "sqlite" and not arguments.output:
        parser.error("an SQLite table needs --output DATABASE")
    return arguments


def main(argv=None):
    arguments = _arguments(argv)
    name = "mervant-records"
    try:
        with open(arguments.layout, encoding="utf-8") as file:
            source = file.read()
        layout = parse_layout(source, arguments.type, arguments.align)
        dates = [part for given in arguments.date for part in given.split(",") if part.strip()]

        def warn(problem):
            if not arguments.quiet:
                progress.clear()
                print(f"{name}: warning: {problem}", file=sys.stderr)

        reader = RecordReader(arguments.file, layout, charset=arguments.charset, dates=dates,
                              reals="decimal-text" if arguments.reals == "decimal" else "float",
                              booleans="int" if arguments.format != "jsonl" else "bool",
                              date_form="iso", strict=arguments.strict, on_problem=warn)
        size = os.path.getsize(arguments.file)
        progress = Progress(-(-size // layout.size), sys.stderr, wanted=not arguments.quiet)
        if arguments.format == "sqlite":
            write_sqlite(reader, arguments.output, arguments.table or layout.name, arguments.replace, progress)
        else:
            write = write_csv if arguments.format == "csv" else write_jsonl
            if arguments.output:
                _into_place(arguments.output, lambda stream: write(reader, stream, progress))
            else:
                write(reader, sys.stdout, progress)
                sys.stdout.flush()
        progress.update(reader.records_read, force=True)
        progress.clear()
    except BadData as error:
        progress.clear()
        kept = "no table written" if arguments.format == "sqlite" else "no file written" if arguments.output else "stopped"
        print(f"{name}: {error} (--strict: {kept})", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        progress.clear()
        print(f"{name}: interrupted", file=sys.stderr)
        return 130
    except (LayoutError, OSError, ValueError) as error:
        print(f"{name}: {error}", file=sys.stderr)
        return 2
    counted = ", ".join(f"{n} {CATEGORIES[c]}" for c, n in reader.problems.items() if n)
    summary = f"{reader.records_read} records"
    if counted:
        summary += f"; {reader.problem_count} problems, their fields written as NULL: {counted}"
    print(f"{name}: {summary}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
