#!/usr/bin/env python3
"""Prints the table of scripts/bench from the results it gathered.

Usage: bench_table.py RESULTS_DIR BATCH_COUNT

RESULTS_DIR holds Google Benchmark's JSON (query, convert, geocoder) and the
key=value lines of run_measured (batch_<format> and floor_<format> for each
batch format, geocoder_batch, single, window, convert_process); a missing
file leaves its rows out.
"""
import json, os, sys

# The targets, each named once: what the table checks and prints.
MOBILE_MAX_TIMES_FLOOR = 2.5  # the mobile lookup against (b), the one-read floor
MOBILE_MIN_TIMES_FASTER_THAN_BASELINE = 50  # (a), one read per record
EXTENSION_MAX_TIMES_MOBILE = 1.05  # an extension prefix against a base one
CONVERT_MAX_MS = 300  # the whole conversion, without its fixed pause, with or without the third file
IMPORT_MAX_MS = 2000  # import of a 517258-prefix phone.dat with its conversion, whole process
IMPORT_MAX_PEAK_MIB = 100  # import of any phone.dat it takes (64 MiB at most), whole process
CONVERT_PAUSE_MS = 200  # the converter's fixed pause, added back for the reader
BATCH_FORMATS = ("json", "csv", "text")
BATCH_MAX_MS = 1000  # a million numbers in JSON, the whole process
# Each format against its floor (f): the same bytes written by a process
# that reads the numbers and does no lookup. Checked on the best run of
# each, as both are whole processes on a shared machine.
BATCH_MAX_TIMES_FLOOR = {"json": 3, "csv": 4, "text": 4}
BATCH_MIN_TIMES_FASTER_THAN_GEOCODER = 5  # libphonenumber's batch (c) on the same numbers
BATCH_MAX_PEAK_MIB = 64  # whatever the input size
WIDE_CSV_MAX_TIMES_JSON = 2  # answers that each list 100000 regions: CSV against JSON
PYTHON_MIN_TIMES_FASTER_THAN_PHONE_DAT = 50  # mobile_many against the pure-Python reader
PYTHON_MAX_TIMES_CSV_BATCH = 2  # mobile_many in process against the CSV batch, whole process
SQLITE_MAX_TIMES_JOIN = 1  # the extension's functions against the join with the prefix table
LIB_MANY_COUNT = 1000000  # the numbers of one call of lib_bench's BM_LibMobileMany
LIB_MANY_MAX_TIMES_CSV_BATCH = 1 / 3  # its time a number against the CSV batch's
LIB_FIRST_MAX_MS = 100  # open the default database and answer one number, whole process

if len(sys.argv) != 3:
    sys.exit(__doc__)
results, batch_count = sys.argv[1], int(sys.argv[2])

def medians(name, clock="real_time"):
    path = os.path.join(results, name + ".json")
    if not os.path.exists(path):
        return {}
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            out[b["run_name"]] = b[clock] * scale  # microseconds
    return out

def measured(name):
    path = os.path.join(results, name + ".txt")
    if not os.path.exists(path) or not open(path).read().strip():
        return {}
    return {k: float(v) for k, v in (f.split("=") for f in open(path).read().split())}

q, conv, geo = medians("query"), medians("convert"), medians("geocoder")
batch, geo_batch = measured("batch_json"), measured("geocoder_batch")
single, window = measured("single"), measured("window")
convert_process = measured("convert_process")
import_process = measured("import_process")
import_largest = measured("import_largest_process")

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
    # Checked on the processor time each took: the wall clock of a shared
    # machine adds whatever else ran meanwhile.
    cpu = medians("query", "cpu_time")
    cpu_ratio = cpu["BM_MobileLookupExtension"] / cpu["BM_MobileLookup"]
    rows.append(("mobile lookup of a 16x–19x number, from the extension", us(extension),
                 f"{cpu_ratio:.2f}× the lookup above in processor time; "
                 f"{extension / mobile:.2f}× in wall-clock time",
                 f"≤ {EXTENSION_MAX_TIMES_MOBILE}× (processor time)",
                 met(cpu_ratio <= EXTENSION_MAX_TIMES_MOBILE)))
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
if import_process:
    rows.append(("import of a 517258-prefix phone.dat and its conversion, whole process, "
                 "`guishudi-cli import` (pause included)",
                 f"{import_process['median_ms']:.0f} ms", "", f"< {IMPORT_MAX_MS} ms",
                 met(import_process["median_ms"] < IMPORT_MAX_MS and import_process["status"] == 0)))
