// mod_guishudi: libguishudi's mobile lookup as SQL functions, a loadable
// extension of SQLite (".load mod_guishudi" in the sqlite3 shell).
//
//   guishudi_place(number)       the place: 福建省福州市
//   guishudi_province(number)    its province's short name: 福建
//   guishudi_city(number)        its city: 福州市
//   guishudi_card_type(number)   中国移动
//   guishudi_postcodes(number)   each distinct postcode of its regions: 350000
//   guishudi_area_codes(number)  the same for area codes, joined by ';': 0591
//   guishudi_use(path)           the database these read from then on
//
// A number is an integer (13959112345) or a text as people write it
// (+86 139-5911-2345). Where the command line's CSV has an empty field
// these give NULL: an unknown place, card type, province or city, a place
// without regions, a value that is no number, a block the database lacks.
// Only the database failing (missing, damaged, a refused read) is an error,
// which stops the statement with the library's reason.
//
// Each connection has its own handle, opened at its first lookup (the
// installed database, unless guishudi_use chose another), so that loading
// the extension never fails for want of a database; the handle is closed
// with the connection. SQLite runs one statement of a connection at a time,
// so the state needs no lock; the library's handle itself takes lookups
// from any thread.
#include <guishudi/guishudi.h>
#include <sqlite3ext.h>
#include <stdint.h>
#include <string.h>
SQLITE_EXTENSION_INIT1

typedef struct {
  guishudi_db* db;
  // Per place id, its postcodes and area codes joined, made when first
  // asked: an array of 2 * (place count + 1) texts, NULL until made.
  char** joined;
  uint32_t place_count;
  int users;  // the functions registered with this state
} Connection;

static void CloseDatabase(Connection* connection) {
  if (connection->joined != NULL) {
    for (size_t i = 0; i < 2 * ((size_t)connection->place_count + 1); ++i)
      sqlite3_free(connection->joined[i]);
    sqlite3_free(connection->joined);
  }
  guishudi_close(connection->db);
  connection->db = NULL;
  connection->joined = NULL;
  connection->place_count = 0;
}

static void ReleaseConnection(void* state) {
  Connection* connection = state;
  if (--connection->users > 0) return;
  CloseDatabase(connection);
  sqlite3_free(connection);
}

static void ResultStatus(sqlite3_context* context, int status) {
  if (GUISHUDI_STATUS_KIND(status) == GUISHUDI_NO_MEMORY)
    sqlite3_result_error_nomem(context);
  else
    sqlite3_result_error(context, guishudi_strerror(status), -1);
}

static int OpenPath(Connection* connection, const char* path) {
  guishudi_db* db = NULL;
  const int status = guishudi_open(path, &db);
  if (status != GUISHUDI_OK) return status;
  CloseDatabase(connection);
  connection->db = db;
  connection->place_count = guishudi_place_count(db);
  return GUISHUDI_OK;
}

// The place and card type of a number's value, or 0 for no answer. Returns
// a status only when the database fails.
static int Ask(Connection* connection, sqlite3_value* value, uint32_t* place_id,
               uint16_t* card_type_id) {
  *place_id = 0;
  *card_type_id = 0;
  if (connection->db == NULL) {
    const int status = OpenPath(connection, guishudi_default_path());
    if (status != GUISHUDI_OK) return status;
  }
  int status = GUISHUDI_OK;
  // The value's own type, with no conversion: a text is read as people
  // write numbers, as the batch reads a line, even one of digits alone.
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
      const int64_t number = sqlite3_value_int64(value);
      status = guishudi_mobile_many(connection->db, &number, 1, place_id, card_type_id);
      break;
    }
    case SQLITE_TEXT: {
      // A text the library would read cut short at a NUL has no answer.
      const char* text = (const char*)sqlite3_value_text(value);
      if (text == NULL || strlen(text) != (size_t)sqlite3_value_bytes(value)) return GUISHUDI_OK;
      guishudi_answer answer;
      status = guishudi_mobile(connection->db, text, &answer);
      if (status == GUISHUDI_OK) {
        *place_id = answer.place->id;
        *card_type_id = answer.card_type_id;
      }
      break;
    }
    default:  // NULL, a real, a blob: no number
      return GUISHUDI_OK;
  }
  const int kind = GUISHUDI_STATUS_KIND(status);
  if (kind == GUISHUDI_DAMAGED || kind == GUISHUDI_IO_ERROR || kind == GUISHUDI_NO_MEMORY)
    return status;
  return GUISHUDI_OK;
}

