// guishudi._native: the C library's calls for Python, one method each, and
// nothing more. Texts become Python str here; what is made of the answers
// (objects, numpy columns, frames) is the package's job, in guishudi/.
//
// Contracts the package relies on:
// - every failure raises what guishudi._errors.error_for(status, reason)
//   makes of the library's status and guishudi_strerror's words;
// - a handle's memory is given back by close() or when the object goes,
//   never while a call that let go of the interpreter's lock still runs
//   (close() refuses then), so no answer outlives its handle;
// - no input crashes: a text that is not UTF-8 (a lone surrogate) or holds
//   a NUL, which the C calls would read cut short, is refused as a bad
//   text before any call.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <guishudi/guishudi.h>
#include <string.h>

static PyObject* error_for;  // guishudi._errors.error_for

// Raises the exception the package makes of status.
static PyObject* RaiseStatus(int status) {
  PyObject* error = PyObject_CallFunction(error_for, "is", status, guishudi_strerror(status));
  if (error != NULL) {
    PyErr_SetObject((PyObject*)Py_TYPE(error), error);
    Py_DECREF(error);
  }
  return NULL;
}

// The UTF-8 bytes of text, or NULL with *status set: GUISHUDI_BAD_TEXT for
// a text that has none or holds a NUL.
static const char* Utf8Of(PyObject* text, int* status) {
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text, &size);
  if (bytes == NULL) {
    PyErr_Clear();
    *status = GUISHUDI_BAD_TEXT;
    return NULL;
  }
  if ((size_t)size != strlen(bytes)) {
    *status = GUISHUDI_BAD_TEXT;
    return NULL;
  }
  return bytes;
}

// A text of the library's, or None for its NULL.
static PyObject* TextOrNone(const char* text) {
  if (text == NULL) Py_RETURN_NONE;
  return PyUnicode_DecodeUTF8(text, (Py_ssize_t)strlen(text), "strict");
}

static PyObject* RegionTuple(const guishudi_region* region) {
  return Py_BuildValue("(ssss)", region->province, region->city, region->postcode,
                       region->area_code);
}

static PyObject* RegionList(const guishudi_region* regions, size_t count) {
  PyObject* list = PyList_New((Py_ssize_t)count);
  if (list == NULL) return NULL;
  for (size_t i = 0; i < count; ++i) {
    PyObject* region = RegionTuple(&regions[i]);
    if (region == NULL) {
      Py_DECREF(list);
      return NULL;
    }
    PyList_SET_ITEM(list, (Py_ssize_t)i, region);
  }
  return list;
}

typedef struct {
  PyObject_HEAD guishudi_db* db;
  // Calls running without the interpreter's lock; close() waits for none.
  int calls_outside_lock;
} Handle;

static PyTypeObject HandleType;

static guishudi_db* OpenDb(Handle* self) {
  if (self->db == NULL) {
    PyErr_SetString(PyExc_ValueError, "the database is closed");
    return NULL;
  }
  return self->db;
}

static void HandleDealloc(Handle* self) {
  // A call in progress holds a reference, so none is running here.
  guishudi_close(self->db);
  Py_TYPE(self)->tp_free((PyObject*)self);
}

static PyObject* HandleClose(Handle* self, PyObject* unused) {
  (void)unused;
  if (self->calls_outside_lock > 0) {
    PyErr_SetString(PyExc_RuntimeError, "the database is in use by another thread");
    return NULL;
  }
  guishudi_close(self->db);
  self->db = NULL;
  Py_RETURN_NONE;
}

static PyObject* HandleClosed(Handle* self, void* unused) {
  (void)unused;
  return PyBool_FromLong(self->db == NULL);
}

// mobile(text) -> (number, prefix, place_id, card_type_id)
static PyObject* HandleMobile(Handle* self, PyObject* text) {
  guishudi_db* db = OpenDb(self);
  if (db == NULL) return NULL;
  if (!PyUnicode_Check(text)) {
    PyErr_SetString(PyExc_TypeError, "a number is given as a str");
    return NULL;
  }
  int status = GUISHUDI_OK;
  const char* number = Utf8Of(text, &status);
  if (number == NULL) return RaiseStatus(status);
  guishudi_answer answer;
  status = guishudi_mobile(db, number, &answer);
  if (status != GUISHUDI_OK) return RaiseStatus(status);
  return Py_BuildValue("(siIH)", answer.number, (int)answer.prefix, answer.place->id,
                       answer.card_type_id);
}

