"""Random inputs to every entry point of the Python module, and damaged
copies of a database opened and asked: each call answers or raises the
module's exception (or a TypeError for a value of the wrong type), never
anything else, and the process never crashes. Bounded and seeded, so that
a failure comes back on the next run; under the sanitizer preset a read out
of bounds anywhere below stops it."""
import os
import random
import tempfile
import unittest

import numpy

import guishudi
from batch_reference import make_sample_database

SEED = 3030
# Characters numbers are written with, and some that no number holds.
ALPHABET = ("0123456789" * 4 + "０１２３４５６７８９" + "+-() \t,\"'" + "＋－（）　"
            + "abc.;|\x00\x7f\u00e9中国移动\ud800\udfff\U0001f600")


def random_text(rng):
    return "".join(rng.choice(ALPHABET) for _ in range(rng.randrange(0, 24)))


def random_int64s(rng, count):
    special = [0, -1, 1, 2**63 - 1, -2**63, 1300000, 1999999, 13000000000, 19999999999,
               8613800138000, 1380013800, 130000000000]
    values = [rng.choice(special) if rng.random() < 0.2
              else rng.randrange(-2**63, 2**63) if rng.random() < 0.2
              else rng.randrange(10**6, 10**13) for _ in range(count)]
    return numpy.array(values, dtype=numpy.int64)


class Fuzz(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.database = make_sample_database(os.path.join(cls.directory.name, "sample"))
        with open(cls.database, "rb") as data:
            cls.database_bytes = data.read()

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def ask_everything(self, db, rng, rounds):
        """Every entry point of db with random values."""
        expected = (guishudi.Error, TypeError)
        for _ in range(rounds):
            text = random_text(rng)
            try:
                answer = db.mobile(text)
                self.assertIsInstance(answer.number, str)
            except expected:
                pass
            try:
                db.search(rng.choice(["place", "postcode", "areacode", rng.randrange(-3, 6)]), text,
                          strict=rng.random() < 0.5)
            except expected:
                pass
            try:
                db.place(rng.randrange(0, db.place_count() + 3))
            except expected:
                pass
            db.card_type(rng.randrange(0, 70000))
        columns = db.mobile_many(random_int64s(rng, 2000))
        self.assertEqual(len(columns["place"]), 2000)
        columns = db.mobile_many([random_text(rng) for _ in range(300)])
        self.assertEqual(len(columns["number"]), 300)

    def test_random_inputs_to_a_good_database(self):
        rng = random.Random(SEED)
        with guishudi.open(self.database) as db:
            self.ask_everything(db, rng, rounds=3000)

    def test_damaged_copies_open_or_refuse_and_answer_or_raise(self):
        rng = random.Random(SEED + 1)
        path = os.path.join(self.directory.name, "damaged", "address.dat")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        size = len(self.database_bytes)
        for round_ in range(24):  # an open makes every prefix's place: ~0.1 s each
            damaged = bytearray(self.database_bytes)
            how = round_ % 3
            if how == 0:  # a few bytes anywhere
                for _ in range(rng.randrange(1, 8)):
                    damaged[rng.randrange(size)] = rng.randrange(256)
            elif how == 1:  # a 32-bit field of the header or the index set wild
                at = rng.randrange(0, min(size, 4096) - 4)
                damaged[at:at + 4] = rng.randrange(2**32).to_bytes(4, "little")
            else:  # cut short
                del damaged[rng.randrange(size):]
            with open(path, "wb") as out:
                out.write(damaged)
            with self.subTest(round=round_):
                try:
                    db = guishudi.open(path)
                except guishudi.Error:
                    continue
                with db:
                    self.ask_everything(db, rng, rounds=30)

    def test_random_paths_are_refused_with_a_reason(self):
        rng = random.Random(SEED + 2)
        for _ in range(200):
            path = os.path.join(self.directory.name, random_text(rng))
            try:
                guishudi.open(path).close()
            except guishudi.Error as error:
                self.assertTrue(str(error))
            except (ValueError, UnicodeError):
                pass  # a NUL or a lone surrogate: no path of the system


if __name__ == "__main__":
    unittest.main()