enum Field { kPlace, kProvince, kCity, kCardType, kPostcodes, kAreaCodes };

static const char* FieldOf(const guishudi_region* region, enum Field field) {
  return field == kPostcodes ? region->postcode : region->area_code;
}

// Each distinct value of one field of the regions, in their order, joined
// by ';' as the command line's CSV has them; NULL for no regions or no
// memory (*failed tells which). A place may list 100000 regions, so the
// values seen are kept in a hash set (open addressing, at most half full)
// of region indexes, not searched for in the text made so far.
static char* Joined(const guishudi_place_info* place, enum Field field, int* failed) {
  *failed = 0;
  const size_t count = place->region_count;
  if (count == 0) return NULL;
  size_t room = 1;
  for (size_t i = 0; i < count; ++i) room += strlen(FieldOf(&place->regions[i], field)) + 1;
  size_t slots = 2;
  while (slots < 2 * count) slots *= 2;
  size_t* seen = sqlite3_malloc64(slots * sizeof(size_t));
  char* out = sqlite3_malloc64(room);
  if (seen == NULL || out == NULL) {
    sqlite3_free(seen);
    sqlite3_free(out);
    *failed = 1;
    return NULL;
  }
  for (size_t s = 0; s < slots; ++s) seen[s] = SIZE_MAX;
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    const char* value = FieldOf(&place->regions[i], field);
    uint64_t hash = 1469598103934665603u;  // FNV-1a
    for (const char* c = value; *c != '\0'; ++c) hash = (hash ^ (unsigned char)*c) * 1099511628211u;
    size_t slot = (size_t)hash & (slots - 1);
    int known = 0;
    while (seen[slot] != SIZE_MAX && !known) {
      known = strcmp(FieldOf(&place->regions[seen[slot]], field), value) == 0;
      slot = (slot + 1) & (slots - 1);
    }
    if (known) continue;
    seen[slot] = i;  // the empty slot the probe stopped at
    const size_t size = strlen(value);
    if (used > 0) out[used++] = ';';
    memcpy(out + used, value, size);
    used += size;
  }
  out[used] = '\0';
  sqlite3_free(seen);
  return out;
}

static const char* JoinedOf(Connection* connection, uint32_t place_id,
                            const guishudi_place_info* place, enum Field field, int* failed) {
  *failed = 0;
  if (connection->joined == NULL) {
    const size_t count = 2 * ((size_t)connection->place_count + 1);
    connection->joined = sqlite3_malloc64(count * sizeof(char*));
    if (connection->joined == NULL) {
      *failed = 1;
      return NULL;
    }
    memset(connection->joined, 0, count * sizeof(char*));
  }
  char** slot = &connection->joined[2 * (size_t)place_id + (field == kAreaCodes)];
  // A place without regions is made again at each ask; it costs no more
  // than the look at its count.
  if (*slot == NULL) *slot = Joined(place, field, failed);
  return *slot;
}

