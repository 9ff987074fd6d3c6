#!/usr/bin/env python3
"""readme_test.py SOURCE TREE: the README's snippets work as written. The block after a marker
<!-- file: PATH --> is that file, whole; after <!-- from: PATH --> its lines appear in that file in
the same order (indented as may be); after <!-- transcript --> each "$ command" prints the lines below it (tabs shown
as a terminal shows them); after <!-- run: build tree --> the commands succeed in a directory that
holds include/, examples/ and build/ as a fresh clone does after ./run."""
import os
import re
import subprocess
import sys
import tempfile

source, tree = sys.argv[1], sys.argv[2]
readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
blocks = re.findall(r"<!-- (file|from|transcript|run)(?:: ([^>]*?))? -->\n```[a-z]*\n(.*?)```\n", readme, re.S)
failures = []


def check_transcript(block):
    environment = dict(os.environ, PATH=os.path.join(tree, "cli") + os.pathsep + os.environ["PATH"])
    steps = re.split(r"^\$ ", block, flags=re.M)[1:]
    for step in steps:
        command, _, expected = step.partition("\n")
        answer = subprocess.run(["bash", "-c", command], capture_output=True, text=True, env=environment)
        shown = answer.stdout.expandtabs(8)
        if shown != expected:
            failures.append(f"$ {command}\n  README: {expected!r}\n  prints: {shown!r}")


def check_run(block):
    with tempfile.TemporaryDirectory() as clone:
        for name, target in (("include", os.path.join(source, "include")),
                             ("examples", os.path.join(source, "examples")), ("build", tree)):
            os.symlink(target, os.path.join(clone, name))
        answer = subprocess.run(["bash", "-euo", "pipefail", "-c", block], cwd=clone, capture_output=True, text=True)
        if answer.returncode != 0:
            failures.append(f"{block}  failed:\n{answer.stdout}{answer.stderr}")


for kind, path, block in blocks:
    if kind in ("file", "from"):
        text = open(os.path.join(source, path), encoding="utf-8").read()
        if kind == "file" and block != text:
            failures.append(f"the block marked {path} is not that file")
        if kind == "from":
            lines = iter(line.strip() for line in text.splitlines())
            missing = [line for line in block.splitlines() if line.strip() and line.strip() not in lines]
            if missing:
                failures.append(f"not in {path} (or not in its order): {missing[0]!r}")
    elif kind == "transcript":
        check_transcript(block)
    else:
        check_run(block)

print(f"{len(blocks)} marked blocks of the README checked")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
