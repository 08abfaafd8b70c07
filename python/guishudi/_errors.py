"""The library's status codes as Python exceptions.

Every exception carries the status code (``status``) and the library's own
reason (``str(error)``, from guishudi_strerror). Each kind is also the
built-in exception a Python program would catch for it: a missing database
is a ``FileNotFoundError``, a refused read an ``OSError`` with its
``errno``, a text that is no number a ``ValueError``.
"""

# The library's codes (guishudi.h); a status's low byte is its kind, and an
# I/O error carries the system's errno above it.
OK, MISSING, IN_USE, DAMAGED, IO_ERROR, NO_MEMORY, MISUSE, NOT_A_NUMBER, NOT_FOUND, BAD_TEXT = range(10)


class Error(Exception):
    """Any failure the library reports; ``status`` is its code."""

    def __init__(self, status, reason):
        super().__init__(reason)
        self.status = status
        self.reason = reason

    def __str__(self):
        return self.reason

    @property
    def kind(self):
        return self.status & 0xFF


class DatabaseMissing(Error, FileNotFoundError):
    """No address.dat where the path says."""


class DatabaseInUse(Error, PermissionError):
    """A conversion or an import holds the database."""


class DatabaseDamaged(Error):
    """The file's bytes contradict themselves."""


class ReadError(Error, OSError):
    """The system refused a read; ``errno`` is its error number."""

    def __init__(self, status, reason):
        Error.__init__(self, status, reason)
        self.errno = status >> 8
        self.strerror = reason

    __str__ = Error.__str__


class OutOfMemory(Error, MemoryError):
    """Memory was refused."""


class Misuse(Error, ValueError):
    """A call the library does not take (an unknown search mode)."""


class NotANumber(Error, ValueError):
    """A text that is no mobile number nor prefix."""


class NotFound(Error, LookupError):
    """A number of a block the database lacks, or an unknown place id."""


class BadText(Error, ValueError):
    """A text that has no UTF-8 or GBK form, or holds a NUL."""


_BY_KIND = {
    MISSING: DatabaseMissing, IN_USE: DatabaseInUse, DAMAGED: DatabaseDamaged,
    IO_ERROR: ReadError, NO_MEMORY: OutOfMemory, MISUSE: Misuse,
    NOT_A_NUMBER: NotANumber, NOT_FOUND: NotFound, BAD_TEXT: BadText,
}


def error_for(status, reason):
    """The exception for a status and the library's reason for it."""
    return _BY_KIND.get(status & 0xFF, Error)(status, reason)
