#!/usr/bin/env python3
"""Makes docs/routines.md and the ROUTINES section of docs/mervant.1 from the routines' reference.

  reference_docs.py COMMAND SOURCE_DIR          writes both files
  reference_docs.py COMMAND SOURCE_DIR --check  exits 1 when either is out of date

COMMAND is the built mervant: its --reference-json, and its --help NAME for which routines show
windows. The man page keeps everything outside its two marker lines as it is.
"""
import json
import os
import subprocess
import sys

MAN_BEGIN = '.\\" ROUTINES: made by cli/reference_docs.py from mervant --reference-json; not edited by hand.\n'
MAN_END = '.\\" End of the ROUTINES.\n'
WINDOW_ROUTINES_NOTE = "(shows a window: the example runs with --toolkit=none)"

# The kinds that take no argument on the command line.
NO_ARGUMENT = {"answer buffer", "16-bit output", "32-bit output"}


def shell_word(word):
    if word and all(c.isalnum() or c in "-._,/+:@%=#" for c in word):
        return word
    return "'" + word.replace("'", "'\\''") + "'"


def example_command(row, window):
    words = ["mervant"] + (["--toolkit=none"] if window else []) + [row["name"]]
    words += [shell_word(a) for a in row["example"]["arguments"]]
    return " ".join(words)


def window_routines(command, rows):
    """The routines whose usage line in --help offers a toolkit: those that show windows."""
    names = set()
    for row in rows:
        usage = subprocess.run([command, "--help", row["name"]], capture_output=True, text=True, check=True)
        if "[--toolkit=...]" in usage.stdout.split("\n\n")[1]:
            names.add(row["name"])
    return names


def markdown(rows, windows):
    out = ["# The routines of MERVANT", "",
           "Made from `mervant --reference-json`; `mervant --help NAME` shows the same for one routine.",
           "Parameters are listed in declared order; on the command line each takes one argument, except",
           "the outputs, which are printed after the call.", "",
           "| Ordinal | Name | What it does |", "|---:|---|---|"]
    for row in rows:
        out.append(f"| {row['ordinal']} | [{row['name']}](#{row['name'].lower()}) | {row['summary']} |")
    for row in rows:
        name = row["name"]
        usage = " ".join([name] + [p["name"].upper() for p in row["parameters"] if p["kind"] not in NO_ARGUMENT])
        out += ["", f"## {name}", "",
                f"{row['summary']}. Ordinal {row['ordinal']}, {row['argument_bytes']} argument bytes"
                + (", a text result." if row["string_result"] else "."), "",
                "```sh", f"mervant {usage}", "```", ""]
        out += [paragraph for part in row["description"].split("\n\n") for paragraph in (part, "")]
        if row["parameters"]:
            out += ["| Parameter | Kind | Meaning |", "|---|---|---|"]
            for p in row["parameters"]:
                meaning = p["description"].replace("|", "\\|")
                out.append(f"| `{p['name']}` | {p['kind']} | {meaning} |")
            out.append("")
        if row["result"] is not None:
            out += [f"Result ({row['result']['kind']}): {row['result']['description']}.", ""]
        if row["example"] is not None:
            note = f" {WINDOW_ROUTINES_NOTE}" if name in windows else ""
            out += [f"Example{note}:", "", "```console", "$ " + example_command(row, name in windows)]
            out.append(row["example"]["output"])
            out += ["```", ""]
        out[-1:] = out[-1:] if out[-1] else []
    return "\n".join(out).rstrip("\n") + "\n"


def troff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    lines = []
    for line in text.split("\n"):
        lines.append("\\&" + line if line.startswith((".", "'")) else line)
    return "\n".join(lines)


def man_section(rows):
    out = [".SH ROUTINES",
           "Each routine with its parameters in declared order; outputs, which take no argument, are in",
           "brackets.",
           ".B mervant \\-\\-help",
           ".I NAME",
           "tells more of each, with an example."]
    for row in rows:
        words = []
        for p in row["parameters"]:
            word = "\\fI" + troff(p["name"]) + "\\fP"
            words.append("[" + word + "]" if p["kind"] in NO_ARGUMENT else word)
        out += [".TP", " ".join(["\\fB" + row["name"] + "\\fP"] + words + [f"({row['ordinal']})"])]
        paragraphs = [row["summary"] + "."] + row["description"].split("\n\n")
        out.append(troff(paragraphs[0]))
        for paragraph in paragraphs[1:]:
            out += [".IP", troff(paragraph)]
    return MAN_BEGIN + "\n".join(out) + "\n" + MAN_END


def with_man_section(page, section):
    if MAN_BEGIN in page:
        before, rest = page.split(MAN_BEGIN, 1)
        after = rest.split(MAN_END, 1)[1]
        return before + section + after
    before, after = page.split(".SH EXAMPLES\n", 1)
    return before + section + ".SH EXAMPLES\n" + after


def main():
    command, source = sys.argv[1:3]
    check = sys.argv[3:] == ["--check"]
    rows = json.loads(subprocess.run([command, "--reference-json"], capture_output=True, check=True).stdout)
    windows = window_routines(command, rows)
    wanted = {}
    wanted[os.path.join(source, "docs/routines.md")] = markdown(rows, windows)
    man_path = os.path.join(source, "docs/mervant.1")
    with open(man_path, encoding="utf-8") as page:
        wanted[man_path] = with_man_section(page.read(), man_section(rows))
    stale = []
    for path, text in wanted.items():
        current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if current == text:
            continue
        stale.append(path)
        if not check:
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
    if check and stale:
        for path in stale:
            print(f"{os.path.relpath(path, source)} is out of date: "
                  "cli/reference_docs.py build/cli/mervant . writes it again", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
