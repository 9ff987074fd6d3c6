"""Python values for the library's types: texts in the Windows and OEM character sets, the
six-byte real, and day numbers as dates."""
import codecs
import ctypes
import datetime
import decimal

from . import _library

# Windows-1252, its five undefined bytes (81 8D 8F 90 9D) taken as the control characters of the
# same code, as Windows itself reads them: every byte is a character, and back.
_WINDOWS_DECODING = "".join(
    chr(byte) if byte in (0x81, 0x8D, 0x8F, 0x90, 0x9D) else bytes([byte]).decode("cp1252")
    for byte in range(256))
_WINDOWS_ENCODING = codecs.charmap_build(_WINDOWS_DECODING)
CHARSETS = ("windows", "oem")


def decode(data, charset="windows"):
    """The str of bytes in the Windows (Windows-1252) or OEM (code page 850) character set."""
    if charset == "windows":
        return codecs.charmap_decode(data, "strict", _WINDOWS_DECODING)[0]
    if charset == "oem":
        return data.decode("cp850")
    raise ValueError(f"unknown character set {charset!r}: 'windows' or 'oem'")


def encode(text, charset="windows", what="text"):
    """The bytes of a str in that character set; ValueError naming the first character it lacks."""
    try:
        if charset == "windows":
            return codecs.charmap_encode(text, "strict", _WINDOWS_ENCODING)[0]
        if charset == "oem":
            return text.encode("cp850")
    except UnicodeEncodeError as error:
        character = text[error.start]
        name = "Windows" if charset == "windows" else "OEM"
        raise ValueError(f"{what}: the {name} character set has no {character!r} (U+{ord(character):04X}), "
                         f"at position {error.start + 1}") from None
    raise ValueError(f"unknown character set {charset!r}: 'windows' or 'oem'")


class Real48:
    """The six-byte real: byte 0 the exponent biased by 129 (0: zero), bytes 1-5 the 39 fraction
    bits and the sign. Real48(x) is the real the library rounds x to (a float, an int, a
    decimal.Decimal through its float, or another Real48); Real48.from_bytes(six) takes stored
    bytes as they are. float() is its exact value (every six-byte real is a float), decimal()
    that value as a decimal.Decimal, bytes() its six bytes, str() the library's DEZSTR text."""
    __slots__ = ("_bytes",)

    def __init__(self, value=0):
        if isinstance(value, Real48):
            self._bytes = value._bytes
            return
        if isinstance(value, (bytes, bytearray)):
            raise TypeError("Real48: use Real48.from_bytes for six stored bytes")
        number = ctypes.c_double(float(value))
        real = _library.MvReal48()
        if _library.mv_doubles_to_reals(ctypes.byref(number), 1, ctypes.byref(real)) != 1:
            raise OverflowError(f"Real48: {value!r} lies beyond the six-byte real's range "
                                "(magnitude below 2^127, no infinity, no NaN)")
        self._bytes = bytes(real.bytes)

    @classmethod
    def from_bytes(cls, six):
        six = bytes(six)
        if len(six) != 6:
            raise ValueError(f"Real48.from_bytes: six bytes, not {len(six)}")
        real = cls.__new__(cls)
        real._bytes = six
        return real

    @property
    def bytes(self):
        return self._bytes

    def __bytes__(self):
        return self._bytes

    def __float__(self):
        if self._bytes[0] == 0:
            return 0.0  # exponent byte 0 is zero, whatever the other bytes hold
        value = ctypes.c_double()
        _library.mv_reals_to_doubles(self._bytes, 6, 1, ctypes.byref(value))
        return value.value

    def decimal(self):
        """The exact value: a float holds every six-byte real exactly, and Decimal(float) is exact."""
        return decimal.Decimal(float(self))

    def __eq__(self, other):
        if isinstance(other, Real48):
            return float(self) == float(other)
        if isinstance(other, (int, float)):
            return float(self) == other
        return NotImplemented

    def __hash__(self):
        return hash(float(self))

    def __lt__(self, other):
        return float(self) < float(other)

    def __le__(self, other):
        return float(self) <= float(other)

    def __gt__(self, other):
        return float(self) > float(other)

    def __ge__(self, other):
        return float(self) >= float(other)

    def __neg__(self):
        return Real48(-float(self))

    def __bool__(self):
        return self._bytes[0] != 0

    def __repr__(self):
        return f"Real48({float(self)!r})"

    def __str__(self):
        from . import routines
        return routines.DEZSTR(self)

    def as_c(self):
        real = _library.MvReal48()
        ctypes.memmove(real.bytes, self._bytes, 6)
        return real


# Day numbers: day 0 is 1 March 1988. The scheme's calendar counts 1900 as a leap year, so its
# dates before 1 March 1900 are named as the old programs named them (a date on each, one day
# later than the Gregorian date the same number of days back), and its 29 February 1900 has no
# datetime.date.
FIRST_DAY = -32508   # 1 March 1899
LAST_DAY = 32767     # 16 November 2077
# The dates of the day numbers asked for so far, filled as they come (a list slot is set atomically).
_dates = [None] * 65536


def _split(number):
    day, month, year = ctypes.c_uint16(), ctypes.c_uint16(), ctypes.c_uint16()
    _library.SPLITDATE(number, ctypes.byref(day), ctypes.byref(month), ctypes.byref(year))
    signed_year = year.value - 65536 if year.value >= 32768 else year.value
    return day.value, month.value, 1900 + signed_year


def to_date(number):
    """The datetime.date of a day number, as the library's SPLITDATE splits it; ValueError for one
    outside 1 March 1899 to 16 November 2077 and for the scheme's 29 February 1900."""
    if not isinstance(number, int) or isinstance(number, bool):
        raise TypeError(f"day number: an int, not {type(number).__name__}")
    if not FIRST_DAY <= number <= LAST_DAY:
        raise ValueError(f"day number {number} lies outside the calendar "
                         f"({FIRST_DAY}, 1 March 1899, to {LAST_DAY}, 16 November 2077)")
    slot = number & 0xFFFF
    date = _dates[slot]
    if date is None:
        day, month, year = _split(number)
        try:
            date = datetime.date(year, month, day)
        except ValueError:
            raise ValueError(f"day number {number} is {day}.{month}.{year}, a day the "
                             "Gregorian calendar does not have") from None
        _dates[slot] = date
    return date


def day_number(date):
    """The day number of a datetime.date, as the library's DATEPACK packs it; ValueError for a date
    outside 1 March 1899 to 16 November 2077."""
    if not isinstance(date, datetime.date):
        raise TypeError(f"day_number: a datetime.date, not {type(date).__name__}")
    if not datetime.date(1899, 3, 1) <= date <= datetime.date(2077, 11, 16):
        raise ValueError(f"{date.isoformat()} lies outside the day numbers' calendar "
                         "(1 March 1899 to 16 November 2077)")
    return _library.DATEPACK(date.day, date.month, date.year - 1900)