// A writable, contiguous buffer of count items of itemsize bytes, or an
// exception; the caller releases it.
static int GetOutput(PyObject* object, Py_buffer* view, Py_ssize_t itemsize, Py_ssize_t count) {
  if (PyObject_GetBuffer(object, view, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS) != 0) return -1;
  if (view->itemsize != itemsize || view->len != itemsize * count) {
    PyBuffer_Release(view);
    PyErr_SetString(PyExc_ValueError, "an output array of the wrong size or type");
    return -1;
  }
  return 0;
}

// mobile_many_ints(numbers, place_ids, card_type_ids): numbers a buffer of
// int64, the other two writable buffers of as many uint32 and uint16.
static PyObject* HandleMobileManyInts(Handle* self, PyObject* args) {
  PyObject *numbers_object, *place_object, *card_object;
  if (!PyArg_ParseTuple(args, "OOO", &numbers_object, &place_object, &card_object)) return NULL;
  guishudi_db* db = OpenDb(self);
  if (db == NULL) return NULL;
  Py_buffer numbers, places, cards;
  if (PyObject_GetBuffer(numbers_object, &numbers, PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) != 0)
    return NULL;
  const char* format = numbers.format ? numbers.format : "B";
  if (format[0] == '<' || format[0] == '=' || format[0] == '@') ++format;
  if (numbers.itemsize != 8 || (strcmp(format, "q") != 0 && strcmp(format, "l") != 0)) {
    PyBuffer_Release(&numbers);
    PyErr_SetString(PyExc_TypeError, "numbers are given as 64-bit signed integers");
    return NULL;
  }
  const Py_ssize_t count = numbers.len / 8;
  if (GetOutput(place_object, &places, 4, count) != 0) {
    PyBuffer_Release(&numbers);
    return NULL;
  }
  if (GetOutput(card_object, &cards, 2, count) != 0) {
    PyBuffer_Release(&places);
    PyBuffer_Release(&numbers);
    return NULL;
  }
  ++self->calls_outside_lock;
  int status;
  Py_BEGIN_ALLOW_THREADS;
  status = guishudi_mobile_many(db, (const int64_t*)numbers.buf, (size_t)count,
                                (uint32_t*)places.buf, (uint16_t*)cards.buf);
  Py_END_ALLOW_THREADS;
  --self->calls_outside_lock;
  PyBuffer_Release(&cards);
  PyBuffer_Release(&places);
  PyBuffer_Release(&numbers);
  if (status != GUISHUDI_OK) return RaiseStatus(status);
  Py_RETURN_NONE;
}

// One item of a list of numbers looked up into *places and *cards; its
// number as looked up, or None where there is no answer. A str is asked
// as written; an int as its decimal digits; None and a float (pandas'
// NaN for a missing value) have no answer; anything else is a TypeError.
static PyObject* AskItem(guishudi_db* db, PyObject* item, uint32_t* place, uint16_t* card) {
  *place = 0;
  *card = 0;
  PyObject* text = NULL;
  if (PyUnicode_Check(item)) {
    text = Py_NewRef(item);
  } else if (PyLong_Check(item) && !PyBool_Check(item)) {
    text = PyObject_Str(item);
    if (text == NULL) return NULL;
  } else if (item == Py_None || PyFloat_Check(item)) {
    Py_RETURN_NONE;
  } else {
    PyErr_Format(PyExc_TypeError, "a number is given as a str or an int, not %.100s",
                 Py_TYPE(item)->tp_name);
    return NULL;
  }
  int status = GUISHUDI_OK;
  const char* number = Utf8Of(text, &status);
  guishudi_answer answer;
  if (number != NULL) status = guishudi_mobile(db, number, &answer);
  Py_DECREF(text);
  if (number == NULL || status != GUISHUDI_OK) {
    // A line that is no number has no answer, as in the batch; a fault of
    // the database stops the whole call.
    const int kind = GUISHUDI_STATUS_KIND(status);
    if (kind == GUISHUDI_DAMAGED || kind == GUISHUDI_IO_ERROR || kind == GUISHUDI_NO_MEMORY)
      return RaiseStatus(status);
    Py_RETURN_NONE;
  }
  *place = answer.place->id;
  *card = answer.card_type_id;
  return PyUnicode_FromString(answer.number);
}

