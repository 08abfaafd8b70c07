"""The Python module against the command line's batch on the default
database: single answers, columns from integers and from texts, frames,
searches, and the errors each entry point raises."""
import os
import tempfile
import unittest

import numpy

import guishudi
from batch_reference import DATABASE, batch_csv, batch_json, make_sample_database, some_numbers

# Numbers as people write them, with what is looked up; the batch reads
# them by the same rules, so each is also checked against it below.
WRITTEN = [
    ("13000001234", "13000001234"),
    ("+86 130-0000-1234", "13000001234"),
    ("0086 13000001234", "13000001234"),
    ("８６１３０００００１２３４", "13000001234"),  # full width, with the country code
    ("(130) 0001 2345", "13000012345"),
    ("1300999", "1300999"),  # a prefix alone
    ("13000101234", "13000101234"),
    ("19919999999", "19919999999"),  # a card type, no place
]

PLACES_WITH_REPEATS = ["13007701234", "13008271234"]


def answer_row(answer):
    """An answer as the batch's JSON fields."""
    return {"number": answer.number, "place": answer.place, "province": answer.province,
            "city": answer.city, "card_type": answer.card_type,
            "regions": [dict(r._asdict()) for r in answer.regions]}


class SingleAnswers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = guishudi.open(DATABASE)

    @classmethod
    def tearDownClass(cls):
        cls.db.close()

    def test_a_number_has_its_place_card_type_and_regions(self):
        answer = self.db.mobile("13000001234")
        self.assertEqual((answer.place, answer.province, answer.city, answer.card_type),
                         ("山东省济南市", "山东", "济南市", "中国联通"))
        self.assertEqual(answer.regions[0], guishudi.Region("山东", "济南", "250000", "0531"))
        self.assertEqual(answer.prefix, 1300000)

    def test_every_written_form_answers_as_the_batch(self):
        expected = batch_json([written for written, _ in WRITTEN])
        for (written, digits), row in zip(WRITTEN, expected):
            with self.subTest(written=written):
                answer = self.db.mobile(written)
                self.assertEqual(answer.number, digits)
                self.assertEqual(answer_row(answer),
                                 {key: row[key] for key in answer_row(answer)})

    def test_an_answer_outlives_its_database(self):
        db = guishudi.open(DATABASE)
        answer = db.mobile("13000001234")
        db.close()
        self.assertTrue(db.closed)
        self.assertEqual(answer.place, "山东省济南市")
        self.assertEqual(answer.regions[0].area_code, "0531")
        with self.assertRaises(ValueError):
            db.mobile("13000001234")

    def test_searches_find_what_the_batch_finds(self):
        cases = [("place", "福建 福州", True), ("place", "福州", False), ("place", "辽宁", False),
                 ("postcode", "112000", True), ("areacode", "024", True),
                 ("areacode", "591", True), ("place", "没有这个地方", True)]
        for mode, text, strict in cases:
            with self.subTest(mode=mode, text=text, strict=strict):
                expected = batch_json([text], mode, loose=not strict)[0]["regions"] or []
                found = self.db.search(mode, text, strict=strict)
                self.assertEqual([dict(r._asdict()) for r in found], expected)
        self.assertEqual(self.db.search(guishudi.AREA_CODE, "0591"),
                         self.db.search("areacode", "0591"))


