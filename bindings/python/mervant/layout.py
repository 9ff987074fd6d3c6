"""Record layouts taken from a Pascal type declaration, as the compilers of the old programs laid
the records out in a `file of T`.

    type
      TKunde = record
        Name: string[30];
        Umsatz, Rabatt: Real;
        Kunde_seit: Word;
        Adresse: record Ort: string[20]; Plz: LongInt; end;
        Werte: array[1..3] of Integer;
      end;

Types: string[n] (a length byte and n characters), string (string[255]), array[a..b] of Char
(fixed characters), Char, Boolean, Byte, ShortInt, Integer and SmallInt (16-bit), Word, LongInt,
Real (the six-byte real), Single, Double; nested records, `packed`, arrays of any of them with
one or more index ranges, type names declared before, and integer constants (`const`) in bounds
and lengths. Identifiers are matched without regard to case.

Alignment: "byte" packs every field on the byte after the one before, as Turbo Pascal and
{$A1}/{$PACKRECORDS 1} do. "word" is the rule of Free Pascal's {$PACKRECORDS 2} (and {$A2}), measured with fpc 3.2: a field
starts on an even offset when its type's alignment is 2. Word, Integer, SmallInt, LongInt, Single
and Double have alignment 2; Byte, ShortInt, Char, Boolean, strings and Real have alignment 1
(Free Pascal's six-byte real is an array of bytes); an array has its element's alignment, a
record the largest of its fields'. A record's size is rounded up to its alignment; a `packed`
record has alignment 1 and no gaps inside.

A column is a field that holds one value; nested records and array elements are flattened into
columns named with "_" (Adresse_Ort, Werte_1)."""
import re

# name: (size, alignment in word mode, struct code, kind)
_SCALARS = {
    "byte": (1, 1, "B", "integer"),
    "shortint": (1, 1, "b", "integer"),
    "char": (1, 1, "c", "char"),
    "boolean": (1, 1, "B", "boolean"),
    "word": (2, 2, "H", "integer"),
    "integer": (2, 2, "h", "integer"),
    "smallint": (2, 2, "h", "integer"),
    "longint": (4, 2, "i", "integer"),
    "real": (6, 1, "6x", "real"),
    "single": (4, 2, "f", "float"),
    "double": (8, 2, "d", "float"),
}
ALIGNMENTS = ("byte", "word")


class LayoutError(ValueError):
    """A declaration this reader cannot lay out, with the line it is on."""


class Scalar:
    def __init__(self, name):
        self.name = name
        self.size, self.word_alignment, self.code, self.kind = _SCALARS[name]

    def alignment(self, mode):
        return self.word_alignment if mode == "word" else 1


class ShortStringType:
    kind = "string"

    def __init__(self, capacity):
        self.capacity = capacity
        self.size = capacity + 1

    def alignment(self, mode):
        return 1


class CharArray:
    """array[a..b] of Char: a fixed number of characters."""
    kind = "chars"

    def __init__(self, count):
        self.size = count

    def alignment(self, mode):
        return 1


class ArrayType:
    def __init__(self, low, high, element):
        self.low, self.high, self.element = low, high, element

    @property
    def count(self):
        return self.high - self.low + 1

    def alignment(self, mode):
        return self.element.alignment(mode)

    def size_in(self, mode):
        return self.count * _size(self.element, mode)


class RecordType:
    def __init__(self, name, fields, packed):
        self.name, self.fields, self.packed = name, fields, packed  # fields: [(name, type, line)]

    def alignment(self, mode):
        if self.packed or mode == "byte":
            return 1
        return max((_alignment(t, mode) for _, t, _ in self.fields), default=1)

    def offsets(self, mode):
        """[(name, type, offset)] and the record's size."""
        placed, offset = [], 0
        for name, field_type, _ in self.fields:
            align = 1 if self.packed else _alignment(field_type, mode)
            offset += -offset % align
            placed.append((name, field_type, offset))
            offset += _size(field_type, mode)
        own = self.alignment(mode)
        return placed, offset + -offset % own


def _alignment(field_type, mode):
    return field_type.alignment(mode)


def _size(field_type, mode):
    if isinstance(field_type, RecordType):
        return field_type.offsets(mode)[1]
    if isinstance(field_type, ArrayType):
        return field_type.size_in(mode)
    return field_type.size


