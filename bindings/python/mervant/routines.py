"""Every routine of the library as a Python function of its name, built from the routine reference
(reference.json, what `mervant --reference-json` prints): its parameters, their kinds, its result
and its help text."""
import ctypes
import inspect
import json
import keyword
import os
import typing

from . import _library
from .values import Real48, decode, encode


class MervantError(Exception):
    """A failure inside a routine, with the library's text ("EOverflow: Überlauf bei
    Gleitkomma-Operation"): class_name is its class ("EOverflow"), message the rest."""

    def __init__(self, text):
        super().__init__(text)
        self.class_name, _, self.message = text.partition(": ")


class Conversion(typing.NamedTuple):
    """The result of STRINT, STRDEZ or STRDATE with the LastValError it left: the position of the
    first character not taken, 0 when the whole text was read."""
    value: typing.Any
    last_val_error: int


class StoredText:
    """A stored-text reference (what STORESTR and CHANGESTR give); address None is the null one.
    REMSTR and CHANGESTR change the reference they are given, as they change the caller's variable."""
    __slots__ = ("address",)

    def __init__(self, address=None):
        self.address = address or None

    def __bool__(self):
        return self.address is not None

    def __eq__(self, other):
        return isinstance(other, StoredText) and other.address == self.address

    def __hash__(self):
        return hash(self.address)

    def __repr__(self):
        return "StoredText(None)" if self.address is None else f"StoredText(0x{self.address:x})"


def _integer(low, high):
    def prepare(value, name):
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError(f"{name}: an int, not {type(value).__name__}")
        if not low <= value <= high:
            raise ValueError(f"{name}: {value} is outside {low} to {high}")
        return (value,), None
    return prepare


def _text(value, name):
    if not isinstance(value, str):
        raise TypeError(f"{name}: a str, not {type(value).__name__}")
    data = encode(value, what=name)
    if len(data) > 255:
        raise ValueError(f"{name}: {len(data)} characters, at most 255")
    return (bytes((len(data),)) + data,), None


def _text_by_reference(value, name):
    (data,), _ = _text(value, name)
    return (ctypes.create_string_buffer(data, 256), 255), None


def _boolean(value, name):
    if not isinstance(value, int):
        raise TypeError(f"{name}: a bool, not {type(value).__name__}")
    return (1 if value else 0,), None


def _character(value, name):
    if not isinstance(value, str) or len(value) != 1:
        raise TypeError(f"{name}: one character")
    return (encode(value, what=name)[0],), None


def _real48(value, name):
    if isinstance(value, bool) or not isinstance(value, (Real48, int, float)) and not hasattr(value, "as_tuple"):
        raise TypeError(f"{name}: a Real48 or a number, not {type(value).__name__}")
    return (Real48(value).as_c(),), None


def _zero_terminated(value, name):
    if not isinstance(value, str):
        raise TypeError(f"{name}: a str, not {type(value).__name__}")
    data = encode(value, what=name)
    if b"\0" in data:
        raise ValueError(f"{name}: a zero-terminated text holds no character 0")
    return (data,), None


def _stored_text(value, name):
    if value is None:
        return (None,), None
    if not isinstance(value, StoredText):
        raise TypeError(f"{name}: a StoredText or None, not {type(value).__name__}")
    return (value.address,), None


def _stored_text_variable(value, name):
    if not isinstance(value, StoredText):
        raise TypeError(f"{name}: a StoredText, which the routine changes")
    variable = ctypes.c_void_p(value.address)

    def written_back():
        value.address = variable.value
    return (ctypes.byref(variable),), written_back


def _output(c_type):
    def prepare():
        variable = c_type()
        return (ctypes.byref(variable),), lambda: variable.value
    return prepare


def _answer_buffer():
    answer = ctypes.create_string_buffer(256)
    return (answer,), lambda: decode(answer.value)


def _filter_list(value, name):
    if value is None:
        return (None,), None
    data = b""
    for pair in value:
        description, patterns = pair
        for part, what in ((description, "description"), (patterns, "patterns")):
            (text,), _ = _zero_terminated(part, f"{name} {what}")
            if not text:
                raise ValueError(f"{name}: an empty {what} would end the list")
            data += text + b"\0"
    return (data + b"\0",), None


