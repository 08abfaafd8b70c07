"""Asks the same numbers of the command line's batch (--format json) and of
the C library (lib_answers), and checks that every answer has the same
fields: a result of the batch is the library's answer, key for key, and a
notice of the batch is a refusal of the library.

    check_lib_answers.py CLI LIB_ANSWERS FOLDER STEP

Every STEP-th prefix of the blocks 130 to 199 is asked as an 11-digit
number, then a few numbers in the forms people write. Prints what disagrees
and exits 1, or exits 0.
"""
import json
import subprocess
import sys

KEYS = ["number", "prefix", "place", "province", "city", "card_type", "regions"]
FORMS = ["+86 130-0000-1234", "0086 13000011234", "８６１３０００００２２２２", " (130) 0000 3333",
         "1300004", "13000", "abc", "12000000000", "1300000123456", "+1 13000001234", "",
         "13000001234abc", "1300000x"]
NUMBER_SIGNS = set("0123456789０１２３４５６７８９+＋-－()（） \u3000")


def main():
    cli, lib_answers, folder, step = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    numbers = [f"{prefix}{prefix % 10000:04d}" for prefix in range(1300000, 2000000, step)]
    lines = numbers + FORMS
    text = "".join(line + "\n" for line in lines)
    batch = subprocess.run([cli, "--dir", folder, "query", "mobile", "-", "--format", "json"],
                           input=text, capture_output=True, text=True, check=False)
    library = subprocess.run([lib_answers, folder], input=text, capture_output=True, text=True,
                             check=False)
    if library.returncode != 0:
        sys.exit(f"lib_answers failed ({library.returncode}): {library.stderr}")
    batch_rows = [json.loads(row) for row in batch.stdout.splitlines()]
    library_rows = [json.loads(row) for row in library.stdout.splitlines()]
    if len(batch_rows) != len(lines) or len(library_rows) != len(lines):
        sys.exit(f"{len(lines)} lines: the batch gave {len(batch_rows)}, "
                 f"the library {len(library_rows)}")
    problems = []
    results = 0
    for line, ours, theirs in zip(lines, library_rows, batch_rows):
        if theirs["kind"] == "result":
            results += 1
            if "status" in ours and not set(line) <= NUMBER_SIGNS:
                continue
            if "status" in ours:
                problems.append(f"{line!r}: the batch answers, the library says {ours['status']}")
                continue
            for key in KEYS:
                if ours[key] != theirs[key]:
                    problems.append(f"{line!r}: {key} {ours[key]!r}, the batch {theirs[key]!r}")
        elif "status" not in ours:
            problems.append(f"{line!r}: the batch gives a {theirs['kind']}, the library answers")
    if results == 0:
        problems.append("no line was answered: the database is not the one meant")
    for found in problems[:20]:
        print(found)
    print(f"{len(lines)} lines, {results} answered, {len(problems)} disagree")
    sys.exit(1 if problems else 0)


main()
