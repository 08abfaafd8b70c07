#!/usr/bin/env python3
"""Derives data/newer_mobile_places.tsv: the places of the mobile prefixes
that libphonenumber's Chinese geocoding data gained after the version the
data builder is linked with (Debian 12's 8.12.57).

    tools/derive_newer_places.py LIBPHONENUMBER_CLONE > data/newer_mobile_places.tsv

LIBPHONENUMBER_CLONE is a clone of https://github.com/google/libphonenumber;
the file is read at the tag below with git, whatever the clone has checked
out. The build never runs this: it reads the committed table. Python 3.9 or
later, standard library only.

Rules:
- a prefix takes the longest entry of resources/geocoding/zh/86.txt that
  begins with "86" and the prefix's first digits, as libphonenumber does;
- an entry of fewer than six digits after "86" (861769, 86173) stands for a
  whole group or block of prefixes, a fallback that disagrees with most of
  them, and is never taken;
- only the prefixes of NEWER_PREFIXES are written: those 8.12.57 leaves
  without a place and the tag gives one.
"""

import subprocess
import sys

TAG = "v8.13.10"
FILE = "resources/geocoding/zh/86.txt"
# 1769530 to 1769599: unknown in 8.12.57, given in 8.13.10.
NEWER_PREFIXES = range(1769530, 1769600)
SHORTEST_ENTRY = 6  # digits after the country code


def entries(clone):
    text = subprocess.run(["git", "-C", clone, "show", f"{TAG}:{FILE}"], check=True,
                          capture_output=True).stdout.decode("utf-8")
    table = {}
    for line in text.splitlines():
        if not line or line.startswith("#") or "|" not in line:
            continue
        digits, place = line.split("|", 1)
        if digits.startswith("86") and len(digits) - 2 >= SHORTEST_ENTRY:
            table[digits[2:]] = place.strip()
    return table


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    table = entries(sys.argv[1])
    print("prefix\tplace")
    for prefix in NEWER_PREFIXES:
        digits = str(prefix)
        for length in range(len(digits), SHORTEST_ENTRY - 1, -1):
            if digits[:length] in table:
                print(f"{prefix}\t{table[digits[:length]]}")
                break
        else:
            sys.exit(f"{prefix}: no entry of {SHORTEST_ENTRY} digits or more in {TAG}")


if __name__ == "__main__":
    main()
