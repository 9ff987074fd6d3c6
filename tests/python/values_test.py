"""The package's values: texts in the two character sets, the six-byte real, day numbers as dates;
and finding the library."""
import datetime
import decimal
import os
import subprocess
import sys
import unittest

import mervant
from mervant import Real48, day_number, decode, encode, to_date


class Texts(unittest.TestCase):
    def test_every_windows_byte_is_a_character_and_back(self):
        every = bytes(range(256))
        self.assertEqual(encode(decode(every)), every)
        self.assertEqual(decode(b"\x80\x9f\xe4\xdf"), "€Ÿäß")
        # The five bytes Windows-1252 leaves undefined read as the control characters of their code.
        self.assertEqual(decode(b"\x81\x8d\x8f\x90\x9d"), "\x81\x8d\x8f\x90\x9d")

    def test_a_character_the_set_lacks_is_a_value_error_naming_it(self):
        with self.assertRaisesRegex(ValueError, r"name: the Windows character set has no '→' \(U\+2192\), at position 3"):
            encode("ab→c", what="name")
        with self.assertRaisesRegex(ValueError, "OEM character set has no '€'"):
            encode("€", "oem")

    def test_oem_texts_read_as_the_library_converts_them(self):
        # Every OEM character that the Windows set also has comes out of the library's own
        # conversion as that character.
        for byte in range(128, 256):
            character = decode(bytes([byte]), "oem")
            try:
                windows = encode(character)
            except ValueError:
                continue
            self.assertEqual(mervant.STRING_OEM2ANSI(True, character_of_oem(byte)), decode(windows), hex(byte))


def character_of_oem(byte):
    # The OEM byte carried as the Windows character of the same code, as a host would pass it.
    return decode(bytes([byte]))


class Reals(unittest.TestCase):
    def test_bytes_values_and_exact_decimals(self):
        cases = [  # value, its six bytes, its exact decimal
            (1.0, "810000000000", "1"), (-1.0, "810000000080", "-1"), (0.5, "800000000000", "0.5"),
            (10.0, "840000000020", "10"), (1000.0, "8a000000007a", "1000"),
            (0.1, "7dcdcccccc4c", "0.1000000000000227373675443232059478759765625"),
            (0.0, "000000000000", "0"),
        ]
        for value, six, exact in cases:
            real = Real48(value)
            self.assertEqual(real.bytes.hex(), six, value)
            self.assertEqual(bytes(real), bytes.fromhex(six))
            self.assertEqual(real.decimal(), decimal.Decimal(exact))
            self.assertEqual(Real48.from_bytes(bytes.fromhex(six)), real)

    def test_a_float_is_rounded_as_the_library_rounds(self):
        # The first dropped bit raises the 40 kept ones; the real of a text is the same.
        for value in (0.1, 1.0 + 2.0 ** -40, 1234.56, -98765.4321, 1.7e38, 3e-39):
            self.assertEqual(Real48(value).bytes, mervant.STRDEZ(repr(value)).value.bytes, value)
        self.assertEqual(Real48(1.0 + 2.0 ** -40).bytes.hex(), "810100000000")
        self.assertEqual(Real48(1e-45).bytes, bytes(6))

    def test_float_and_back_is_the_same_real(self):
        for six in ("7dcdcccccc4c", "ffffffffff7f", "010000000000", "9c3412f0de80"):
            real = Real48.from_bytes(bytes.fromhex(six))
            self.assertEqual(Real48(float(real)).bytes, real.bytes)
            self.assertEqual(Real48(real.decimal()).bytes, real.bytes)

    def test_beyond_the_range_and_wrong_sizes_are_refused(self):
        for value in (2.0 ** 127, -1.8e38, float("inf"), float("nan")):
            with self.assertRaises(OverflowError):
                Real48(value)
        with self.assertRaisesRegex(ValueError, "six bytes, not 5"):
            Real48.from_bytes(b"\x81\0\0\0\0")
        with self.assertRaises(TypeError):
            Real48(b"\x81\0\0\0\0\0")

    def test_a_zero_exponent_is_zero_whatever_the_other_bytes(self):
        self.assertEqual(float(Real48.from_bytes(b"\0\1\2\3\4\x85")), 0.0)

    def test_str_is_the_librarys_text(self):
        self.assertEqual(str(Real48(0.1)), "0.100000000000022737")
        self.assertEqual(str(Real48(-1234.5)), "-1234.5")
        self.assertEqual(repr(Real48(0.5)), "Real48(0.5)")


class DayNumbers(unittest.TestCase):
    def test_worked_values_both_ways(self):
        cases = [(0, 1988, 3, 1), (-1, 1988, 2, 29), (671, 1990, 1, 1), (1460, 1992, 2, 29), (3220, 1996, 12, 24),
                 (4323, 2000, 1, 1), (4382, 2000, 2, 29), (-32142, 1900, 3, 1), (-32508, 1899, 3, 1),
                 (32767, 2077, 11, 16), (-32202, 1900, 1, 1)]
        for number, year, month, day in cases:
            date = datetime.date(year, month, day)
            self.assertEqual(to_date(number), date, number)
            self.assertEqual(day_number(date), number, date)

    def test_outside_the_calendar_is_a_value_error(self):
        for number in (-32509, -32767, -32768, 32768, 100000):
            with self.assertRaisesRegex(ValueError, "outside the calendar"):
                to_date(number)
        with self.assertRaisesRegex(ValueError, "29.2.1900, a day the Gregorian calendar does not have"):
            to_date(-32143)
        for date in (datetime.date(1899, 2, 28), datetime.date(2077, 11, 17)):
            with self.assertRaisesRegex(ValueError, "outside the day numbers' calendar"):
                day_number(date)
        with self.assertRaises(TypeError):
            to_date(3220.0)


class FindingTheLibrary(unittest.TestCase):
    def test_imported_from_the_build_tree_with_the_library_beside_it(self):
        self.assertNotIn("MERVANT_LIBRARY", os.environ)
        here = os.path.dirname(os.path.dirname(os.path.abspath(mervant.__file__)))
        self.assertEqual(os.path.realpath(mervant._library.library._name),
                         os.path.realpath(os.path.join(here, "libmervant.so.0")))
        self.assertRegex(mervant.__version__, r"^\d+\.\d+\.\d+$")

    def test_a_missing_library_names_where_it_was_looked_for(self):
        environment = dict(os.environ, MERVANT_LIBRARY="/nonexistent/libmervant.so.0")
        answer = subprocess.run([sys.executable, "-c", "import mervant"], capture_output=True, text=True, env=environment)
        self.assertNotEqual(answer.returncode, 0)
        self.assertIn("LibraryNotFound: mervant: cannot load the MERVANT library (MERVANT_LIBRARY: no file "
                      "/nonexistent/libmervant.so.0)", answer.stderr)
        self.assertIn("libmervant0", answer.stderr)


if __name__ == "__main__":
    unittest.main()
