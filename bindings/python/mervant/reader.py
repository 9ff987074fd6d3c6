"""Reading files of fixed-size Pascal records (a `file of T`) into rows of Python values, in
constant memory, with every piece of bad data reported, never skipped."""
import array
import codecs
import ctypes
import decimal
import os
import struct
import typing

from . import _library, values
from .layout import Layout

# What a problem is about, with the words the summary counts it in.
CATEGORIES = {
    "length": "length bytes beyond their field",
    "real": "bytes that are no six-byte real",
    "date": "day numbers outside the calendar",
    "size": "records cut short by the end of the file",
}


class Problem(typing.NamedTuple):
    """Bad data in one field of one record (numbered from 1), with the field's byte offset in the
    file. The field's value is given as None."""
    record: int
    field: str
    offset: int
    category: str
    text: str

    def __str__(self):
        return f"record {self.record}, {self.field} (byte {self.offset}): {self.text}"


class BadData(ValueError):
    """Raised at the first problem when the reader is strict."""

    def __init__(self, problem):
        super().__init__(str(problem))
        self.problem = problem


class _Bad:
    """A day number that has no date, and why."""
    __slots__ = ("text",)

    def __init__(self, text):
        self.text = text


class _Missing:
    pass


# The ways a column's values can be given: Python's own types, or the forms a text file or an
# SQLite table stores.
REALS = ("float", "decimal", "decimal-text")
DATES = ("date", "iso")
BOOLEANS = ("bool", "int")


