"""Layouts from Pascal declarations: the types, both alignments, and the declarations refused."""
import unittest

from mervant.layout import LayoutError, parse_layout


def offsets(layout):
    return {column.name: column.offset for column in layout.columns}


class Alignment(unittest.TestCase):
    # One record with every kind of field after a Byte, so that each field's alignment shows; the
    # word offsets are what fpc 3.2 gives the same declaration under {$PACKRECORDS 2}.
    DECLARATION = """
        type
          TInner = record B: Byte; W: Word; end;
          TBytes = record B: Byte; C: Char; end;
          TPacked = packed record B: Byte; W: Word; end;
          TR = record
            B1: Byte; W: Word; B2: Byte; L: LongInt; B3: Byte; S: string[5]; B4: Byte; R: Real;
            B5: Byte; I: TInner; B6: Byte; IB: TBytes; B7: Byte; A: array[1..3] of Byte; B8: Byte;
            AW: array[1..2] of Word; B9: Byte; Bo: Boolean; Ch: Char; B10: Byte; D: Double; B11: Byte;
            P: TPacked; B12: Byte; AC: array[1..3] of Char; B13: Byte;
          end;"""

    def test_word_alignment_is_free_pascals(self):
        layout = parse_layout(self.DECLARATION, "TR", "word")
        expected = {"B1": 0, "W": 2, "B2": 4, "L": 6, "B3": 10, "S": 11, "B4": 17, "R": 18, "B5": 24,
                    "I_B": 26, "I_W": 28, "B6": 30, "IB_B": 31, "IB_C": 32, "B7": 33, "A_1": 34, "B8": 37,
                    "AW_1": 38, "AW_2": 40, "B9": 42, "Bo": 43, "Ch": 44, "B10": 45, "D": 46, "B11": 54,
                    "P_B": 55, "P_W": 56, "B12": 58, "AC": 59, "B13": 62}
        self.assertEqual({k: v for k, v in offsets(layout).items() if k in expected}, expected)
        self.assertEqual(layout.size, 64, "rounded up to the record's alignment")

    def test_byte_alignment_packs_every_field(self):
        layout = parse_layout(self.DECLARATION, "TR", "byte")
        columns = layout.columns
        for before, after in zip(columns, columns[1:]):
            self.assertEqual(after.offset, before.offset + before.size, after.name)
        self.assertEqual(layout.size, 59)

    def test_a_real_after_a_byte_is_not_aligned(self):
        layout = parse_layout("type T = record B: Byte; R: Real; W: Word; end;", alignment="word")
        self.assertEqual(offsets(layout), {"B": 0, "R": 1, "W": 8})
        self.assertEqual(layout.size, 10)


class Declarations(unittest.TestCase):
    def test_names_lists_constants_arrays_and_nesting(self):
        layout = parse_layout("""
            { the customer file }
            const Len = 10; Count = 2 * 2 - 1;
            type
              TDatum = Word;   // a day number
              TKunde = packed record
                Name, Vorname: String[Len + 2];
                Notiz: string;
                Termine: array[1..Count] of TDatum;
                Matrix: array[0..1, 1..2] of ShortInt;
                Adresse: record Ort: string[5]; Plz: LongInt end;
                (* a comment *) Kennung: ARRAY[1..4] OF CHAR;
              end;""")
        self.assertEqual(layout.name, "TKunde")
        self.assertEqual(layout.column_names(),
                         ["Name", "Vorname", "Notiz", "Termine_1", "Termine_2", "Termine_3", "Matrix_0_1",
                          "Matrix_0_2", "Matrix_1_1", "Matrix_1_2", "Adresse_Ort", "Adresse_Plz", "Kennung"])
        self.assertEqual(layout.size, 13 + 13 + 256 + 6 + 4 + 6 + 4 + 4)

    def test_the_type_named_or_the_last_record(self):
        source = "type TA = record A: Byte; end; TB = record B: Word; end;"
        self.assertEqual(parse_layout(source).name, "TB")
        self.assertEqual(parse_layout(source, "ta").name, "TA", "names without regard to case")

    def test_dates_are_named_by_field_record_or_array(self):
        layout = parse_layout("type T = record Seit: Word; A: record Bis: LongInt; end; Tage: array[1..2] of Integer; end;")
        layout.mark_dates(["seit", "A.Bis", "Tage"])
        self.assertEqual([c.name for c in layout.columns if c.is_date], ["Seit", "A_Bis", "Tage_1", "Tage_2"])
        layout.mark_dates(["Tage_2"])
        self.assertEqual([c.name for c in layout.columns if c.is_date], ["Tage_2"], "only the fields named last")

    def test_what_is_refused_says_where_and_why(self):
        cases = [
            ("type T = record N: string[0]; end;", "line 1: string\\[0\\]: a string holds 1 to 255"),
            ("type T = record N: Extended; end;", "line 1: unknown type 'Extended'"),
            ("type T = record\n case Byte of 0: (A: Byte); end;", "line 2: variant parts"),
            ("type T = record A: array[3..1] of Byte; end;", "array\\[3..1\\] has no elements"),
            ("type T = record A: Byte end", "line 1: expected ';', found the end of the text"),
            ("type T = record A: Byte; A: Word; end;", "two columns would be named 'A'"),
            ("type T = record A: array[1..N] of Byte; end;", "expected a number or an integer constant"),
            ("var X: Integer;", "expected a type or const section"),
            ("type T = Word;", "no record type declared"),
        ]
        for source, message in cases:
            with self.assertRaisesRegex(LayoutError, message, msg=source):
                parse_layout(source)
        with self.assertRaisesRegex(LayoutError, "no record type 'TX' \\(record types declared: T\\)"):
            parse_layout("type T = record A: Byte; end;", "TX")
        layout = parse_layout("type T = record A: Byte; S: string[3]; end;")
        with self.assertRaisesRegex(LayoutError, "no field 'B' in T: its columns are A, S"):
            layout.mark_dates(["B"])
        with self.assertRaisesRegex(LayoutError, "a day number is held in an Integer, Word or LongInt"):
            layout.mark_dates(["S"])


if __name__ == "__main__":
    unittest.main()
