/* The library used from C, as a C program would: every entry point over the
 * sample database (data/sample, converted by the test's fixture), whose
 * first prefixes are 1300000 山东省济南市 and 1300001 江苏省常州市, both
 * 中国联通, and whose 1300003 is of unknown place.
 *
 *   c_api_test <folder of the sample address.dat>
 */
#include <guishudi/guishudi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

static int same(const char* a, const char* b) {
  return a != NULL && b != NULL && strcmp(a, b) == 0;
}

/* Every way a number may be written gives the same answer. */
static void check_number_forms(guishudi_db* db) {
  static const char* const forms[] = {
      "13000001234",       "+86 130-0000-1234",      "0086 13000001234", "8613000001234",
      " (130) 0000 1234 ", "１３０００００１２３４", "1300000",
  };
  for (size_t i = 0; i < sizeof forms / sizeof forms[0]; ++i) {
    guishudi_answer answer;
    const int status = guishudi_mobile(db, forms[i], &answer);
    if (status != GUISHUDI_OK) {
      fprintf(stderr, "%s: %s\n", forms[i], guishudi_strerror(status));
      ++failures;
      continue;
    }
    CHECK(answer.prefix == 1300000);
    CHECK(strncmp(answer.number, "1300000", 7) == 0);
    CHECK(same(answer.place->place, "山东省济南市"));
    CHECK(same(answer.place->province, "山东"));
    CHECK(same(answer.place->city, "济南市"));
    CHECK(same(answer.card_type, "中国联通"));
    CHECK(answer.place->region_count == 1);
    if (answer.place->region_count == 1) {
      const guishudi_region* region = &answer.place->regions[0];
      CHECK(same(region->province, "山东") && same(region->city, "济南"));
      CHECK(same(region->postcode, "250000") && same(region->area_code, "0531"));
    }
  }
  guishudi_answer answer;
  CHECK(guishudi_mobile(db, "13000001234", &answer) == GUISHUDI_OK);
  CHECK(same(answer.number, "13000001234"));
}

/* What is no number, and what the database does not answer. */
static void check_refusals(guishudi_db* db) {
  static const struct {
    const char* text;
    int status;
  } cases[] = {
      {"", GUISHUDI_NOT_A_NUMBER},
      {"130000", GUISHUDI_NOT_A_NUMBER},
      {"abc", GUISHUDI_NOT_A_NUMBER},
      {"1300000123456", GUISHUDI_NOT_A_NUMBER},
      {"-13000001234", GUISHUDI_NOT_A_NUMBER},
      {"+1 13000001234", GUISHUDI_NOT_A_NUMBER},
      {"12000000000", GUISHUDI_NOT_FOUND},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    guishudi_answer answer;
    memset(&answer, 0x5a, sizeof answer);
    const int status = guishudi_mobile(db, cases[i].text, &answer);
    if (status != cases[i].status) {
      fprintf(stderr, "\"%s\": status %d, not %d\n", cases[i].text, status, cases[i].status);
      ++failures;
    }
    CHECK(answer.place == NULL && answer.card_type == NULL && answer.number[0] == '\0');
  }
  /* A prefix of unknown place is an answer all the same, as the window's. */
  guishudi_answer unknown;
  CHECK(guishudi_mobile(db, "13000031234", &unknown) == GUISHUDI_OK);
  CHECK(unknown.place != NULL && unknown.place->place == NULL);
  CHECK(same(unknown.card_type, "中国联通"));
}

/* The vector call agrees with the single one, number by number. */
static void check_many(guishudi_db* db) {
  const int64_t numbers[] = {13000001234, 8613000011234, 1300002, 13000031234, 12000000000, 0,
                             -5,          99999999999999};
  enum { kCount = sizeof numbers / sizeof numbers[0] };
  uint32_t places[kCount];
  uint16_t cards[kCount];
  CHECK(guishudi_mobile_many(db, numbers, kCount, places, cards) == GUISHUDI_OK);
  for (size_t i = 0; i < kCount; ++i) {
    char text[32];
    snprintf(text, sizeof text, "%lld", (long long)numbers[i]);
    guishudi_answer answer;
    if (guishudi_mobile(db, text, &answer) == GUISHUDI_OK) {
      CHECK(places[i] == answer.place->id);
      CHECK(cards[i] == answer.card_type_id);
      CHECK(same(guishudi_card_type(db, cards[i]), answer.card_type) || cards[i] == 0);
      const guishudi_place_info* place = NULL;
      CHECK(guishudi_place(db, places[i], &place) == GUISHUDI_OK && place == answer.place);
    } else {
      CHECK(places[i] == 0 && cards[i] == 0);
    }
  }
  /* Without card types, and with nothing to do. */
  uint32_t only_places[kCount];
  CHECK(guishudi_mobile_many(db, numbers, kCount, only_places, NULL) == GUISHUDI_OK);
  CHECK(memcmp(only_places, places, sizeof places) == 0);
  CHECK(guishudi_mobile_many(db, NULL, 0, NULL, NULL) == GUISHUDI_OK);

  const guishudi_place_info* place = NULL;
  CHECK(guishudi_place(db, 0, &place) == GUISHUDI_NOT_FOUND && place == NULL);
  CHECK(guishudi_place(db, guishudi_place_count(db) + 1, &place) == GUISHUDI_NOT_FOUND);
  CHECK(guishudi_card_type(db, 0) == NULL);
  CHECK(guishudi_card_type(db, (uint16_t)(guishudi_card_type_count(db) + 1)) == NULL);
}