// mobile_many_texts(sequence, place_ids, card_type_ids) -> list of numbers
static PyObject* HandleMobileManyTexts(Handle* self, PyObject* args) {
  PyObject *sequence, *place_object, *card_object;
  if (!PyArg_ParseTuple(args, "OOO", &sequence, &place_object, &card_object)) return NULL;
  guishudi_db* db = OpenDb(self);
  if (db == NULL) return NULL;
  PyObject* items = PySequence_Fast(sequence, "numbers are given as a sequence");
  if (items == NULL) return NULL;
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(items);
  Py_buffer places, cards;
  PyObject* numbers = NULL;
  if (GetOutput(place_object, &places, 4, count) != 0) goto done_items;
  if (GetOutput(card_object, &cards, 2, count) != 0) goto done_places;
  numbers = PyList_New(count);
  if (numbers == NULL) goto done_cards;
  for (Py_ssize_t i = 0; i < count; ++i) {
    PyObject* number = AskItem(db, PySequence_Fast_GET_ITEM(items, i), (uint32_t*)places.buf + i,
                               (uint16_t*)cards.buf + i);
    if (number == NULL) {
      Py_CLEAR(numbers);
      break;
    }
    PyList_SET_ITEM(numbers, i, number);
  }
done_cards:
  PyBuffer_Release(&cards);
done_places:
  PyBuffer_Release(&places);
done_items:
  Py_DECREF(items);
  return numbers;
}

// place(id) -> (place, province, city, [(province, city, postcode, area_code)])
static PyObject* HandlePlace(Handle* self, PyObject* id_object) {
  guishudi_db* db = OpenDb(self);
  if (db == NULL) return NULL;
  const unsigned long id = PyLong_AsUnsignedLong(id_object);
  if (id == (unsigned long)-1 && PyErr_Occurred()) return NULL;
  const guishudi_place_info* place = NULL;
  const int status =
      id > UINT32_MAX ? GUISHUDI_NOT_FOUND : guishudi_place(db, (uint32_t)id, &place);
  if (status != GUISHUDI_OK) return RaiseStatus(status);
  PyObject* regions = RegionList(place->regions, place->region_count);
  if (regions == NULL) return NULL;
  PyObject* name = TextOrNone(place->place);
  PyObject* province = TextOrNone(place->province);
  PyObject* city = TextOrNone(place->city);
  PyObject* tuple = NULL;
  if (name != NULL && province != NULL && city != NULL)
    tuple = PyTuple_Pack(4, name, province, city, regions);
  Py_XDECREF(name);
  Py_XDECREF(province);
  Py_XDECREF(city);
  Py_DECREF(regions);
  return tuple;
}

static PyObject* HandlePlaceCount(Handle* self, PyObject* unused) {
  (void)unused;
  guishudi_db* db = OpenDb(self);
  if (db == NULL) return NULL;
  return PyLong_FromUnsignedLong(guishudi_place_count(db));
}

static PyObject* HandleCardTypeCount(Handle* self, PyObject* unused) {
  (void)unused;
  guishudi_db* db = OpenDb(self);
  if (db == NULL) return NULL;
  return PyLong_FromUnsignedLong(guishudi_card_type_count(db));
}

// card_type(id) -> str or None
static PyObject* HandleCardType(Handle* self, PyObject* id_object) {
  guishudi_db* db = OpenDb(self);
  if (db == NULL) return NULL;
  const unsigned long id = PyLong_AsUnsignedLong(id_object);
  if (id == (unsigned long)-1 && PyErr_Occurred()) return NULL;
  return TextOrNone(id > UINT16_MAX ? NULL : guishudi_card_type(db, (uint16_t)id));
}

// search(mode, text, strict) -> [(province, city, postcode, area_code)]
static PyObject* HandleSearch(Handle* self, PyObject* args) {
  int mode, strict;
  PyObject* text;
  if (!PyArg_ParseTuple(args, "iUp", &mode, &text, &strict)) return NULL;
  guishudi_db* db = OpenDb(self);
  if (db == NULL) return NULL;
  int status = GUISHUDI_OK;
  const char* utf8 = Utf8Of(text, &status);
  if (utf8 == NULL) return RaiseStatus(status);
  guishudi_found* found = NULL;
  status = guishudi_search(db, mode, utf8, strict, &found);
  if (status != GUISHUDI_OK) return RaiseStatus(status);
  PyObject* regions = RegionList(found->regions, found->region_count);
  guishudi_found_free(found);
  return regions;
}

