"""Readers of the phone.dat layout (docs/phone_dat_format.md) written the
way the field's Python libraries read it, as the baseline of the Python
module's bench row: the whole file in memory, one find per number that
bisects the index and reads the record, asked row by row through a pandas
map.

PhoneDat bisects the index where it lies in the file, unpacking the entry
at each step, as those libraries do; PhoneDatWithPrefixList, a kinder
reader, unpacks every prefix into a list once and bisects that with the
standard library's bisect (in C)."""
import bisect
import struct

CARD_TYPES = {1: "中国移动", 2: "中国联通", 3: "中国电信", 4: "中国电信虚拟运营商",
              5: "中国联通虚拟运营商", 6: "中国移动虚拟运营商", 7: "中国广电",
              8: "中国广电虚拟运营商"}


class PhoneDat:
    ENTRY = struct.Struct("<IIB")

    def __init__(self, path):
        with open(path, "rb") as data:
            self.data = data.read()
        (self.first_index,) = struct.unpack_from("<I", self.data, 4)
        self.count = (len(self.data) - self.first_index) // self.ENTRY.size

    def find(self, number):
        """The number's record as a dict, or None."""
        if len(number) < 7 or not number[:7].isdigit():
            return None
        prefix = int(number[:7])
        low, high = 0, self.count - 1
        while low <= high:
            middle = (low + high) // 2
            entry_prefix, offset, card_type = self.ENTRY.unpack_from(
                self.data, self.first_index + middle * self.ENTRY.size)
            if entry_prefix < prefix:
                low = middle + 1
            elif entry_prefix > prefix:
                high = middle - 1
            else:
                return self.record(number, offset, card_type)
        return None

    def record(self, number, offset, card_type):
        end = self.data.index(b"\0", offset)
        province, city, postcode, area_code = self.data[offset:end].decode("utf-8").split("|")
        return {"phone": number, "province": province, "city": city, "zip_code": postcode,
                "area_code": area_code, "phone_type": CARD_TYPES.get(card_type)}


class PhoneDatWithPrefixList(PhoneDat):
    def __init__(self, path):
        super().__init__(path)
        self.prefixes = [self.ENTRY.unpack_from(self.data, self.first_index + i * 9)[0]
                         for i in range(self.count)]

    def find(self, number):
        if len(number) < 7 or not number[:7].isdigit():
            return None
        prefix = int(number[:7])
        i = bisect.bisect_left(self.prefixes, prefix)
        if i == len(self.prefixes) or self.prefixes[i] != prefix:
            return None
        _, offset, card_type = self.ENTRY.unpack_from(self.data, self.first_index + 9 * i)
        return self.record(number, offset, card_type)


def add_columns(frame, reader, column="number"):
    """The frame with the record's fields as columns, one find per row."""
    found = frame[column].map(reader.find)
    out = frame.copy()
    for name in ("province", "city", "zip_code", "area_code", "phone_type"):
        out[name] = found.map(lambda record: record[name] if record else None)
    return out