static void Lookup(sqlite3_context* context, int argc, sqlite3_value** argv, enum Field field) {
  (void)argc;
  Connection* connection = sqlite3_user_data(context);
  uint32_t place_id;
  uint16_t card_type_id;
  const int status = Ask(connection, argv[0], &place_id, &card_type_id);
  if (status != GUISHUDI_OK) {
    ResultStatus(context, status);
    return;
  }
  if (field == kCardType) {
    const char* card_type = guishudi_card_type(connection->db, card_type_id);
    if (card_type != NULL) sqlite3_result_text(context, card_type, -1, SQLITE_TRANSIENT);
    return;  // NULL otherwise
  }
  const guishudi_place_info* place = NULL;
  if (place_id == 0 || guishudi_place(connection->db, place_id, &place) != GUISHUDI_OK) return;
  const char* text = NULL;
  int failed = 0;
  switch (field) {
    case kPlace:
      text = place->place;
      break;
    case kProvince:
      text = place->province;
      break;
    case kCity:
      text = place->city;
      break;
    default:
      text = JoinedOf(connection, place_id, place, field, &failed);
      break;
  }
  if (failed) {
    sqlite3_result_error_nomem(context);
    return;
  }
  // Copied: guishudi_use may close the handle, whose memory these point
  // into, in the middle of a statement.
  if (text != NULL) sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
}

static void Place(sqlite3_context* c, int n, sqlite3_value** v) { Lookup(c, n, v, kPlace); }
static void Province(sqlite3_context* c, int n, sqlite3_value** v) { Lookup(c, n, v, kProvince); }
static void City(sqlite3_context* c, int n, sqlite3_value** v) { Lookup(c, n, v, kCity); }
static void CardType(sqlite3_context* c, int n, sqlite3_value** v) { Lookup(c, n, v, kCardType); }
static void Postcodes(sqlite3_context* c, int n, sqlite3_value** v) { Lookup(c, n, v, kPostcodes); }
static void AreaCodes(sqlite3_context* c, int n, sqlite3_value** v) { Lookup(c, n, v, kAreaCodes); }

// guishudi_use(path): opens path (an address.dat or its folder) for this
// connection's lookups and gives path back; the database used until then
// stays when it cannot be opened, and the error says why.
static void Use(sqlite3_context* context, int argc, sqlite3_value** argv) {
  (void)argc;
  Connection* connection = sqlite3_user_data(context);
  const char* path = (const char*)sqlite3_value_text(argv[0]);
  if (path == NULL) {
    sqlite3_result_error(context, "guishudi_use needs the path of an address.dat or its folder",
                         -1);
    return;
  }
  const int status = OpenPath(connection, path);
  if (status != GUISHUDI_OK) {
    ResultStatus(context, status);
    return;
  }
  sqlite3_result_text(context, path, -1, SQLITE_TRANSIENT);
}

#ifdef _WIN32
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
    int sqlite3_modguishudi_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  Connection* connection = sqlite3_malloc(sizeof(Connection));
  if (connection == NULL) return SQLITE_NOMEM;
  memset(connection, 0, sizeof(*connection));
  static const struct {
    const char* name;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
  } lookups[] = {
      {"guishudi_place", Place},         {"guishudi_province", Province},
      {"guishudi_city", City},           {"guishudi_card_type", CardType},
      {"guishudi_postcodes", Postcodes}, {"guishudi_area_codes", AreaCodes},
  };
  // The lookups only read: fit for views and triggers. They are not
  // SQLITE_DETERMINISTIC, since guishudi_use may change their answers
  // between statements. guishudi_use opens files: called directly only.
  int rc = SQLITE_OK;
  for (size_t i = 0; i < sizeof lookups / sizeof lookups[0] && rc == SQLITE_OK; ++i) {
    ++connection->users;
    rc = sqlite3_create_function_v2(db, lookups[i].name, 1, SQLITE_UTF8 | SQLITE_INNOCUOUS,
                                    connection, lookups[i].function, NULL, NULL, ReleaseConnection);
  }
  if (rc == SQLITE_OK) {
    ++connection->users;
    rc = sqlite3_create_function_v2(db, "guishudi_use", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                    connection, Use, NULL, NULL, ReleaseConnection);
  }
  if (rc != SQLITE_OK) {
    // create_function_v2 calls the destructor itself when it fails.
    *error = sqlite3_mprintf("guishudi: %s", sqlite3_errmsg(db));
  }
  return rc;
}