static PyMethodDef handle_methods[] = {
    {"close", (PyCFunction)HandleClose, METH_NOARGS, "Closes the database."},
    {"mobile", (PyCFunction)HandleMobile, METH_O, NULL},
    {"mobile_many_ints", (PyCFunction)HandleMobileManyInts, METH_VARARGS, NULL},
    {"mobile_many_texts", (PyCFunction)HandleMobileManyTexts, METH_VARARGS, NULL},
    {"place", (PyCFunction)HandlePlace, METH_O, NULL},
    {"place_count", (PyCFunction)HandlePlaceCount, METH_NOARGS, NULL},
    {"card_type", (PyCFunction)HandleCardType, METH_O, NULL},
    {"card_type_count", (PyCFunction)HandleCardTypeCount, METH_NOARGS, NULL},
    {"search", (PyCFunction)HandleSearch, METH_VARARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static PyGetSetDef handle_getset[] = {
    {"closed", (getter)HandleClosed, NULL, NULL, NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyTypeObject HandleType = {
    PyVarObject_HEAD_INIT(NULL, 0).tp_name = "guishudi._native.Handle",
    .tp_basicsize = sizeof(Handle),
    .tp_dealloc = (destructor)HandleDealloc,
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "An open address.dat (guishudi_db).",
    .tp_methods = handle_methods,
    .tp_getset = handle_getset,
};

// open(path, loose) -> Handle; path a str, bytes or os.PathLike, or None
// for the installed database.
static PyObject* Open(PyObject* module, PyObject* args) {
  (void)module;
  PyObject* path_object;
  int loose;
  if (!PyArg_ParseTuple(args, "Op", &path_object, &loose)) return NULL;
  PyObject* path_bytes = NULL;
  const char* path = guishudi_default_path();
  if (path_object != Py_None) {
    if (!PyUnicode_FSConverter(path_object, &path_bytes)) return NULL;
    path = PyBytes_AS_STRING(path_bytes);
  }
  guishudi_db* db = NULL;
  int status;
  Py_BEGIN_ALLOW_THREADS;
  status = guishudi_open_v2(path, loose ? GUISHUDI_OPEN_LOOSE : 0u, &db);
  Py_END_ALLOW_THREADS;
  Py_XDECREF(path_bytes);
  if (status != GUISHUDI_OK) return RaiseStatus(status);
  Handle* handle = PyObject_New(Handle, &HandleType);
  if (handle == NULL) {
    guishudi_close(db);
    return NULL;
  }
  handle->db = db;
  handle->calls_outside_lock = 0;
  return (PyObject*)handle;
}

static PyObject* DefaultPath(PyObject* module, PyObject* unused) {
  (void)module;
  (void)unused;
  return PyUnicode_DecodeFSDefault(guishudi_default_path());
}

static PyObject* Strerror(PyObject* module, PyObject* status) {
  (void)module;
  const int code = PyLong_AsLong(status);
  if (code == -1 && PyErr_Occurred()) return NULL;
  return PyUnicode_FromString(guishudi_strerror(code));
}

static PyMethodDef module_methods[] = {
    {"open", Open, METH_VARARGS, NULL},
    {"default_path", DefaultPath, METH_NOARGS, NULL},
    {"strerror", Strerror, METH_O, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef native_module = {
    PyModuleDef_HEAD_INIT,
    .m_name = "guishudi._native",
    .m_doc = "The C library libguishudi's calls; use the guishudi package.",
    .m_size = -1,
    .m_methods = module_methods,
};

PyMODINIT_FUNC PyInit__native(void) {
  if (PyType_Ready(&HandleType) < 0) return NULL;
  PyObject* errors = PyImport_ImportModule("guishudi._errors");
  if (errors == NULL) return NULL;
  error_for = PyObject_GetAttrString(errors, "error_for");
  Py_DECREF(errors);
  if (error_for == NULL) return NULL;
  PyObject* module = PyModule_Create(&native_module);
  if (module == NULL) return NULL;
  if (PyModule_AddIntConstant(module, "SEARCH_PLACE_NAME", GUISHUDI_SEARCH_PLACE_NAME) < 0 ||
      PyModule_AddIntConstant(module, "SEARCH_POSTCODE", GUISHUDI_SEARCH_POSTCODE) < 0 ||
      PyModule_AddIntConstant(module, "SEARCH_AREA_CODE", GUISHUDI_SEARCH_AREA_CODE) < 0 ||
      PyModule_AddStringConstant(module, "LIBRARY_VERSION", guishudi_version_string()) < 0) {
    Py_DECREF(module);
    return NULL;
  }
  return module;
}
