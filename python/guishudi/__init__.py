"""guishudi: mobile-number location, postcode and area-code lookups.

A thin skin over the C library libguishudi (guishudi.h): the same calls,
texts as str, columns as numpy arrays.

    import guishudi
    db = guishudi.open()                      # the installed database
    answer = db.mobile("+86 139-5911-2345")
    answer.place, answer.card_type            # '福建省福州市', '中国移动'
    answer.regions[0].postcode                # '350000'
    columns = db.mobile_many(numpy_int64_array)
    frame = db.mobile_many(["13959112345", "1380013"], as_frame=True)
    db.search("areacode", "0591")             # [Region(...), ...]

Where the command line's CSV has an empty field, these have None: the place
and its province or city when unknown, the card type when unknown, every
column of a row that is no number. Answers are copies: they stay good
after the database is closed.
"""
import threading
from collections import namedtuple

from guishudi import _native
from guishudi._errors import MISUSE
from guishudi._errors import (BadText, DatabaseDamaged, DatabaseInUse, DatabaseMissing, Error,
                              Misuse, NotANumber, NotFound, OutOfMemory, ReadError)

__all__ = [
    "open", "default_path", "Database", "Answer", "Place", "Region", "COLUMNS",
    "PLACE_NAME", "POSTCODE", "AREA_CODE",
    "Error", "DatabaseMissing", "DatabaseInUse", "DatabaseDamaged", "ReadError", "OutOfMemory",
    "Misuse", "NotANumber", "NotFound", "BadText",
]
__version__ = _native.LIBRARY_VERSION

PLACE_NAME = _native.SEARCH_PLACE_NAME
POSTCODE = _native.SEARCH_POSTCODE
AREA_CODE = _native.SEARCH_AREA_CODE
# The command line's words for the searches, taken beside the constants.
_SEARCH_MODES = {"place": PLACE_NAME, "postcode": POSTCODE, "areacode": AREA_CODE}

# mobile_many's columns, named and ordered as the command line's CSV.
COLUMNS = ("number", "place", "province", "city", "card_type", "postcodes", "area_codes")

Region = namedtuple("Region", "province city postcode area_code")
Region.__doc__ = ("A region record: province and city ('' where the record has none), "
                  "the six-digit postcode and the area code with its leading 0, all str.")

Place = namedtuple("Place", "id place province city regions")
Place.__doc__ = "A place a mobile prefix names, with the regions it matches."

Answer = namedtuple("Answer", "number prefix place province city card_type regions place_id "
                              "card_type_id")
Answer.__doc__ = ("A mobile lookup's answer: the digits looked up, their seven-digit prefix, "
                  "the place's texts and regions, the card type, and the ids mobile_many gives.")


def default_path():
    """Where the install put the default database."""
    return _native.default_path()


def open(path=None, *, loose=False):  # noqa: A001 (the module's entry, as sqlite3.connect)
    """Opens an address.dat, or the folder holding it (by default the
    installed one), read-only and shared with every other reader. loose
    matches a number's regions loosely, as the command line's --loose.
    Raises DatabaseMissing, DatabaseInUse, DatabaseDamaged or ReadError."""
    return Database(_native.open(path, loose))


def _joined(values):
    """Each distinct value once, in order, joined by ';' as the CSV has them;
    None for none."""
    return ";".join(dict.fromkeys(values)) or None