static void check_search(guishudi_db* db) {
  static const struct {
    int mode;
    const char* text;
    int strict;
    size_t count;
    const char* first_city;
  } cases[] = {
      {GUISHUDI_SEARCH_AREA_CODE, "0591", 1, 1, "福州"},
      {GUISHUDI_SEARCH_AREA_CODE, "024", 1, 2, "沈阳"},
      {GUISHUDI_SEARCH_POSTCODE, "010000", 1, 1, "呼和浩特"},
      {GUISHUDI_SEARCH_PLACE_NAME, "福建 福州", 1, 1, "福州"},
      {GUISHUDI_SEARCH_PLACE_NAME, "福建 ", 0, 4, "福州"},
      {GUISHUDI_SEARCH_PLACE_NAME, "火星", 1, 0, NULL},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    guishudi_found* found = NULL;
    const int status = guishudi_search(db, cases[i].mode, cases[i].text, cases[i].strict, &found);
    CHECK(status == GUISHUDI_OK);
    if (status != GUISHUDI_OK) continue;
    if (found->region_count != cases[i].count) {
      fprintf(stderr, "search \"%s\": %zu regions, not %zu\n", cases[i].text, found->region_count,
              cases[i].count);
      ++failures;
    } else if (cases[i].first_city != NULL) {
      CHECK(same(found->regions[0].city, cases[i].first_city));
    }
    guishudi_found_free(found);
  }
  guishudi_found* found = (guishudi_found*)1;
  CHECK(guishudi_search(db, GUISHUDI_SEARCH_POSTCODE, "", 1, &found) == GUISHUDI_NOT_A_NUMBER);
  CHECK(found == NULL);
  CHECK(guishudi_search(db, 0, "0591", 1, &found) == GUISHUDI_MISUSE);
  CHECK(guishudi_search(db, GUISHUDI_SEARCH_PLACE_NAME, "\xff\xfe", 1, &found) ==
        GUISHUDI_BAD_TEXT);
  guishudi_found_free(NULL);
}

/* What the header says of NULLs, versions and reasons. */
static void check_edges(const char* folder) {
  CHECK(guishudi_version_number() == GUISHUDI_VERSION_NUMBER);
  CHECK(same(guishudi_version_string(), GUISHUDI_VERSION_STRING));
  CHECK(guishudi_default_path() != NULL);
  for (int status = -2; status < 300; ++status) CHECK(guishudi_strerror(status) != NULL);
  CHECK(strstr(guishudi_strerror(GUISHUDI_IO_ERROR | (13 << 8)), "address.dat") != NULL);

  guishudi_db* db = (guishudi_db*)1;
  CHECK(guishudi_open(NULL, &db) == GUISHUDI_MISUSE && db == NULL);
  CHECK(guishudi_open(folder, NULL) == GUISHUDI_MISUSE);
  CHECK(guishudi_open("/nonexistent/guishudi", &db) == GUISHUDI_MISSING && db == NULL);
  guishudi_close(NULL);
  guishudi_answer answer;
  CHECK(guishudi_mobile(NULL, "13000001234", &answer) == GUISHUDI_MISUSE);
  CHECK(guishudi_mobile_many(NULL, NULL, 0, NULL, NULL) == GUISHUDI_MISUSE);
  CHECK(guishudi_place_count(NULL) == 0 && guishudi_card_type_count(NULL) == 0);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  check_edges(argv[1]);
  guishudi_db* db = NULL;
  const int status = guishudi_open(argv[1], &db);
  if (status != GUISHUDI_OK) {
    fprintf(stderr, "%s: %s\n", argv[1], guishudi_strerror(status));
    return 1;
  }
  check_number_forms(db);
  check_refusals(db);
  check_many(db);
  check_search(db);
  guishudi_answer answer;
  CHECK(guishudi_mobile(db, "13000001234", NULL) == GUISHUDI_MISUSE);
  CHECK(guishudi_mobile(db, NULL, &answer) == GUISHUDI_MISUSE);
  guishudi_close(db);
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
