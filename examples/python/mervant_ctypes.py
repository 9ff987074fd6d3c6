#!/usr/bin/env python3
"""Calls the library from Python through ctypes, by name and by ordinal:

    python3 mervant_ctypes.py [PATH-OF-libmervant.so.0]

Without a path it takes $MERVANT_LIBRARY, else the library the system's linker finds, else the
one `cmake --install build --prefix ~/.local` put in ~/.local/lib.
Texts are length-prefixed bytes of the Windows character set (cp1252)."""
import ctypes
import ctypes.util
import os
import sys


def load_library():
    named = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("MERVANT_LIBRARY")
    local = os.path.expanduser("~/.local/lib/libmervant.so.0")
    path = named or ctypes.util.find_library("mervant") or (local if os.path.exists(local) else None)
    if path is None:
        sys.exit("mervant_ctypes.py: the library libmervant.so.0 is not installed where the system finds it.\n"
                 "Install it (cmake --install build, or the Debian package libmervant0), or name it:\n"
                 "  MERVANT_LIBRARY=/path/to/libmervant.so.0 python3 mervant_ctypes.py\n"
                 "  python3 mervant_ctypes.py build/libmervant.so.0")
    try:
        return ctypes.CDLL(path)
    except OSError as failure:
        sys.exit(f"mervant_ctypes.py: cannot load the library {path}: {failure}")


library = load_library()


class MvReal48(ctypes.Structure):
    _fields_ = [("bytes", ctypes.c_uint8 * 6)]


class MvExport(ctypes.Structure):
    _fields_ = [("ordinal", ctypes.c_uint16), ("name", ctypes.c_char_p), ("argument_bytes", ctypes.c_uint16),
                ("string_result", ctypes.c_uint8), ("entry", ctypes.c_void_p)]


def declare(name, result, *parameters):
    function = getattr(library, name)
    function.restype, function.argtypes = result, list(parameters)
    return function


Text = ctypes.c_char_p
Result = ctypes.c_char_p  # a 256-byte buffer from ctypes.create_string_buffer
STRINT = declare("STRINT", ctypes.c_int32, Text)
STRDEZ = declare("STRDEZ", MvReal48, Text)
FORMDEZSTR = declare("FORMDEZSTR", None, Result, MvReal48, ctypes.c_uint16, ctypes.c_uint16)
STRDATE = declare("STRDATE", ctypes.c_int32, Text)
mv_last_val_error = declare("mv_last_val_error", ctypes.c_uint16)
mv_set_failure_mode = declare("mv_set_failure_mode", None, ctypes.c_int)
mv_last_failure = declare("mv_last_failure", ctypes.c_char_p)
mv_export_by_ordinal = declare("mv_export_by_ordinal", ctypes.POINTER(MvExport), ctypes.c_uint16)
MV_FAILURE_RETURN = 1


def text(value):
    """The length-prefixed form of a Python string."""
    data = value.encode("cp1252")[:255]
    return bytes([len(data)]) + data


def shown(buffer):
    """The Python string of a text result."""
    return buffer.raw[1:1 + buffer.raw[0]].decode("cp1252")


result = ctypes.create_string_buffer(256)

print("STRINT('123x') =", STRINT(text("123x")), "LastValError =", mv_last_val_error())
print("STRDATE('24.12.96') =", STRDATE(text("24.12.96")))
FORMDEZSTR(result, STRDEZ(text("1234567.891")), 15, 2)
print("FORMDEZSTR =", repr(shown(result)))

# By ordinal: the export table's entry, cast to the routine's prototype.
row = mv_export_by_ordinal(12).contents
BOOLSTR = ctypes.CFUNCTYPE(None, Result, ctypes.c_uint16)(row.entry)
BOOLSTR(result, 1)
print("ordinal", row.ordinal, row.name.decode(), "=", shown(result))

# A failure would end the process with exit status 1; a Python host asks for the empty result
# instead and reads what failed.
mv_set_failure_mode(MV_FAILURE_RETURN)
value = STRDEZ(text("1E39"))
print("STRDEZ('1E39') =", bytes(value.bytes).hex(), "failure:", mv_last_failure().decode("utf-8"))
STRINT(text("7"))
print("after the next call:", mv_last_failure())
