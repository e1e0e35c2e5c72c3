#!/usr/bin/env python3
"""Zips the files of a folder so that the same files give the same zip.

    packaging/reproducible-zip.py FOLDER ZIP [TOP]

The names are sorted and stored relative to FOLDER, inside a folder TOP
when it is given (the zip then unpacks into a folder of its own); every
entry has the
time SOURCE_DATE_EPOCH gives (UTC; zip's clock starts in 1980), the same
permissions and no extra fields (no owner, no second time stamp).
"""
import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: reproducible-zip.py FOLDER ZIP [TOP]")
    folder, archive = sys.argv[1], sys.argv[2]
    top = sys.argv[3].strip("/") + "/" if len(sys.argv) == 4 else ""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch or not epoch.isdigit():
        sys.exit("reproducible-zip.py: SOURCE_DATE_EPOCH must be set to the release's time")
    stamp = max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))

    names = []
    for parent, dirs, files in os.walk(folder):
        dirs.sort()
        names += [os.path.relpath(os.path.join(parent, f), folder) for f in files]
    if not names:
        sys.exit(f"reproducible-zip.py: {folder} holds no file")

    with zipfile.ZipFile(archive, "w") as out:
        if top:
            entry = zipfile.ZipInfo(top, date_time=stamp)
            entry.create_system = 3
            entry.external_attr = 0o40755 << 16 | 0x10  # a folder, for Unix and for Windows
            out.writestr(entry, b"")
        for name in sorted(names):
            entry = zipfile.ZipInfo(top + name.replace(os.sep, "/"), date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so the permissions below are read
            entry.external_attr = 0o100644 << 16
            with open(os.path.join(folder, name), "rb") as source:
                out.writestr(entry, source.read(), compresslevel=9)


if __name__ == "__main__":
    main()
