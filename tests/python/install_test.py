"""The install's two components, python and sqlite, as cmake --install puts
them into a scratch prefix: Debian's python3 imports the installed package
from there (not the build's) and answers, and the sqlite3 shell loads the
installed extension; neither needs anything else of the build."""
import os
import subprocess
import sys
import tempfile
import unittest

from batch_reference import DATABASE

BUILD_DIR = os.environ.get("GUISHUDI_BUILD_DIR", "")
# Under a prefix other than /usr and /usr/local, the package goes where a
# user's own modules do, unless the build was told a folder.
PYTHON_DIR = (os.environ.get("GUISHUDI_PYTHON_SITE_DIR")
              or f"lib/python{sys.version_info.major}.{sys.version_info.minor}/site-packages")
LIBRARY_DIR = os.environ.get("GUISHUDI_LIBRARY_INSTALL_DIR", "lib")


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.TemporaryDirectory()
        for component in ("python", "sqlite"):
            subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix.name,
                            "--component", component], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.prefix.cleanup()

    def test_the_installed_package_answers(self):
        site = os.path.join(self.prefix.name, PYTHON_DIR)
        script = ("import guishudi, sys; db = guishudi.open(sys.argv[1]); "
                  "print(guishudi.__file__); print(db.mobile('13000001234').place)")
        environment = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
        done = subprocess.run([sys.executable, "-B", "-c", script, DATABASE],
                              env=dict(environment, PYTHONPATH=site), capture_output=True,
                              text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        where, place = done.stdout.splitlines()
        self.assertTrue(where.startswith(site), where)
        self.assertEqual(place, "山东省济南市")

    def test_the_installed_extension_loads(self):
        extension = os.path.join(self.prefix.name, LIBRARY_DIR, "mod_guishudi")
        done = subprocess.run(["sqlite3", ":memory:"], capture_output=True, text=True, input=(
            f".load {extension}\n.output /dev/null\nSELECT guishudi_use('{DATABASE}');\n"
            ".output stdout\nSELECT guishudi_city(13000001234);\n"))
        self.assertEqual((done.returncode, done.stdout.strip()), (0, "济南市"), done.stderr)


if __name__ == "__main__":
    unittest.main()
