#!/usr/bin/env python3
"""Writes the page's NOTICES.txt: the licences of the runtime that Emscripten
links into quillop.js and quillop.wasm (its own code, musl's C library,
LLVM's libc++, libc++abi and compiler-rt), taken from the machine-readable
copyright file Debian installs with Emscripten.

notices.py COPYRIGHT_FILE OUTPUT
"""
import re
import sys

# The parts of Emscripten's tree whose code ends up in a program it links.
RUNTIME = ("*", "system/lib/libc/musl/", "system/lib/libcxx/", "system/lib/libcxxabi/",
           "system/lib/compiler-rt/")

HEADER = """Licences of the runtime inside the page
=======================================

Quillop itself is MIT licensed (LICENSE.txt). quillop.js and quillop.wasm
also hold parts of the runtime that Emscripten builds into every program:
its own code, musl's C library, LLVM's libc++, libc++abi and compiler-rt.
Their copyright notices and licences follow, as Debian ships them with
Emscripten ({source}).
"""


def paragraphs(text):
    return [p for p in re.split(r"\n\s*\n", text) if p.strip()]


def field(paragraph, name):
    """A field's first line and its continuation lines."""
    lines = paragraph.split("\n")
    for i, line in enumerate(lines):
        if line.startswith(name + ":"):
            value = [line[len(name) + 1:].strip()]
            for more in lines[i + 1:]:
                if not more.startswith((" ", "\t")):
                    break
                value.append(more.strip())
            return [v for v in value if v]
    return []


def licence_names(expression):
    """The single licences an expression such as 'Expat or NCSA~LLVM' names."""
    names = {expression}
    for part in re.split(r"\s+(?:or|and)\s+|[()]", expression):
        part = part.strip()
        if part:
            names.add(part)
            names.add(re.sub(r"\s+with\s+.*$", "", part))
    return names


def main(copyright_file, output):
    with open(copyright_file, encoding="utf-8") as f:
        all_paragraphs = paragraphs(f.read())
    chosen, wanted = [], set()
    for paragraph in all_paragraphs:
        files = field(paragraph, "Files")
        if any(f == "*" if root == "*" else f.startswith(root) for f in files for root in RUNTIME):
            chosen.append(paragraph)
            for licence in field(paragraph, "License")[:1]:
                wanted |= licence_names(licence)
    if not chosen or not wanted:
        sys.exit(f"notices.py: {copyright_file} names none of the runtime's files")
    # The stand-alone licence texts the chosen paragraphs refer to.
    texts = [p for p in all_paragraphs
             if p.startswith("License:") and field(p, "License")[:1] and field(p, "License")[0] in wanted]
    with open(output, "w", encoding="utf-8") as f:
        f.write(HEADER.format(source=copyright_file))
        for paragraph in chosen + texts:
            f.write("\n" + "-" * 72 + "\n\n" + paragraph.strip("\n") + "\n")
            # A text Debian keeps in one shared file, which the page's
            # readers do not have: written out in full.
            for reference in field(paragraph, "Reference"):
                with open(reference, encoding="utf-8") as text:
                    f.write("\n" + text.read().rstrip("\n") + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