class RecordReader:
    """Rows of a record file: `for row in reader` gives dicts keyed by column name, reader.rows()
    tuples in the order of reader.columns.

    layout: a Layout (mervant.layout.parse_layout). charset: "windows" or "oem", the character set
    of the texts. dates: the fields that hold day numbers, given as dates (0, the empty date, as
    None). reals: "float" (exact: every six-byte real is a float), "decimal" (decimal.Decimal of
    the exact value) or "decimal-text" (that value written out in full). strict: raise BadData at
    the first problem instead of giving None, reporting it to on_problem and counting it."""

    def __init__(self, source, layout: Layout, charset="windows", dates=(), reals="float", booleans="bool",
                 date_form="date", strict=False, on_problem=None, chunk_records=4096):
        if charset not in values.CHARSETS:
            raise ValueError(f"charset {charset!r}: 'windows' or 'oem'")
        for given, allowed, what in ((reals, REALS, "reals"), (booleans, BOOLEANS, "booleans"),
                                     (date_form, DATES, "date_form")):
            if given not in allowed:
                raise ValueError(f"{what} {given!r}: one of {', '.join(allowed)}")
        self.source, self.layout, self.charset, self.strict = source, layout, charset, strict
        self.reals, self.booleans, self.date_form = reals, booleans, date_form
        self.on_problem = on_problem
        self.chunk_records = max(1, chunk_records)
        layout.mark_dates(dates)
        self.columns = layout.column_names()
        self.problems = {category: 0 for category in CATEGORIES}
        self.records_read = 0
        self._dates = {}
        self._convert = self._compile()

    @property
    def problem_count(self):
        return sum(self.problems.values())

    def __iter__(self):
        names = self.columns
        for chunk in self.chunks():
            for row in chunk:
                yield dict(zip(names, row))

    def rows(self):
        for chunk in self.chunks():
            yield from chunk

    def _report(self, record, column, category, text):
        problem = Problem(record, column.name, (record - 1) * self.layout.size + column.offset, category, text)
        if self.strict:
            raise BadData(problem)
        self.problems[category] += 1
        if self.on_problem is not None:
            self.on_problem(problem)

    def _date(self, raw, bits):
        """The value of a stored day number (None for 0, the empty date), kept for the next."""
        number = raw - 65536 if bits == 16 and raw >= 32768 else raw
        if number == 0:
            value = None
        else:
            try:
                date = values.to_date(number)
                value = date.isoformat() if self.date_form == "iso" else date
            except ValueError as error:
                text = str(error)
                if number == -32767:
                    text += " (the invalid date)"
                value = _Bad(text)
        self._dates[raw] = value
        return value

    def _compile(self):
        """A function converting the records of one chunk, written for this layout: one struct
        format reads every field but the reals, which come converted a column at a time."""
        layout = self.layout
        code, position, names, body, real_columns = "<", 0, [], [], []
        environment = {"_decode_map": codecs.charmap_decode, "_windows": values._WINDOWS_DECODING,
                       "_Bad": _Bad, "_missing": _Missing, "_dates": self._dates, "_date": self._date,
                       "_Decimal": decimal.Decimal, "_columns": layout.columns}
        oem = self.charset == "oem"

        def text(expression):
            return f"{expression}.decode('cp850')" if oem else f"_decode_map({expression}, 'strict', _windows)[0]"

        for index, column in enumerate(layout.columns):
            if column.offset > position:
                code += f"{column.offset - position}x"
            position = column.offset + column.size
            value = f"c{index}"
            where = f"first + i, _columns[{index}]"
            kind = column.kind
            if kind == "string":
                length, chars = f"u{index}l", f"u{index}"
                code += f"B{column.type.capacity}s"
                names += [length, chars]
                capacity = column.type.capacity
                body += [f"if {length} <= {capacity}: {value} = {text(f'{chars}[:{length}]')}",
                         "else:",
                         f"    {value} = None",
                         f"    _report({where}, 'length', f'length byte {{{length}}} beyond the field\\'s "
                         f"{capacity} characters')"]
            elif kind == "chars":
                code += f"{column.size}s"
                names.append(f"u{index}")
                body.append(f"{value} = {text(f'u{index}')}.rstrip('\\0')")
            elif kind == "char":
                code += "c"
                names.append(f"u{index}")
                body.append(f"{value} = {text(f'u{index}')}")
            elif kind == "boolean":
                code += "B"
                names.append(f"u{index}")
                body.append(f"{value} = u{index} != 0" if self.booleans == "bool" else f"{value} = 1 if u{index} else 0")
            elif kind == "real":
                code += "6x"
                real = len(real_columns)
                real_columns.append(column.offset)
                body += [f"{value} = r{real}[i]",
                         f"if {value} != {value}:",
                         f"    {value} = None",
                         f"    _report({where}, 'real', 'exponent byte 0 with other bits set')"]
                if self.reals == "decimal":
                    body += ["else:", f"    {value} = _Decimal({value})"]
                elif self.reals == "decimal-text":
                    body += ["else:", f"    {value} = format(_Decimal({value}), 'f')"]
            else:
                code += column.type.code
                names.append(f"u{index}")
                if column.is_date:
                    bits = 16 if column.size == 2 else 32
                    body += [f"{value} = _dates.get(u{index}, _missing)",
                             f"if {value} is _missing: {value} = _date(u{index}, {bits})",
                             f"if {value}.__class__ is _Bad:",
                             f"    _report({where}, 'date', {value}.text)",
                             f"    {value} = None"]
                else:
                    body.append(f"{value} = u{index}")
        if layout.size > position:
            code += f"{layout.size - position}x"
        assert struct.calcsize(code) == layout.size
        reals = "".join(f"r{j}, " for j in range(len(real_columns)))
        row = ", ".join(f"c{index}" for index in range(len(layout.columns)))
        target = ", ".join(names) + ("," if len(names) == 1 else "")
        source = ["def convert(unpacked, reals, first, _report):",
                  f"    ({reals}) = reals" if real_columns else "    pass",
                  "    out = []",
                  "    append = out.append",
                  f"    for i, ({target}) in enumerate(unpacked):" if names else "    for i, _ in enumerate(unpacked):"]
        source += ["        " + line for line in body]
        source.append(f"        append(({row},))")
        source.append("    return out")
        exec("\n".join(source), environment)
        self._struct = struct.Struct(code)
        self._real_offsets = real_columns
        return environment["convert"]

    def chunks(self):
        """Lists of row tuples, one a chunk of records."""
        size, count = self.layout.size, self.chunk_records
        opened = isinstance(self.source, (str, bytes, os.PathLike))
        file = open(self.source, "rb") if opened else self.source
        try:
            if self.strict:
                self._check_size(file)
            buffer = bytearray(size * count)
            view = memoryview(buffer)
            address = ctypes.addressof((ctypes.c_char * len(buffer)).from_buffer(buffer))
            real_outputs = [array.array("d", bytes(8 * count)) for _ in self._real_offsets]
            real_addresses = [output.buffer_info()[0] for output in real_outputs]
            first = 1
            while True:
                filled = _fill(file, view)
                whole = filled // size
                if whole:
                    chunk = self._chunk(view[:whole * size], address, whole, real_outputs, real_addresses, first)
                    first += whole
                    self.records_read += whole
                    yield chunk
                rest = filled - whole * size
                if rest:
                    chunk = [self._short_record(bytes(view[whole * size:filled]), first)]
                    self.records_read += 1
                    yield chunk
                if filled < len(buffer):
                    return
        finally:
            if opened:
                file.close()

    def _chunk(self, records, address, whole, real_outputs, real_addresses, first):
        reals = []
        for offset, output, output_address in zip(self._real_offsets, real_outputs, real_addresses):
            _library.mv_reals_to_doubles(address + offset, self.layout.size, whole, output_address)
            reals.append(output if whole == self.chunk_records else output[:whole])
        return self._convert(self._struct.iter_unpack(records), reals, first, self._report)

    def _short_record(self, data, record):
        """The last record, which the file's end cuts short: its whole fields converted, the
        others None, and one problem reported for the cut."""
        size, columns = self.layout.size, self.layout.columns
        padded = bytearray(data) + bytes(size - len(data))
        address = ctypes.addressof((ctypes.c_char * size).from_buffer(padded))
        reals = []
        for offset in self._real_offsets:
            output = array.array("d", [0.0])
            _library.mv_reals_to_doubles(address + offset, size, 1, output.buffer_info()[0])
            reals.append(output)
        whole = {id(c) for c in columns if c.offset + c.size <= len(data)}
        cut = [c for c in columns if id(c) not in whole]
        self._report(record, cut[0], "size", f"the file ends {len(data)} bytes into this {size}-byte "
                     f"record: {', '.join(c.name for c in cut)} given as None")

        # The zeros in place of the missing bytes are not data: no problem is reported for them.
        def report(number, column, category, text):
            if id(column) in whole:
                self._report(number, column, category, text)
        row = self._convert(self._struct.iter_unpack(padded), reals, record, report)[0]
        return tuple(value if id(column) in whole else None for column, value in zip(columns, row))

    def _check_size(self, file):
        try:
            length = os.fstat(file.fileno()).st_size
        except (OSError, AttributeError, ValueError):
            return
        rest = length % self.layout.size
        if rest and os.path.isfile(getattr(file, "name", "")):
            record = length // self.layout.size + 1
            cut = next(c for c in self.layout.columns if c.offset + c.size > rest)
            self._report(record, cut, "size", f"the file's {length} bytes are no whole number of "
                         f"{self.layout.size}-byte records: the last has {rest}")


def _fill(file, view):
    """Reads until the view is full or the file ends; returns the bytes read."""
    filled = 0
    while filled < len(view):
        got = file.readinto(view[filled:])
        if not got:
            break
        filled += got
    return filled
