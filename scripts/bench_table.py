#!/usr/bin/env python3
"""Prints the table of scripts/bench from the results it gathered.

Usage: bench_table.py RESULTS_DIR BATCH_COUNT

RESULTS_DIR holds Google Benchmark's JSON (query, convert, geocoder) and the
key=value lines of run_measured (batch, geocoder_batch, single, window,
convert_process); a missing file leaves its rows out.
"""
import json, os, sys

# The targets, each named once: what the table checks and prints.
MOBILE_MAX_TIMES_FLOOR = 2.5  # the mobile lookup against (b), the one-read floor
MOBILE_MIN_TIMES_FASTER_THAN_BASELINE = 50  # (a), one read per record
EXTENSION_MAX_TIMES_MOBILE = 1.1  # an extension prefix against a base one: within noise
CONVERT_MAX_MS = 300  # the whole conversion, without its fixed pause, with or without the third file
CONVERT_PAUSE_MS = 200  # the converter's fixed pause, added back for the reader
BATCH_MAX_TIMES_GEOCODER = 1.0  # the batch against libphonenumber's batch (c)

if len(sys.argv) != 3:
    sys.exit(__doc__)
results, batch_count = sys.argv[1], int(sys.argv[2])

def medians(name):
    path = os.path.join(results, name + ".json")
    if not os.path.exists(path):
        return {}
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            out[b["run_name"]] = b["real_time"] * scale  # microseconds
    return out

def measured(name):
    path = os.path.join(results, name + ".txt")
    if not os.path.exists(path) or not open(path).read().strip():
        return {}
    return {k: float(v) for k, v in (f.split("=") for f in open(path).read().split())}

q, conv, geo = medians("query"), medians("convert"), medians("geocoder")
batch, geo_batch = measured("batch"), measured("geocoder_batch")
single, window = measured("single"), measured("window")
convert_process = measured("convert_process")

def us(t):
    return "—" if t is None else (f"{t / 1000:.1f} ms" if t >= 1000 else f"{t:.1f} µs")

def met(ok):
    return "yes" if ok else "**no**"

rows = []
mobile, floor, base = q.get("BM_MobileLookup"), q.get("BM_FloorReadSectionOnce"), q.get("BM_BaselineMobileLookup")
geocode = geo.get("BM_LibphonenumberGeocoder")
rows.append(("mobile lookup, `RunQuery`", us(mobile),
             f"{mobile / floor:.2f}× (b); (a) is {base / mobile:.0f}× slower"
             + (f"; {mobile / geocode:.1f}× (c)" if geocode else ""),
             f"≤ {MOBILE_MAX_TIMES_FLOOR}× (b); ≥ {MOBILE_MIN_TIMES_FASTER_THAN_BASELINE}× faster than (a)",
             met(mobile <= MOBILE_MAX_TIMES_FLOOR * floor
                 and base >= MOBILE_MIN_TIMES_FASTER_THAN_BASELINE * mobile)))
extension = q.get("BM_MobileLookupExtension")
if extension:
    rows.append(("mobile lookup of a 16x–19x number, from the extension", us(extension),
                 f"{extension / mobile:.2f}× the lookup above",
                 f"same within noise (≤ {EXTENSION_MAX_TIMES_MOBILE}×)",
                 met(extension <= EXTENSION_MAX_TIMES_MOBILE * mobile)))
for name, label in (("BM_PlaceNameOneWord", "place name, one word (loose)"),
                    ("BM_PlaceNameProvinceCity", "place name, province + city (strict)"),
                    ("BM_PostcodeSearch", "postcode search"),
                    ("BM_AreaCodeSearch", "area-code search")):
    t = q.get(name)
    rows.append((label, us(t), f"{t / floor:.2f}× (b)", "", ""))
rows.append(("(a) baseline: the mobile lookup, one 36-byte `pread` per region record",
             us(base), f"{base / floor:.0f}× (b)", "", ""))
rows.append(("(b) floor: region section in one `pread`, then a sum of every byte",
             us(floor), "1×", "", ""))
if geocode:
    rows.append(("(c) libphonenumber geocoder, place only", us(geocode), "", "", ""))
    parse = geo.get("BM_LibphonenumberParseAndGeocode")
    rows.append(("(c) libphonenumber, parse the text, then geocode", us(parse), "", "", ""))
convert = conv.get("BM_ConvertDatabase")
rows.append(("conversion of the full-size sources (without the pause)", us(convert),
             f"{convert / 1000 + CONVERT_PAUSE_MS:.0f} ms with the fixed {CONVERT_PAUSE_MS} ms pause",
             f"< {CONVERT_MAX_MS} ms", met(convert < CONVERT_MAX_MS * 1000)))
with_extension = conv.get("BM_ConvertDatabaseWithExtension")
if with_extension:
    rows.append(("the same with `address_ext.txt`, 400000 more lines (without the pause)",
                 us(with_extension),
                 f"{with_extension / 1000 + CONVERT_PAUSE_MS:.0f} ms with the pause",
                 f"< {CONVERT_MAX_MS} ms", met(with_extension < CONVERT_MAX_MS * 1000)))
if convert_process:
    rows.append(("conversion with all three sources as a whole process, `guishudi-cli convert` (pause included)",
                 f"{convert_process['median_ms']:.0f} ms", "", "", ""))
if batch:
    per = batch["median_ms"] * 1000 / batch_count
    ratio, target, ok = "", "no slower than (c)", None
    if geo_batch:
        ratio = f"{batch['median_ms'] / geo_batch['median_ms']:.2f}× (c)"
        ok = batch["median_ms"] <= BATCH_MAX_TIMES_GEOCODER * geo_batch["median_ms"]
    answers = open(os.path.join(results, "batch.out"), encoding="utf-8").read().splitlines()
    complete = sum(1 for a in answers
                   if '"kind": "result"' in a and "地名：" in a and "类型：" in a)
    with_lines = sum(1 for a in answers if "1：" in a)
    rows.append((f"batch: `guishudi-cli query mobile -`, {batch_count} numbers, whole process",
                 f"{batch['median_ms']:.0f} ms ({per:.1f} µs a number)", ratio, target,
                 "—" if ok is None else met(ok and complete == batch_count)))
    if geo_batch:
        per_geo = geo_batch["median_ms"] * 1000 / batch_count
        rows.append((f"(c) batch: libphonenumber, {batch_count} numbers, whole process",
                     f"{geo_batch['median_ms']:.0f} ms ({per_geo:.1f} µs a number)", "", "", ""))

def kb(v):
    return f"{v / 1024:.1f} MiB"

memory = []
if window:
    memory.append(("window (`guishudi`) after a mobile query, offscreen", kb(window["peak_kb"])))
if batch:
    memory.append((f"batch run of {batch_count} numbers", kb(batch["peak_kb"])))
if single:
    memory.append(("one `guishudi-cli query mobile` process", kb(single["peak_kb"])))
if convert_process:
    memory.append(("`guishudi-cli convert` of the three full-size sources", kb(convert_process["peak_kb"])))
if geo_batch:
    memory.append((f"(c) libphonenumber batch of {batch_count} numbers", kb(geo_batch["peak_kb"])))

print("| Operation | Time per operation | Ratio | Target | Met? |")
print("|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
for label, value in memory:
    print(f"| peak memory: {label} | {value} | | | |")
if batch:
    print()
    print(f"Batch answers: {complete} of {batch_count} numbers with place and type, "
          f"{with_lines} of them with region lines (the rest are unknown prefixes).")