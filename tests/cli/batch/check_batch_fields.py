"""Reads a batch's answers as a script would, with Python's own json and csv
modules, and checks that every field says what the answer's text says.

    check_batch_fields.py MODE JSON CSV CSV_GBK

MODE is the batch's mode (mobile, place, postcode, areacode); JSON, CSV and
CSV_GBK are the outputs of --format json, csv and csv --encoding gbk for the
same input. Prints what disagrees and exits 1, or exits 0.
"""
import csv
import io
import json
import sys

PROVINCE_ENDINGS = ("", "省", "市", "自治区", "壮族自治区", "回族自治区", "维吾尔自治区",
                    "特别行政区")
MOBILE_KEYS = ["input", "kind", "text", "caption", "number", "prefix", "place", "province",
               "city", "card_type", "regions", "notice"]
REGION_KEYS = ["input", "kind", "text", "caption", "regions", "notice"]
NO_MATCH = "找不到符合的数据！"
FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")

problems = []


def problem(where, what):
    problems.append(f"{where}: {what}")


def region_line(n, region):
    return (f"{n}：{region['province']}{region['city']} 邮编：{region['postcode']}"
            f" 区号：{region['area_code']}")


def check_regions(where, lines, regions):
    if regions == []:
        if lines != [NO_MATCH]:
            problem(where, f"no regions, but the text lists {lines!r}")
        return
    expected = [region_line(n + 1, r) for n, r in enumerate(regions)] + [""]
    if lines != expected:
        problem(where, f"regions {regions!r} but the text says {lines!r}")
    for r in regions:
        if not (len(r["postcode"]) >= 6 or r["postcode"].startswith("-")):
            problem(where, f"postcode {r['postcode']!r} is not six digits")
        if not r["area_code"].startswith("0"):
            problem(where, f"area code {r['area_code']!r} lacks its 0")


def check_object(where, mode, obj):
    keys = MOBILE_KEYS if mode == "mobile" else REGION_KEYS
    if list(obj) != keys:
        problem(where, f"keys {list(obj)}")
        return
    kind, text = obj["kind"], obj["text"]
    if kind in ("notice", "error"):
        if obj["notice"] != text or obj["regions"] is not None:
            problem(where, "a notice's fields")
        if mode == "mobile" and any(obj[k] is not None for k in MOBILE_KEYS[4:10]):
            problem(where, "a notice with an answer's fields")
        return
    if kind != "result":
        problem(where, f"kind {kind!r}")
        return
    if obj["notice"] is not None or obj["caption"] is not None:
        problem(where, "a result with a notice")
    lines = text.split("\r\n")
    if mode != "mobile":
        check_regions(where, lines, obj["regions"])
        return
    number, place, card_type = obj["number"], obj["place"], obj["card_type"]
    head = [f"手机：{number}", f"地名：{place or '未知'}", f"类型：{card_type or '未知'}", ""]
    if lines[:4] != head:
        problem(where, f"fields {number!r}, {place!r}, {card_type!r} but the text says {lines[:4]!r}")
    if number.isdigit() and obj["prefix"] != number[:7]:
        problem(where, f"prefix {obj['prefix']!r} of {number!r}")
    if place is None:
        if obj["province"] is not None or obj["city"] is not None:
            problem(where, "an unknown place split")
    else:
        # The province's short name, and the place after the province's
        # whole name as the city: the place read back, with one of the
        # whole name's endings between them. A municipality is its own
        # city, a place without a province is its city whole, and a place
        # that names only a province has no city.
        province, city = obj["province"], obj["city"]
        if city is None:
            ok = province is not None and place.startswith(province) and \
                place[len(province):] in PROVINCE_ENDINGS
        elif city == place:
            ok = True
        else:
            middle = place[len(province or ""):len(place) - len(city)]
            ok = province is not None and place.startswith(province) and \
                place.endswith(city) and middle in PROVINCE_ENDINGS and \
                not city.startswith(("省", "市", "自治区"))
        if not ok:
            problem(where, f"{place!r} split into {province!r} and {city!r}")
    check_regions(where, lines[4:], obj["regions"])


def distinct(values):
    seen = []
    for v in values:
        if v not in seen:
            seen.append(v)
    return ";".join(seen)


def expected_row(mode, obj):
    text_input = obj["input"] or ""
    if text_input.startswith(FORMULA_STARTS):
        text_input = "'" + text_input
    regions = obj["regions"] or []
    codes = [distinct(r["postcode"] for r in regions), distinct(r["area_code"] for r in regions)]
    if obj["kind"] == "notice":
        notice = f"{obj['caption']}：{obj['text']}" if obj["caption"] else obj["text"]
    elif obj["kind"] == "error":
        notice = obj["text"]
    else:
        notice = ""
    if mode == "mobile":
        fields = [obj[k] or "" for k in ("number", "place", "province", "city", "card_type")]
    else:
        fields = ["", distinct(r["province"] + r["city"] for r in regions), "", "", ""]
    return [text_input] + fields + codes + [notice]


def main():
    mode, json_path, csv_path, gbk_path = sys.argv[1:5]
    objects = []
    with open(json_path, "rb") as f:
        for n, raw in enumerate(f, 1):
            try:
                obj = json.loads(raw.decode("utf-8"), object_pairs_hook=dict)
            except (UnicodeDecodeError, json.JSONDecodeError) as e:
                problem(f"json line {n}", f"not JSON: {e}")
                continue
            check_object(f"json line {n}", mode, obj)
            objects.append(obj)

    with open(csv_path, newline="", encoding="utf-8") as f:
        content = f.read()
    if not content.startswith("\ufeff"):
        problem("csv", "no byte-order mark")
    rows = list(csv.reader(io.StringIO(content[1:], newline=""), strict=True))
    with open(gbk_path, newline="", encoding="gbk") as f:
        gbk_rows = list(csv.reader(f, strict=True))
    if rows[0] != ["input", "number", "place", "province", "city", "card_type", "postcodes",
                   "area_codes", "notice"]:
        problem("csv", f"header {rows[0]}")
    if len(rows) != len(objects) + 1 or len(gbk_rows) != len(rows):
        problem("csv", f"{len(rows) - 1} and {len(gbk_rows) - 1} rows for {len(objects)} answers")
    for n, (obj, row, gbk_row) in enumerate(zip(objects, rows[1:], gbk_rows[1:]), 1):
        expected = expected_row(mode, obj)
        if row != expected:
            problem(f"csv row {n}", f"{row} where the JSON says {expected}")
        # GBK writes a character it lacks as ?.
        lossy = [field.encode("gbk", "replace").decode("gbk") for field in row]
        if gbk_row != lossy:
            problem(f"gbk csv row {n}", f"{gbk_row} where the UTF-8 one is {row}")

    for p in problems[:20]:
        print(p)
    if problems:
        print(f"{len(problems)} problems in {len(objects)} answers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