def per_number(ms):
    return f"{ms:.0f} ms ({ms * 1000 / batch_count:.2f} µs a number)"

for fmt in BATCH_FORMATS:
    run, floor_run = measured("batch_" + fmt), measured("floor_" + fmt)
    if not run:
        continue
    ratios, targets, oks = [], [], []
    if floor_run:
        best = run["min_ms"] / floor_run["min_ms"]
        ratios.append(f"{best:.2f}× (f), best runs; "
                      f"{run['median_ms'] / floor_run['median_ms']:.2f}× medians")
        targets.append(f"≤ {BATCH_MAX_TIMES_FLOOR[fmt]}× (f)")
        oks.append(best <= BATCH_MAX_TIMES_FLOOR[fmt])
    if geo_batch:
        ratios.append(f"(c) is {geo_batch['median_ms'] / run['median_ms']:.1f}× slower")
    if fmt == "json":
        targets.append(f"≤ {BATCH_MAX_MS} ms; ≥ {BATCH_MIN_TIMES_FASTER_THAN_GEOCODER}× faster "
                       "than (c)")
        complete = with_lines = 0
        with open(os.path.join(results, "batch_json.out"), encoding="utf-8") as answers:
            for a in answers:
                complete += '"kind": "result"' in a and "地名：" in a and "类型：" in a
                with_lines += '"regions": [{' in a
        oks.append(run["median_ms"] <= BATCH_MAX_MS and complete == batch_count
                   and (not geo_batch or geo_batch["median_ms"]
                        >= BATCH_MIN_TIMES_FASTER_THAN_GEOCODER * run["median_ms"]))
    rows.append((f"batch: `guishudi-cli query mobile --format {fmt} -`, {batch_count} numbers, "
                 "whole process", per_number(run["median_ms"]) + f"; best {run['min_ms']:.0f} ms",
                 "; ".join(ratios), "; ".join(targets), met(all(oks)) if oks else ""))
    if floor_run:
        rows.append((f"(f) floor: the same {fmt} bytes, loaded first, written after reading the "
                     "numbers (`bench/batch_floor`)",
                     per_number(floor_run["median_ms"]) + f"; best {floor_run['min_ms']:.0f} ms",
                     "", "", ""))
wide = {fmt: measured("wide_" + fmt) for fmt in ("json", "csv")}
if wide["json"] and wide["csv"]:
    ratio = wide["csv"]["min_ms"] / wide["json"]["min_ms"]
    rows.append(("batch: 5 answers that each list all 100000 regions of one province, "
                 "`--loose --format csv` against json, whole process",
                 f"csv {wide['csv']['median_ms']:.0f} ms; json {wide['json']['median_ms']:.0f} ms",
                 f"{ratio:.2f}× json, best runs", f"≤ {WIDE_CSV_MAX_TIMES_JSON}× json",
                 met(ratio <= WIDE_CSV_MAX_TIMES_JSON
                     and wide["csv"]["status"] == 0 and wide["json"]["status"] == 0)))
if geo_batch:
    rows.append((f"(c) batch: libphonenumber, {batch_count} numbers, whole process",
                 per_number(geo_batch["median_ms"]), "", "", ""))

lib, lib_first, lib_many = medians("lib"), measured("lib_first"), measured("lib_many")
csv_batch = measured("batch_csv")
if lib:
    one = lib.get("BM_LibMobile")
    rows.append(("C library: `guishudi_mobile` of a number as text, on a held handle",
                 "—" if one is None else f"{one * 1000:.1f} ns", "", "", ""))
    many = lib.get("BM_LibMobileMany")
    if many is not None:
        per = many / LIB_MANY_COUNT  # µs
        ratio, target, ok = "", "", ""
        if csv_batch:
            batch_per = csv_batch["median_ms"] * 1000 / batch_count
            ratio = f"{per / batch_per:.3f}× the CSV batch's {batch_per * 1000:.0f} ns a number"
            target = "≤ 1/3× the CSV batch"
            ok = met(per / batch_per <= LIB_MANY_MAX_TIMES_CSV_BATCH)
        rows.append((f"C library: `guishudi_mobile_many`, {LIB_MANY_COUNT} int64 numbers a call",
                     f"{per * 1000:.1f} ns a number", ratio, target, ok))
    rows.append(("C library: `guishudi_open` of the full-size database and one answer, in process",
                 us(lib.get("BM_LibOpenAndFirstAnswer")), "", "", ""))