class Column:
    """One value of a record: its name, where it lies, and what it holds."""

    def __init__(self, name, offset, field_type):
        self.name, self.offset, self.type = name, offset, field_type
        self.kind = field_type.kind
        self.size = field_type.size
        self.is_date = False

    def __repr__(self):
        return f"Column({self.name!r}, offset={self.offset}, kind={self.kind!r}, size={self.size})"


class Layout:
    """The columns of one record type in one alignment, and the record's size."""

    def __init__(self, record, alignment="byte"):
        if alignment not in ALIGNMENTS:
            raise LayoutError(f"alignment {alignment!r}: 'byte' or 'word'")
        self.name, self.alignment = record.name, alignment
        self.columns = []
        self.size = self._flatten(record, 0, "")
        seen = {}
        for column in self.columns:
            other = seen.setdefault(column.name.lower(), column)
            if other is not column:
                raise LayoutError(f"two columns would be named {column.name!r}")

    def _flatten(self, record, base, prefix):
        placed, size = record.offsets(self.alignment)
        for name, field_type, offset in placed:
            self._place(prefix + name, field_type, base + offset)
        return size

    def _place(self, name, field_type, offset):
        if isinstance(field_type, RecordType):
            self._flatten(field_type, offset, name + "_")
        elif isinstance(field_type, ArrayType):
            step = _size(field_type.element, self.alignment)
            for i in range(field_type.count):
                self._place(f"{name}_{field_type.low + i}", field_type.element, offset + i * step)
        else:
            self.columns.append(Column(name, offset, field_type))

    def column_names(self):
        return [column.name for column in self.columns]

    def mark_dates(self, names):
        """Marks the named fields, and only those, as day numbers: a column, or a record or array
        whose integer columns all are ("Adresse.Seit", "Termine[2]" and "Adresse_Seit",
        "Termine_2" alike)."""
        for column in self.columns:
            column.is_date = False
        for given in names:
            wanted = re.sub(r"[.\[\],]+", "_", given.strip()).strip("_").lower()
            matched = [c for c in self.columns
                       if c.name.lower() == wanted or c.name.lower().startswith(wanted + "_")]
            if not matched:
                raise LayoutError(f"no field {given!r} in {self.name}: its columns are "
                                  + ", ".join(self.column_names()))
            for column in matched:
                if column.kind != "integer" or column.size == 1:
                    raise LayoutError(f"{column.name} is {getattr(column.type, 'name', column.kind)}: "
                                      "a day number is held in an Integer, Word or LongInt")
                column.is_date = True


# The tokenizer and the parser of type and const sections.
_TOKEN = re.compile(r"""
    (?P<space>\s+) | (?P<comment>\{[^}]*\}|\(\*.*?\*\)|//[^\n]*)
  | (?P<number>\$[0-9A-Fa-f]+|\d+) | (?P<name>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<symbol>\.\.|[;:,=\[\]()+\-*^.]) | (?P<other>.)""", re.S | re.X)


def _tokens(source):
    line = 1
    for match in _TOKEN.finditer(source):
        kind, text = match.lastgroup, match.group()
        if kind == "other":
            raise LayoutError(f"line {line}: unexpected {text!r}")
        if kind not in ("space", "comment"):
            value = text.lower() if kind == "name" else text
            yield kind, value, text, line
        line += text.count("\n")
    yield "end", "", "", line


