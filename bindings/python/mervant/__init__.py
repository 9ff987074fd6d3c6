"""MERVANT for Python: every routine of the library under its own name, on Python values.

Texts are str, converted to and from the Windows character set (Windows-1252; a character it lacks
is a ValueError); integers are int within their parameter's range (ValueError outside); reals are
Real48; day numbers convert to and from datetime.date with to_date and day_number. A failure inside
a routine raises MervantError with the library's text (importing the module sets the library's
failure mode to return, for the whole process, instead of ending it). STRINT, STRDEZ and STRDATE
give their value with the LastValError they left, as a Conversion. The routines may be called from many threads at
once, as the library's may: LastValError and the failure text are each thread's own.

The library is libmervant.so.0: the file MERVANT_LIBRARY names, else the one beside the package in
a build tree, else the installed one. mervant.records reads files of fixed-size Pascal records."""
from . import _library
from ._library import LibraryNotFound
from .routines import ROUTINES, Conversion, MervantError, StoredText
from .routines import *  # noqa: F401,F403 (the routines under their names)
from .values import FIRST_DAY, LAST_DAY, Real48, day_number, decode, encode, to_date

__version__ = _library.mv_version().decode("ascii")

__all__ = ["LibraryNotFound", "MervantError", "Conversion", "StoredText", "Real48", "ROUTINES",
           "to_date", "day_number", "decode", "encode", "FIRST_DAY", "LAST_DAY", *ROUTINES]
