"""The routines on Python values: each kind of parameter and result, failures as exceptions,
LastValError with the conversions, threads, and the help that reads like the command's."""
import concurrent.futures
import json
import os
import shlex
import subprocess
import unittest

import mervant
from mervant import Conversion, MervantError, Real48, StoredText


class Kinds(unittest.TestCase):
    def test_texts_in_and_out_in_the_windows_character_set(self):
        self.assertEqual(mervant.UPSTR("straße"), "STRASSE")
        self.assertEqual(mervant.DOWNSTR("ÄÖÜ €"), "äöü €")
        self.assertEqual(mervant.RIGHT("ab", 5), "   ab")
        self.assertEqual(mervant.SPACE(3), "   ")
        self.assertEqual(mervant.UPSTR("ß" * 200), "SS" * 127 + "S", "a full text loses its end")

    def test_a_text_by_reference_gives_its_result(self):
        self.assertEqual(mervant.STRIP(" a b c "), "abc")
        self.assertEqual(mervant.NOSPACE("a 'b c' d"), "a'b c'd")

    def test_characters_booleans_and_reals(self):
        self.assertEqual(mervant.BACKPOS("a", "banana"), 6)
        self.assertEqual(mervant.STROF("ü", 3), "üüü")
        self.assertEqual(mervant.BOOLSTR(True), "TRUE")
        self.assertEqual(mervant.BOOLSTR(False), "FALSE")
        self.assertEqual(mervant.FORMDEZSTR(Real48(1234.5), 12, 2), "    1.234,50")
        self.assertEqual(mervant.FORMDEZSTR(1234.5, 12, 2), "    1.234,50", "a float is taken as its real")
        rounded = mervant.RUNDEN(Real48(2.345), 2)
        self.assertIsInstance(rounded, Real48)
        self.assertEqual(str(rounded), mervant.DEZSTR(rounded))

    def test_outputs_come_back_as_the_result(self):
        self.assertEqual(mervant.SPLITDATE(3220), (24, 12, 96))
        self.assertEqual(mervant.SPLITDATE(-32508), (1, 3, 65535), "a year before 1900 as the library gives it")
        date, seconds = mervant.GETSYSZEIT()
        self.assertTrue(0 <= seconds < 86400)
        self.assertGreater(date, 10000)

    def test_out_of_range_and_wrong_types_are_refused_before_the_call(self):
        cases = [
            (mervant.SPACE, (32768,), ValueError, "count: 32768 is outside -32768 to 32767"),
            (mervant.F, ("a", 256), ValueError, "width: 256 is outside 0 to 255"),
            (mervant.F, ("a", -1), ValueError, "outside 0 to 255"),
            (mervant.HEX, (2 ** 31,), ValueError, "outside -2147483648 to 2147483647"),
            (mervant.UPSTR, ("x" * 256,), ValueError, "256 characters, at most 255"),
            (mervant.UPSTR, ("→",), ValueError, "Windows character set has no '→'"),
            (mervant.UPSTR, (b"abc",), TypeError, "a str, not bytes"),
            (mervant.SPACE, (True,), TypeError, "an int, not bool"),
            (mervant.STROF, ("ab", 2), TypeError, "one character"),
            (mervant.ZEROSTRTOSTR, ("a\0b",), ValueError, "holds no character 0"),
            (mervant.UPSTR, (), TypeError, "missing a required argument"),
            (mervant.UPSTR, ("a", "b"), TypeError, "too many positional arguments"),
        ]
        for routine, arguments, error, message in cases:
            with self.assertRaisesRegex(error, message, msg=f"{routine.__name__}{arguments}"):
                routine(*arguments)

    def test_keyword_arguments_by_the_references_names(self):
        self.assertEqual(mervant.F(text="ab", width=4), "ab  ")

    def test_stored_texts_live_until_removed(self):
        reference = mervant.STORESTR("hallo")
        self.assertIsInstance(reference, StoredText)
        self.assertEqual(mervant.GETSTR(reference), "hallo")
        returned = mervant.CHANGESTR(reference, "neu")
        self.assertEqual(returned, reference, "the variable holds the new reference")
        self.assertEqual(mervant.GETSTR(reference), "neu")
        self.assertEqual(mervant.REMSTR(reference), StoredText(None))
        self.assertFalse(reference)
        self.assertEqual(mervant.GETSTR(None), "")
        self.assertEqual(mervant.STORESTR(""), StoredText(None))