class Database:
    """An open database. Usable from any number of threads; close() (or the
    end of a with block) gives it back."""

    def __init__(self, handle):
        self._handle = handle
        self._places = {}
        self._columns = None  # numpy tables by place id, made by mobile_many
        self._tables_lock = threading.Lock()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        self._handle.close()

    @property
    def closed(self):
        return self._handle.closed

    def place(self, place_id):
        """The place of an id (from 1 to place_count()); NotFound otherwise."""
        place = self._places.get(place_id)
        if place is None:
            name, province, city, regions = self._handle.place(place_id)
            place = Place(place_id, name, province, city,
                          tuple(Region(*region) for region in regions))
            self._places[place_id] = place
        return place

    def place_count(self):
        return self._handle.place_count()

    def card_type(self, card_type_id):
        """The text of a card type id; None for 0 (unknown) or an unknown id."""
        return self._handle.card_type(card_type_id)

    def mobile(self, number):
        """Looks up a number as people write it ('+86 138-0013-8000',
        full-width digits) or a prefix of seven digits or more. Raises
        NotANumber, NotFound (a block the database lacks) or BadText."""
        if isinstance(number, int) and not isinstance(number, bool):
            number = str(number)
        digits, prefix, place_id, card_type_id = self._handle.mobile(number)
        place = self.place(place_id)
        return Answer(digits, prefix, place.place, place.province, place.city,
                      self.card_type(card_type_id), place.regions, place_id, card_type_id)

    def search(self, mode, text, strict=True):
        """The window's other searches: mode "place" (or PLACE_NAME), "postcode"
        (POSTCODE) or "areacode" (AREA_CODE); strict needs both names of a
        place to match. Returns the regions found, in the database's order."""
        code = _SEARCH_MODES.get(mode, mode) if isinstance(mode, str) else mode
        if isinstance(code, bool) or not isinstance(code, int):
            raise Misuse(MISUSE, f"{_native.strerror(MISUSE)}: {mode!r}")
        return [Region(*region) for region in self._handle.search(code, text, bool(strict))]

    def mobile_many(self, numbers, as_frame=False):
        """Looks up many numbers at once: a numpy integer array (or any
        sequence of ints) in one call of the C library, or a sequence of
        str, each as mobile() reads it. Returns a dict of numpy arrays, one
        per name of COLUMNS, or with as_frame a pandas.DataFrame of them
        (with the index of a pandas.Series given).

        number holds the integers given for an integer array, and the
        digits looked up for texts; a row that has no answer (no number, a
        missing value, a block the database lacks) has None in the others.
        Place ids and card type ids are in place_id and card_type_id too."""
        import numpy

        numbers_array = _integer_array(numbers)
        count = len(numbers_array) if numbers_array is not None else len(numbers)
        place_ids = numpy.empty(count, dtype=numpy.uint32)  # every one written by the call
        card_type_ids = numpy.empty(count, dtype=numpy.uint16)
        if numbers_array is not None:
            self._handle.mobile_many_ints(numbers_array, place_ids, card_type_ids)
            number_column = numbers_array
        else:
            if isinstance(numbers, numpy.ndarray):
                numbers = numbers.tolist()
            number_column = numpy.array(
                self._handle.mobile_many_texts(numbers, place_ids, card_type_ids), dtype=object)
        tables = self._tables_for(place_ids)
        # Indexing by an intp array is numpy's fastest gather of objects
        # (3 ms a million, where take() of the uint32 ids costs 7-10 ms).
        places, card_types = place_ids.astype(numpy.intp), card_type_ids.astype(numpy.intp)
        columns = {"number": number_column}
        for name in COLUMNS[1:]:
            columns[name] = tables[name][card_types if name == "card_type" else places]
        columns["place_id"] = place_ids
        columns["card_type_id"] = card_type_ids
        if not as_frame:
            return columns
        import pandas
        # A Series given keeps its index, so that the frame joins its own.
        index = numbers.index if isinstance(numbers, pandas.Series) else None
        return pandas.DataFrame({name: columns[name] for name in COLUMNS}, index=index)

    def _tables_for(self, place_ids):
        """The texts of every place by id, as numpy object arrays, filled in
        for the ids among place_ids that are not yet: only the places a call
        meets are made into str, each once for the life of the handle. Under
        the handle's lock, so that threads sharing it make each table once;
        the gathers from the tables run outside it."""
        import numpy

        with self._tables_lock:
            tables = self._columns
            if tables is None:
                size = self.place_count() + 1
                tables = {name: numpy.full(size, None, dtype=object)
                          for name in ("place", "province", "city", "postcodes", "area_codes")}
                tables["made"] = numpy.zeros(size, dtype=bool)
                tables["made"][0] = True  # id 0: no answer, None throughout
                tables["all made"] = False
                card_types = [self.card_type(i)
                              for i in range(self._handle.card_type_count() + 1)]
                tables["card_type"] = numpy.array(card_types, dtype=object)
                self._columns = tables
            if tables["all made"]:
                return tables
            made = tables["made"]
            wanted = numpy.zeros(len(made), dtype=bool)
            wanted[place_ids] = True
            for place_id in numpy.flatnonzero(wanted & ~made).tolist():
                place = self.place(place_id)
                tables["place"][place_id] = place.place
                tables["province"][place_id] = place.province
                tables["city"][place_id] = place.city
                tables["postcodes"][place_id] = _joined(r.postcode for r in place.regions)
                tables["area_codes"][place_id] = _joined(r.area_code for r in place.regions)
                made[place_id] = True
            tables["all made"] = bool(made.all())
            return tables


def _integer_array(numbers):
    """numbers as a contiguous numpy int64 array when they are integers (a
    numpy integer array, or a sequence of Python ints); None for texts."""
    import numpy

    if isinstance(numbers, numpy.ndarray):
        if numbers.dtype.kind in "iu":
            return numpy.ascontiguousarray(numbers, dtype=numpy.int64)
        if numbers.dtype.kind in "OUS":
            return None
        raise TypeError(f"numbers are integers or texts, not {numbers.dtype}")
    to_numpy = getattr(numbers, "to_numpy", None)  # a pandas Series or Index
    if to_numpy is not None:
        return _integer_array(to_numpy())
    if len(numbers) and all(type(n) is int for n in numbers):
        try:
            return numpy.array(numbers, dtype=numpy.int64)
        except OverflowError:
            return None  # beyond 64 bits: asked one by one, as texts are
    return None