if lib_first:
    rows.append(("C library: open the default database and answer the first number, whole "
                 "process (`bench/lib_numbers --first`)", f"{lib_first['median_ms']:.1f} ms", "",
                 f"≤ {LIB_FIRST_MAX_MS} ms",
                 met(lib_first["median_ms"] <= LIB_FIRST_MAX_MS and lib_first["status"] == 0)))
if lib_many:
    rows.append((f"C library: {batch_count} numbers read as text, then one `guishudi_mobile_many`, "
                 "whole process (`bench/lib_numbers`)", per_number(lib_many["median_ms"]), "", "", ""))

python_module, python_phone_dat = measured("python_module"), measured("python_phone_dat")
csv_batch = measured("batch_csv")
if python_module:
    ratios, oks = [], []
    if python_phone_dat:
        ratios.append(f"the field's phone.dat reader is {python_phone_dat['median_ms'] / python_module['median_ms']:.0f}× "
                      f"slower (best runs {python_phone_dat['min_ms'] / python_module['min_ms']:.0f}×)")
        # On the best runs, as the batch rows: the shared machine's load
        # falls on one run or another.
        oks.append(python_phone_dat["min_ms"]
                   >= PYTHON_MIN_TIMES_FASTER_THAN_PHONE_DAT * python_module["min_ms"])
    if csv_batch:
        ratios.append(f"{python_module['median_ms'] / csv_batch['median_ms']:.2f}× the CSV batch")
        oks.append(python_module["min_ms"] <= PYTHON_MAX_TIMES_CSV_BATCH * csv_batch["min_ms"])
    rows.append((f"Python: `db.mobile_many` of {batch_count} numbers from a numpy array, "
                 "the CSV's columns, in process "
                 f"({python_module.get('same_as_batch', 0):.0f} rows as the CSV batch wrote them)",
                 per_number(python_module["median_ms"]) + f"; best {python_module['min_ms']:.0f} ms",
                 "; ".join(ratios),
                 f"≥ {PYTHON_MIN_TIMES_FASTER_THAN_PHONE_DAT}× faster than the reader; "
                 f"≤ {PYTHON_MAX_TIMES_CSV_BATCH}× the CSV batch",
                 met(all(oks) and python_module["answered"] == batch_count
                     and python_module.get("same_as_batch") == batch_count)))
if python_phone_dat:
    rows.append(("pure-Python phone.dat reader as the field's libraries write it "
                 "(`bench/python/phone_dat_reader.py` `PhoneDat`: a bisection over the index in "
                 "the file, one find a number, a pandas map), the same numbers",
                 per_number(python_phone_dat["median_ms"]), "", "", ""))
python_phone_dat_list = measured("python_phone_dat_list")
if python_phone_dat_list and python_module:
    rows.append(("a kinder pure-Python reader (`PhoneDatWithPrefixList`: the prefixes in a list "
                 "once, the standard library's bisect), the same numbers",
                 per_number(python_phone_dat_list["median_ms"]),
                 f"{python_phone_dat_list['median_ms'] / python_module['median_ms']:.0f}× "
                 "the module's time", "", ""))
sqlite_extension, sqlite_join = measured("sqlite_extension"), measured("sqlite_join")
if sqlite_extension and sqlite_join:
    ratio = sqlite_extension["median_ms"] / sqlite_join["median_ms"]
    rows.append((f"SQLite: the six `guishudi_*` functions over {batch_count} rows, whole `sqlite3` process",
                 per_number(sqlite_extension["median_ms"]), f"{ratio:.2f}× the join",
                 f"≤ {SQLITE_MAX_TIMES_JOIN}× the join",
                 met(ratio <= SQLITE_MAX_TIMES_JOIN and sqlite_extension["status"] == 0)))
    rows.append(("SQLite: the same rows joined with `export table`'s table of every prefix on the first seven digits",
                 per_number(sqlite_join["median_ms"]), "", "", ""))