# Each parameter kind: its Python type, its C parameters, and how a value becomes them. An output
# (a variable the routine writes) takes no argument and joins the result.
_PARAMETERS = {
    "text": (str, (ctypes.c_char_p,), _text),
    "text by reference": (str, (ctypes.c_char_p, ctypes.c_uint16), _text_by_reference),
    "boolean": (bool, (ctypes.c_uint16,), _boolean),
    "character": (str, (ctypes.c_uint16,), _character),
    "8-bit unsigned": (int, (ctypes.c_uint16,), _integer(0, 255)),
    "16-bit signed": (int, (ctypes.c_int16,), _integer(-32768, 32767)),
    "16-bit unsigned": (int, (ctypes.c_uint16,), _integer(0, 65535)),
    "32-bit signed": (int, (ctypes.c_int32,), _integer(-2**31, 2**31 - 1)),
    "real48": (typing.Union[Real48, float], (_library.MvReal48,), _real48),
    "zero-terminated text": (str, (ctypes.c_char_p,), _zero_terminated),
    "stored-text reference": (typing.Optional[StoredText], (ctypes.c_void_p,), _stored_text),
    "stored-text reference variable": (StoredText, (ctypes.c_void_p,), _stored_text_variable),
    "window handle": (int, (ctypes.c_uint16,), _integer(0, 65535)),
    "filter list": (typing.Optional[typing.Sequence[typing.Tuple[str, str]]], (ctypes.c_char_p,), _filter_list),
}
_OUTPUTS = {
    "16-bit output": (int, ctypes.POINTER(ctypes.c_uint16), _output(ctypes.c_uint16)),
    "32-bit output": (int, ctypes.POINTER(ctypes.c_int32), _output(ctypes.c_int32)),
    "answer buffer": (str, ctypes.c_char_p, _answer_buffer),
}
# Each result kind: its Python type, its C type, and how the C value becomes the Python one.
_RESULTS = {
    "boolean": (bool, ctypes.c_uint8, bool),
    "8-bit unsigned": (int, ctypes.c_uint8, None),
    "16-bit signed": (int, ctypes.c_int16, None),
    "32-bit signed": (int, ctypes.c_int32, None),
    "real48": (Real48, _library.MvReal48, lambda real: Real48.from_bytes(bytes(real.bytes))),
    "stored-text reference": (StoredText, ctypes.c_void_p, StoredText),
}


def _python_name(name, taken):
    name = "".join(c if c.isalnum() or c == "_" else "_" for c in name) or "value"
    if keyword.iskeyword(name) or name[0].isdigit():
        name += "_"
    while name in taken:
        name += "_"
    return name


_LINE_WIDTH = 96


def _wrapped(text, indent="", hanging=""):
    """The paragraphs of text (separated by blank lines) wrapped as the command line's help wraps
    them: at 96 bytes of UTF-8, the first line after indent, the others after hanging."""
    lines = []
    for number, paragraph in enumerate(text.split("\n\n")):
        if number:
            lines.append("")
        line, column, lead = "", 0, indent
        for word in paragraph.split(" "):
            width = len(word.encode("utf-8"))
            if column and column + 1 + width > _LINE_WIDTH:
                lines.append(line)
                line, column, lead = "", 0, hanging
            if column == 0:
                line, column = lead + word, len(lead) + width
            else:
                line, column = line + " " + word, column + 1 + width
        lines.append(line)
    return lines


def _type_name(annotation):
    if annotation is None:
        return "None"
    if isinstance(annotation, type):
        return annotation.__name__
    return str(annotation).replace("typing.", "").replace("mervant.values.", "").replace("mervant.routines.", "")


def _help(entry, signature, gives):
    """The routine's help as `mervant --help NAME` gives it, with the Python call in place of the
    command line and what the call gives in place of what the command prints."""
    parameters = ", ".join(f"{p.name}: {_type_name(p.annotation)}" for p in signature.parameters.values())
    lines = [f"{entry['name']} (ordinal {entry['ordinal']}): {entry['summary']}", "",
             f"  mervant.{entry['name']}({parameters}) -> {_type_name(signature.return_annotation)}", ""]
    lines += _wrapped(entry["description"])
    if entry["parameters"]:
        lines += ["", "Parameters, in declared order:"]
        for parameter in entry["parameters"]:
            takes = "; takes no argument" if parameter["kind"] in _OUTPUTS else ""
            lines += _wrapped(f"{parameter['name']} ({parameter['kind']}{takes}): {parameter['description']}",
                              "  ", "      ")
    if entry["result"]:
        lines += ["", f"Result ({entry['result']['kind']}): {entry['result']['description']}"]
    lines += ["", f"Gives {gives}."]
    example = entry.get("example")
    lines += ["", "Example:", "  $ mervant " + " ".join([entry["name"], *map(_shell_word, example["arguments"])])
              if example else f"  $ mervant {entry['name']}"]
    lines.append("  " + example["output"].replace("\t", "<TAB>") if example else
                 "  (what it prints changes from call to call)")
    return "\n".join(lines) + "\n"


def _shell_word(word):
    import shlex
    return shlex.quote(word) if word else "''"