class Columns(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = guishudi.open(DATABASE)
        # Every block's numbers at random, and the odd ones: a prefix, a
        # number of a block the database lacks, one with only a card type,
        # and places whose regions repeat a postcode or an area code (in
        # the default data and in the sample's), which each column lists once.
        cls.numbers = some_numbers(3000, seed=30) + ["1300013", "14400000000", "19919999999",
                                                     "12000000000"] + PLACES_WITH_REPEATS
        cls.expected = batch_csv(cls.numbers)

    @classmethod
    def tearDownClass(cls):
        cls.db.close()

    def assert_rows_match(self, columns, numbers_given):
        for i, row in enumerate(self.expected):
            got = {name: columns[name][i] for name in guishudi.COLUMNS}
            if columns["place_id"][i] == 0:
                # No answer: the batch may still show the number it asked.
                self.assertTrue(all(got[name] is None for name in guishudi.COLUMNS[1:]), got)
                self.assertTrue(all(row[name] is None for name in guishudi.COLUMNS[1:]), row)
                continue
            row = {name: row[name] for name in guishudi.COLUMNS}
            if numbers_given:
                row["number"] = int(row["number"])
            self.assertEqual(got, row, self.numbers[i])

    def test_integers_answer_as_the_batch(self):
        numbers = numpy.array([int(n) for n in self.numbers], dtype=numpy.int64)
        columns = self.db.mobile_many(numbers)
        self.assertEqual(list(columns)[:len(guishudi.COLUMNS)], list(guishudi.COLUMNS))
        self.assert_rows_match(columns, numbers_given=True)

    def test_texts_answer_as_the_batch(self):
        self.assert_rows_match(self.db.mobile_many(self.numbers), numbers_given=False)

    def test_every_kind_of_integer_input_gives_the_same_columns(self):
        ints = [int(n) for n in self.numbers[:200]]
        reference = self.db.mobile_many(numpy.array(ints))
        for name, given in [("int32 prefixes", numpy.array([n // 10000 for n in ints], "int32")),
                            ("uint64", numpy.array(ints, dtype=numpy.uint64)),
                            ("a list of int", ints),
                            ("with the country code", numpy.array([86 * 10**11 + n for n in ints])),
                            ("a strided view", numpy.repeat(numpy.array(ints), 2)[::2])]:
            with self.subTest(name):
                columns = self.db.mobile_many(given)
                self.assertEqual(columns["place"].tolist(), reference["place"].tolist())
                self.assertEqual(columns["card_type"].tolist(), reference["card_type"].tolist())

    def test_a_frame_has_the_csv_columns(self):
        import pandas
        calls = pandas.DataFrame({"caller": self.numbers[:50]}, index=range(100, 150))
        frame = self.db.mobile_many(calls["caller"], as_frame=True)
        self.assertIsInstance(frame, pandas.DataFrame)
        self.assertEqual(tuple(frame.columns), guishudi.COLUMNS)
        # The Series' own index, so that the frame joins the one it came from.
        joined = calls.join(frame.add_prefix("caller_"))
        self.assertEqual(joined["caller_place"].tolist(),
                         [row["place"] for row in self.expected[:50]])
        self.assertEqual(len(self.db.mobile_many(self.numbers[:50], as_frame=True)), 50)

    def test_threads_share_one_handle(self):
        # mobile_many of integers runs without the interpreter's lock: four
        # threads at once on one handle answer as one thread does.
        from concurrent.futures import ThreadPoolExecutor
        # A fresh handle, so that the threads also make its places' texts.
        numbers = numpy.array([int(n) for n in self.numbers] * 20, dtype=numpy.int64)
        alone = self.db.mobile_many(numbers)
        with guishudi.open(DATABASE) as db, ThreadPoolExecutor(4) as pool:
            answers = list(pool.map(lambda _: db.mobile_many(numbers), range(8)))
        for columns in answers:
            self.assertTrue((columns["place_id"] == alone["place_id"]).all())
            self.assertEqual(columns["area_codes"].tolist(), alone["area_codes"].tolist())

    def test_rows_that_are_no_number_have_no_answer(self):
        columns = self.db.mobile_many(["abc", "", None, float("nan"), "1", "130\x0000001234",
                                       "\ud800", "13000001234"])
        self.assertEqual(columns["place"].tolist(), [None] * 7 + ["山东省济南市"])
        self.assertEqual(columns["number"].tolist(), [None] * 7 + ["13000001234"])
        with self.assertRaises(TypeError):
            self.db.mobile_many([b"13000001234"])
        with self.assertRaises(TypeError):
            self.db.mobile_many(numpy.array([1.5]))
        self.assertEqual(len(self.db.mobile_many(numpy.array([], dtype=numpy.int64))["place"]),
                         0)


class Errors(unittest.TestCase):
    def test_opening_tells_why_it_cannot(self):
        with tempfile.TemporaryDirectory() as directory:
            damaged = os.path.join(directory, "damaged")
            os.mkdir(damaged)
            with open(os.path.join(damaged, "address.dat"), "wb") as out:
                out.write(b"\x00" * 100)
            cases = [(os.path.join(directory, "nothing here"), guishudi.DatabaseMissing,
                      FileNotFoundError),
                     (damaged, guishudi.DatabaseDamaged, guishudi.Error)]
            for path, error, builtin in cases:
                with self.subTest(path=path):
                    with self.assertRaises(error) as raised:
                        guishudi.open(path)
                    self.assertIsInstance(raised.exception, builtin)
                    self.assertEqual(str(raised.exception),
                                     guishudi._native.strerror(raised.exception.status))
                    self.assertIn("address.dat", str(raised.exception))

    def test_a_database_opens_by_folder_or_file_and_as_a_path_object(self):
        import pathlib
        with tempfile.TemporaryDirectory() as directory:
            path = make_sample_database(directory)
            for given in (path, directory, pathlib.Path(directory), os.fsencode(directory)):
                with self.subTest(given=given), guishudi.open(given) as db:
                    self.assertEqual(db.mobile("13000001234").place, "山东省济南市")

    def test_each_entry_raises_the_librarys_reason(self):
        with guishudi.open(DATABASE) as db:
            cases = [(lambda: db.mobile("abc"), guishudi.NotANumber, "前7位"),
                     (lambda: db.mobile("130\x0000001234"), guishudi.BadText, None),
                     (lambda: db.mobile("\udc80"), guishudi.BadText, None),
                     (lambda: db.mobile("12000000000"), guishudi.NotFound, "手机号码"),
                     (lambda: db.mobile(None), TypeError, None),
                     (lambda: db.search("mobile", "138"), guishudi.Misuse, "mobile"),
                     (lambda: db.search(99, "138"), guishudi.Misuse, None),
                     (lambda: db.search("place", ""), guishudi.NotANumber, None),
                     (lambda: db.place(0), guishudi.NotFound, None),
                     (lambda: db.place(db.place_count() + 1), guishudi.NotFound, None),
                     (lambda: db.place(-1), OverflowError, None)]
            for call, error, words in cases:
                with self.subTest(error=error.__name__, words=words):
                    with self.assertRaises(error) as raised:
                        call()
                    if words:
                        self.assertIn(words, str(raised.exception))
            self.assertIsNone(db.card_type(0))
            self.assertIsNone(db.card_type(65535))


if __name__ == "__main__":
    unittest.main()