same_sqlite, same_dask = measured("same_sqlite"), measured("same_dask")
if same_sqlite:
    rows.append(("SQLite: the six functions' columns for every row, as the CSV batch wrote them",
                 f"{same_sqlite['same']:.0f} of {same_sqlite['compared']:.0f} rows", "",
                 f"all {batch_count}", met(same_sqlite["same"] == batch_count)))
if same_dask:
    rows.append((f"Dask example: {batch_count} call records in {same_dask['partitions']:.0f} "
                 "partitions on a local cluster of 2 worker processes, its start included",
                 f"{same_dask['median_ms']:.0f} ms; {same_dask['same']:.0f} of "
                 f"{same_dask['compared']:.0f} rows as the CSV batch wrote them", "",
                 f"all {batch_count} rows", met(same_dask["same"] == batch_count)))

def kb(v):
    return f"{v / 1024:.1f} MiB"

memory = []
if window:
    memory.append(("window (`guishudi`) after a mobile query, offscreen", kb(window["peak_kb"])))
for fmt in BATCH_FORMATS:
    run = measured("batch_" + fmt)
    if run:
        memory.append((f"batch run of {batch_count} numbers, --format {fmt}", kb(run["peak_kb"]),
                       f"≤ {BATCH_MAX_PEAK_MIB} MiB", met(run["peak_kb"] <= BATCH_MAX_PEAK_MIB * 1024)))
for fmt, run in wide.items():
    if run:
        memory.append((f"batch of answers that each list 100000 regions, --format {fmt}",
                       kb(run["peak_kb"]), f"≤ {BATCH_MAX_PEAK_MIB} MiB",
                       met(run["peak_kb"] <= BATCH_MAX_PEAK_MIB * 1024)))
if single:
    memory.append(("one `guishudi-cli query mobile` process", kb(single["peak_kb"])))
if convert_process:
    memory.append(("`guishudi-cli convert` of the three full-size sources", kb(convert_process["peak_kb"])))
if import_process:
    memory.append(("`guishudi-cli import` of a 517258-prefix phone.dat, with its conversion",
                   kb(import_process["peak_kb"])))
if import_largest:
    memory.append(("`guishudi-cli import` of the worst 64 MiB phone.dat (14 million empty records, "
                   "700000 prefixes), with its conversion", kb(import_largest["peak_kb"]),
                   f"≤ {IMPORT_MAX_PEAK_MIB} MiB", met(import_largest["peak_kb"] <= IMPORT_MAX_PEAK_MIB * 1024
                                                      and import_largest["status"] == 0)))
if lib_first:
    memory.append(("C library: a process that opens the default database and answers one number",
                   kb(lib_first["peak_kb"])))
if lib_many:
    memory.append((f"C library: a process that answers {batch_count} numbers through the vector call",
                   kb(lib_many["peak_kb"])))
for name, label in (("python_module", "Python process after `mobile_many` of a million numbers"),
                    ("python_phone_dat", "Python process after the phone.dat reader's pandas map"),
                    ("python_phone_dat_list", "the same, the kinder reader"),
                    ("sqlite_extension", "`sqlite3` with the extension's functions over a million rows"),
                    ("sqlite_join", "`sqlite3` joining a million rows with the prefix table")):
    run = measured(name)
    if run:
        memory.append((label, kb(run["peak_kb"])))
if geo_batch:
    memory.append((f"(c) libphonenumber batch of {batch_count} numbers", kb(geo_batch["peak_kb"])))

print("| Operation | Time per operation | Ratio | Target | Met? |")
print("|---|---|---|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
for label, value, *target in memory:
    target = target or ["", ""]
    print(f"| peak memory: {label} | {value} | | {target[0]} | {target[1]} |")
if batch:
    print()
    print(f"Batch answers: {complete} of {batch_count} numbers with place and type, "
          f"{with_lines} of them with regions (the rest are unknown prefixes).")