class _Parser:
    def __init__(self, source):
        self.tokens = list(_tokens(source))
        self.at = 0
        self.types = {}   # lower-case name: type
        self.records = []  # record types in the order declared
        self.constants = {}

    def peek(self, ahead=0):
        return self.tokens[self.at + ahead]

    def next(self):
        token = self.tokens[self.at]
        self.at += 1
        return token

    def fail(self, what):
        kind, _, text, line = self.peek()
        found = "the end of the text" if kind == "end" else repr(text)
        raise LayoutError(f"line {line}: {what}, found {found}")

    def expect(self, value):
        if self.peek()[1] != value:
            self.fail(f"expected {value!r}")
        return self.next()

    def name(self):
        if self.peek()[0] != "name":
            self.fail("expected a name")
        return self.next()

    def parse(self):
        section = None
        while self.peek()[0] != "end":
            value = self.peek()[1]
            if value in ("type", "const"):
                section = self.next()[1]
            elif section == "const":
                self.constant()
            elif self.peek()[0] == "name" and self.peek(1)[1] == "=":
                self.type_declaration()
            else:
                self.fail("expected a type or const section")
        return self

    def constant(self):
        _, key, text, _ = self.name()
        self.expect("=")
        self.constants[key] = self.expression()
        self.expect(";")

    def type_declaration(self):
        _, key, text, _ = self.name()
        self.expect("=")
        declared = self.type_of(text)
        self.types[key] = declared
        if isinstance(declared, RecordType):
            if declared.name is None:
                declared.name = text
            self.records.append(declared)
        self.expect(";")

    def type_of(self, name=None):
        kind, value, text, line = self.peek()
        packed = False
        if value == "packed":
            self.next()
            packed = True
            kind, value, text, line = self.peek()
        if value == "record":
            return self.record(name, packed)
        if value == "array":
            return self.array()
        if packed:
            self.fail("expected 'record' or 'array' after 'packed'")
        if value == "string":
            self.next()
            if self.peek()[1] != "[":
                return ShortStringType(255)
            self.next()
            capacity = self.expression()
            self.expect("]")
            if not 1 <= capacity <= 255:
                raise LayoutError(f"line {line}: string[{capacity}]: a string holds 1 to 255 characters")
            return ShortStringType(capacity)
        if kind == "name":
            self.next()
            if value in self.types:
                return self.types[value]
            if value in _SCALARS:
                return Scalar(value)
            raise LayoutError(f"line {line}: unknown type {text!r}")
        self.fail("expected a type")

    def record(self, name, packed):
        self.expect("record")
        fields = []
        while self.peek()[1] != "end":
            if self.peek()[1] == "case":
                self.fail("variant parts (case) are not read; declare the variant that the file holds")
            names = [self.name()]
            while self.peek()[1] == ",":
                self.next()
                names.append(self.name())
            self.expect(":")
            field_type = self.type_of()
            for _, _, text, line in names:
                fields.append((text, field_type, line))
            if self.peek()[1] != "end":
                self.expect(";")
        self.expect("end")
        if not fields:
            self.fail("a record without fields")
        return RecordType(name, fields, packed)

    def array(self):
        self.expect("array")
        line = self.expect("[")[3]
        ranges = [self.range()]
        while self.peek()[1] == ",":
            self.next()
            ranges.append(self.range())
        self.expect("]")
        self.expect("of")
        element = self.type_of()
        for low, high in reversed(ranges):
            if high < low:
                raise LayoutError(f"line {line}: array[{low}..{high}] has no elements")
            # The innermost range over Char is one text of fixed length.
            if isinstance(element, Scalar) and element.name == "char":
                element = CharArray(high - low + 1)
            else:
                element = ArrayType(low, high, element)
        return element

    def range(self):
        low = self.expression()
        self.expect("..")
        return low, self.expression()

    def expression(self):
        value = self.term()
        while self.peek()[1] in ("+", "-"):
            sign = self.next()[1]
            value = value + self.term() if sign == "+" else value - self.term()
        return value

    def term(self):
        value = self.factor()
        while self.peek()[1] in ("*", "div"):
            operator = self.next()[1]
            right = self.factor()
            if operator == "div" and right == 0:
                self.fail("a division by zero")
            value = value * right if operator == "*" else value // right
        return value

    def factor(self):
        kind, value, text, line = self.next()
        if value == "-":
            return -self.factor()
        if value == "(":
            inner = self.expression()
            self.expect(")")
            return inner
        if kind == "number":
            return int(text[1:], 16) if text.startswith("$") else int(text)
        if kind == "name" and value in self.constants:
            return self.constants[value]
        self.at -= 1
        self.fail("expected a number or an integer constant")


def parse_layout(source, type_name=None, alignment="byte"):
    """The Layout of a record type declared in Pascal source text: the one named, or the last
    record type declared."""
    parser = _Parser(source).parse()
    if type_name is None:
        if not parser.records:
            raise LayoutError("no record type declared")
        record = parser.records[-1]
    else:
        record = parser.types.get(type_name.lower())
        if not isinstance(record, RecordType):
            declared = ", ".join(r.name for r in parser.records) or "none"
            raise LayoutError(f"no record type {type_name!r} (record types declared: {declared})")
    return Layout(record, alignment)
