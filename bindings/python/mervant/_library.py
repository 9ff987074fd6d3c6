"""Finding and loading libmervant, and the C functions the package calls outside the routines."""
import ctypes
import os

SONAME = "libmervant.so.0"


class MvReal48(ctypes.Structure):
    """The C interface's six-byte real, passed and returned by value."""
    _fields_ = [("bytes", ctypes.c_uint8 * 6)]


class LibraryNotFound(ImportError):
    """No libmervant to load: the message says where the package looked."""


def _candidates():
    """Where the library may be, in the order tried: an explicit path, beside the package (a build
    tree stages the package next to the library it built), then the dynamic linker's search."""
    explicit = os.environ.get("MERVANT_LIBRARY")
    if explicit:
        return [("MERVANT_LIBRARY", explicit)]
    here = os.path.dirname(os.path.abspath(__file__))
    return [("beside the package", os.path.join(os.path.dirname(here), SONAME)),
            ("installed", SONAME)]


def _load():
    tried = []
    for where, path in _candidates():
        if where != "installed" and not os.path.exists(path):
            tried.append(f"{where}: no file {path}")
            continue
        try:
            return ctypes.CDLL(path)
        except OSError as error:
            tried.append(f"{where}: {error}")
    raise LibraryNotFound(
        "mervant: cannot load the MERVANT library (" + "; ".join(tried) + "). Install the package "
        "libmervant0, or set MERVANT_LIBRARY to the path of " + SONAME + ".")


library = _load()


def _declare(name, result, *parameters):
    function = getattr(library, name)
    function.restype = result
    function.argtypes = parameters
    return function


mv_last_val_error = _declare("mv_last_val_error", ctypes.c_uint16)
mv_version = _declare("mv_version", ctypes.c_char_p)
mv_set_failure_mode = _declare("mv_set_failure_mode", None, ctypes.c_int)
mv_last_failure = _declare("mv_last_failure", ctypes.c_char_p)
mv_set_toolkit = _declare("mv_set_toolkit", ctypes.c_int, ctypes.c_int)
mv_reals_to_doubles = _declare("mv_reals_to_doubles", ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t,
                               ctypes.c_size_t, ctypes.c_void_p)
mv_doubles_to_reals = _declare("mv_doubles_to_reals", ctypes.c_size_t, ctypes.c_void_p, ctypes.c_size_t,
                               ctypes.c_void_p)
# The two routines the calendar of the records rests on, called directly to keep their cost low.
DATEPACK = _declare("DATEPACK", ctypes.c_int32, ctypes.c_int16, ctypes.c_int16, ctypes.c_int16)
SPLITDATE = _declare("SPLITDATE", None, ctypes.c_int16, ctypes.POINTER(ctypes.c_uint16),
                     ctypes.POINTER(ctypes.c_uint16), ctypes.POINTER(ctypes.c_uint16))

MV_FAILURE_RETURN = 1
# A failure inside a routine comes back as the routine's empty result and mv_last_failure's text,
# which the package raises; the default would end the Python process.
mv_set_failure_mode(MV_FAILURE_RETURN)