def _make_routine(entry):
    name = entry["name"]
    function = getattr(_library.library, name)
    string_result = entry["string_result"]
    result_kind = entry["result"]["kind"] if entry["result"] else None
    steps, argtypes, parameters, outputs = [], [], [], []
    if string_result:
        argtypes.append(ctypes.c_char_p)
    taken = set()
    for parameter in entry["parameters"]:
        kind = parameter["kind"]
        if kind in _OUTPUTS:
            annotation, c_type, prepare = _OUTPUTS[kind]
            argtypes.append(c_type)
            steps.append((None, prepare))
            outputs.append(annotation)
            continue
        annotation, c_types, prepare = _PARAMETERS[kind]
        python_name = _python_name(parameter["name"], taken)
        taken.add(python_name)
        argtypes.extend(c_types)
        steps.append((python_name, prepare))
        parameters.append(inspect.Parameter(python_name, inspect.Parameter.POSITIONAL_OR_KEYWORD,
                                            annotation=annotation))
    if string_result:
        function.restype = None
        result_type, convert = str, None
    elif result_kind:
        result_type, function.restype, convert = _RESULTS[result_kind]
    else:
        function.restype, result_type, convert = None, None, None
    function.argtypes = argtypes
    sets_last_val_error = entry["sets_last_val_error"]
    arity = len(parameters)
    if sets_last_val_error:
        returns = Conversion
    elif len(outputs) == 1 and not result_type:
        returns = outputs[0]
    elif outputs:
        returns = typing.Tuple[tuple(([result_type] if result_type else []) + outputs)]
    else:
        returns = result_type

    def routine(*arguments, **keywords):
        if keywords:
            bound = signature.bind(*arguments, **keywords)
            arguments = tuple(bound.arguments[p.name] for p in parameters)
        elif len(arguments) != arity:
            signature.bind(*arguments)  # raises the TypeError that names what is missing or extra
        c_arguments, write_backs, reads = [], [], []
        if string_result:
            result_buffer = ctypes.create_string_buffer(256)
            c_arguments.append(result_buffer)
        values = iter(arguments)
        for python_name, prepare in steps:
            if python_name is None:
                c_values, read = prepare()
                reads.append(read)
            else:
                c_values, write_back = prepare(next(values), python_name)
                if write_back:
                    write_backs.append(write_back)
            c_arguments.extend(c_values)
        value = function(*c_arguments)
        if sets_last_val_error:
            last_val_error = _library.mv_last_val_error()
        failure = _library.mv_last_failure()
        if failure is not None:
            raise MervantError(failure.decode("utf-8", "replace"))
        for write_back in write_backs:
            write_back()
        if string_result:
            raw = result_buffer.raw
            value = decode(raw[1:1 + raw[0]])
        elif convert is not None:
            value = convert(value)
        if sets_last_val_error:
            return Conversion(value, last_val_error)
        if reads:
            written = [read() for read in reads]
            if result_type:
                return (value, *written)
            return written[0] if len(written) == 1 else tuple(written)
        return value

    signature = inspect.Signature(parameters, return_annotation=returns if returns else None)
    routine.__name__ = routine.__qualname__ = name
    routine.__module__ = "mervant"
    routine.__signature__ = signature
    routine.__annotations__ = {p.name: p.annotation for p in parameters}
    routine.__annotations__["return"] = returns
    if sets_last_val_error:
        gives = "Conversion(value, last_val_error): the result and the LastValError it left"
    elif outputs:
        names = [p["name"] for p in entry["parameters"] if p["kind"] in _OUTPUTS]
        gives = (("a tuple: the result, then " if result_type else "a tuple: ") + ", then ".join(names)
                 if result_type or len(names) > 1 else names[0])
    elif any(p["kind"] in ("text by reference", "stored-text reference variable") for p in entry["parameters"]):
        changed = [p["name"] for p in entry["parameters"]
                   if p["kind"] in ("text by reference", "stored-text reference variable")]
        gives = ("the result, which is also " + changed[0] + " after the call" if changed and string_result
                 else "the result; the StoredText given is changed as the routine changes its variable")
    elif result_type:
        gives = "the result"
    else:
        gives = "None"
    routine.__doc__ = _help(entry, signature, gives)
    routine.ordinal = entry["ordinal"]
    routine.argument_bytes = entry["argument_bytes"]
    return routine


def _reference():
    path = os.path.join(os.path.dirname(__file__), "reference.json")
    with open(path, encoding="utf-8") as file:
        return json.load(file)


REFERENCE = _reference()
ROUTINES = {entry["name"]: _make_routine(entry) for entry in REFERENCE}
globals().update(ROUTINES)
__all__ = ["MervantError", "Conversion", "StoredText", "ROUTINES", *ROUTINES]
