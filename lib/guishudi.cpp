// The C entry points: each checks what the header says it refuses, then
// hands over to the handle. No exception crosses this edge.
#include "guishudi/guishudi.h"

#include <cstring>
#include <new>

#include "handle.h"

#ifndef GUISHUDI_DEFAULT_PATH
#error "the build names the installed database's folder"
#endif

unsigned guishudi_version_number(void) { return GUISHUDI_VERSION_NUMBER; }

const char* guishudi_version_string(void) { return GUISHUDI_VERSION_STRING; }

const char* guishudi_default_path(void) { return GUISHUDI_DEFAULT_PATH; }

int guishudi_open(const char* path, guishudi_db** db) { return guishudi_open_v2(path, 0, db); }

int guishudi_open_v2(const char* path, unsigned flags, guishudi_db** db) {
  if (db != nullptr) *db = nullptr;
  if (path == nullptr || db == nullptr) return GUISHUDI_MISUSE;
  return guishudi_db::Open(path, flags, db);
}

void guishudi_close(guishudi_db* db) { delete db; }

int guishudi_mobile(guishudi_db* db, const char* number, guishudi_answer* answer) {
  if (answer != nullptr) std::memset(answer, 0, sizeof *answer);
  if (db == nullptr || number == nullptr || answer == nullptr) return GUISHUDI_MISUSE;
  try {
    const int status = db->Mobile(number, *answer);
    if (status != GUISHUDI_OK) std::memset(answer, 0, sizeof *answer);
    return status;
  } catch (const std::bad_alloc&) {
    std::memset(answer, 0, sizeof *answer);
    return GUISHUDI_NO_MEMORY;
  }
}

int guishudi_mobile_many(guishudi_db* db, const int64_t* numbers, size_t count, uint32_t* place_ids,
                         uint16_t* card_type_ids) {
  if (db == nullptr || (count != 0 && (numbers == nullptr || place_ids == nullptr))) {
    return GUISHUDI_MISUSE;
  }
  if (card_type_ids == nullptr) {
    for (size_t i = 0; i < count; ++i) place_ids[i] = db->MobileEntry(numbers[i]).place_id;
    return GUISHUDI_OK;
  }
  for (size_t i = 0; i < count; ++i) {
    const guishudi::lib::PrefixEntry entry = db->MobileEntry(numbers[i]);
    place_ids[i] = entry.place_id;
    card_type_ids[i] = entry.card_type_id;
  }
  return GUISHUDI_OK;
}

uint32_t guishudi_place_count(guishudi_db* db) {
  return db == nullptr ? 0 : db->tables().place_count();
}

int guishudi_place(guishudi_db* db, uint32_t id, const guishudi_place_info** place) {
  if (place != nullptr) *place = nullptr;
  if (db == nullptr || place == nullptr) return GUISHUDI_MISUSE;
  if (id == 0 || id > db->tables().place_count()) return GUISHUDI_NOT_FOUND;
  *place = &db->tables().place(id);
  return GUISHUDI_OK;
}

uint16_t guishudi_card_type_count(guishudi_db* db) {
  return db == nullptr ? 0 : db->tables().card_type_count();
}

const char* guishudi_card_type(guishudi_db* db, uint16_t id) {
  return db == nullptr ? nullptr : db->tables().card_type(id);
}

int guishudi_search(guishudi_db* db, int mode, const char* text, int strict,
                    guishudi_found** found) {
  if (found != nullptr) *found = nullptr;
  if (db == nullptr || text == nullptr || found == nullptr) return GUISHUDI_MISUSE;
  if (mode != GUISHUDI_SEARCH_PLACE_NAME && mode != GUISHUDI_SEARCH_POSTCODE &&
      mode != GUISHUDI_SEARCH_AREA_CODE) {
    return GUISHUDI_MISUSE;
  }
  try {
    return db->Search(mode, text, strict != 0, *found);
  } catch (const std::bad_alloc&) {
    return GUISHUDI_NO_MEMORY;
  }
}