class Failures(unittest.TestCase):
    def test_a_failure_is_raised_with_the_librarys_text(self):
        with self.assertRaises(MervantError) as caught:
            mervant.STRDEZ("1e39")
        self.assertEqual(str(caught.exception), "EOverflow: Überlauf bei Gleitkomma-Operation")
        self.assertEqual(caught.exception.class_name, "EOverflow")
        self.assertEqual(caught.exception.message, "Überlauf bei Gleitkomma-Operation")
        # The next call is not taken for a failure.
        self.assertEqual(mervant.STRDEZ("1").value, 1.0)

    def test_a_reference_the_heap_never_gave_is_refused(self):
        with self.assertRaisesRegex(MervantError, "^EInvalidPointer: "):
            mervant.GETSTR(StoredText(0x1234))
        stale = mervant.STORESTR("x")
        copy = StoredText(stale.address)
        mervant.REMSTR(stale)
        with self.assertRaisesRegex(MervantError, "^EInvalidPointer: "):
            mervant.REMSTR(copy)


class LastValError(unittest.TestCase):
    def test_the_three_conversions_give_it_with_their_value(self):
        self.assertEqual(mervant.STRINT("123x"), Conversion(123, 4))
        self.assertEqual(mervant.STRDATE("24.12.96"), Conversion(3220, 0))
        value, position = mervant.STRDEZ("12,5")
        self.assertEqual((float(value), position), (12.0, 3))
        self.assertEqual(mervant.STRDEZ("0.1").value.bytes.hex(), "7dcdcccccc4c")

    def test_each_thread_gets_its_own(self):
        texts = [("1" * (i % 9 + 1)) + "x" * (i % 3) for i in range(400)]

        def convert(text):
            return mervant.STRINT(text)

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            answers = list(pool.map(convert, texts))
        for text, (value, position) in zip(texts, answers):
            digits = text.rstrip("x")
            self.assertEqual((value, position), (int(digits), 0 if digits == text else len(digits) + 1), text)


class Help(unittest.TestCase):
    """help(mervant.NAME) is `mervant --help NAME` with the Python call and what it gives."""

    def test_every_routine_reads_like_the_commands_help(self):
        command = os.environ["MERVANT_COMMAND"]
        for name, routine in mervant.ROUTINES.items():
            shown = subprocess.run([command, "--help", name], capture_output=True, text=True, check=True).stdout
            ours, theirs = routine.__doc__.splitlines(), shown.splitlines()
            self.assertEqual(len(ours), len(theirs), name)
            for line, (mine, its) in enumerate(zip(ours, theirs)):
                if line == 2:
                    self.assertTrue(mine.startswith(f"  mervant.{name}("), mine)
                elif its.startswith("Prints "):
                    self.assertTrue(mine.startswith("Gives "), mine)
                elif its.startswith("  $ mervant "):
                    # The same words, quoted as needed; the reference does not mark the window
                    # routines, whose example the command runs with --toolkit=none.
                    words = [word for word in shlex.split(its) if word != "--toolkit=none"]
                    if "(what it prints changes from call to call)" in shown:
                        words = words[:3]  # the reference gives no example for a changing output
                    self.assertEqual(shlex.split(mine), words, name)
                else:
                    self.assertEqual(mine, its, f"{name}, line {line + 1}")

    def test_signatures_carry_type_hints(self):
        import inspect
        signature = inspect.signature(mervant.STRDATE)
        self.assertEqual(list(signature.parameters), ["text"])
        self.assertIs(signature.parameters["text"].annotation, str)
        self.assertIs(signature.return_annotation, Conversion)
        self.assertIn("mervant.SPLITDATE(n: int) -> Tuple[int, int, int]", mervant.SPLITDATE.__doc__)

    def test_every_export_of_the_reference_is_a_routine(self):
        with open(os.path.join(os.path.dirname(mervant.__file__), "reference.json"), encoding="utf-8") as file:
            reference = json.load(file)
        self.assertEqual(sorted(mervant.ROUTINES), sorted(entry["name"] for entry in reference))
        self.assertEqual(mervant.STRDATE.ordinal, 56)


class Windows(unittest.TestCase):
    def test_the_file_dialog_gives_its_answer_with_its_result(self):
        mervant._library.mv_set_toolkit(3)  # none: every box answered as closed
        chosen, answer = mervant.DOFILEOPEN(0, "", [("Texte", "*.txt"), ("Alle", "*.*")], "Öffnen")
        self.assertEqual((chosen, answer), (False, ""))
        with self.assertRaisesRegex(ValueError, "empty patterns"):
            mervant.DOFILEOPEN(0, "", [("Texte", "")], "")
        self.assertFalse(mervant.JANEIN("Löschen?", ""))


if __name__ == "__main__":
    unittest.main()
