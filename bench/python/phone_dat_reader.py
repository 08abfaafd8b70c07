"""A reader of the phone.dat layout (docs/phone_dat_format.md) written the
way the field's Python libraries read it, as the baseline of the Python
module's bench row: the whole file in memory, the index's prefixes in a
list, one bisect over them and one find of the record per number, asked
row by row through a pandas map."""
import bisect
import struct

CARD_TYPES = {1: "中国移动", 2: "中国联通", 3: "中国电信", 4: "中国电信虚拟运营商",
              5: "中国联通虚拟运营商", 6: "中国移动虚拟运营商", 7: "中国广电",
              8: "中国广电虚拟运营商"}


class PhoneDat:
    def __init__(self, path):
        with open(path, "rb") as data:
            self.data = data.read()
        (self.first_index,) = struct.unpack_from("<I", self.data, 4)
        count = (len(self.data) - self.first_index) // 9
        self.prefixes = [struct.unpack_from("<I", self.data, self.first_index + 9 * i)[0]
                         for i in range(count)]

    def find(self, number):
        """The number's record as a dict, or None."""
        if len(number) < 7 or not number[:7].isdigit():
            return None
        prefix = int(number[:7])
        i = bisect.bisect_left(self.prefixes, prefix)
        if i == len(self.prefixes) or self.prefixes[i] != prefix:
            return None
        offset, card_type = struct.unpack_from("<IB", self.data, self.first_index + 9 * i + 4)
        end = self.data.index(b"\0", offset)
        province, city, postcode, area_code = self.data[offset:end].decode("utf-8").split("|")
        return {"phone": number, "province": province, "city": city, "zip_code": postcode,
                "area_code": area_code, "phone_type": CARD_TYPES.get(card_type)}


def add_columns(frame, reader, column="number"):
    """The frame with the record's fields as columns, one find per row."""
    found = frame[column].map(reader.find)
    out = frame.copy()
    for name in ("province", "city", "zip_code", "area_code", "phone_type"):
        out[name] = found.map(lambda record: record[name] if record else None)
    return out
