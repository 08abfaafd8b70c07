/* Answers each line of standard input with the library, one JSON object a
 * line with the keys of the command line's batch ("input", "number",
 * "prefix", "place", "province", "city", "card_type", "regions"), or
 * {"input": ..., "status": n} where the library refuses the line. Lines of
 * digits alone are asked once more through the vector call at the end, and
 * any disagreement is told on standard error (exit 1).
 *
 *   lib_answers FOLDER < numbers
 */
#include <guishudi/guishudi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void put_string(const char* text) {
  if (text == NULL) {
    fputs("null", stdout);
    return;
  }
  putchar('"');
  for (const unsigned char* c = (const unsigned char*)text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') {
      printf("\\%c", *c);
    } else if (*c < 0x20) {
      printf("\\u%04x", *c);
    } else {
      putchar(*c);
    }
  }
  putchar('"');
}

static void put_regions(const guishudi_place_info* place) {
  fputs("[", stdout);
  for (size_t i = 0; i < place->region_count; ++i) {
    const guishudi_region* region = &place->regions[i];
    fputs(i == 0 ? "{\"province\": " : ", {\"province\": ", stdout);
    put_string(region->province);
    fputs(", \"city\": ", stdout);
    put_string(region->city);
    fputs(", \"postcode\": ", stdout);
    put_string(region->postcode);
    fputs(", \"area_code\": ", stdout);
    put_string(region->area_code);
    fputs("}", stdout);
  }
  fputs("]", stdout);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER < numbers\n", argv[0]);
    return 2;
  }
  guishudi_db* db = NULL;
  int status = guishudi_open(argv[1], &db);
  if (status != GUISHUDI_OK) {
    fprintf(stderr, "%s: %s\n", argv[1], guishudi_strerror(status));
    return 1;
  }
  size_t count = 0, room = 1024;
  int64_t* numbers = malloc(room * sizeof *numbers);
  uint32_t* expected = malloc(room * sizeof *expected);
  char line[4096];
  while (fgets(line, sizeof line, stdin) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    guishudi_answer answer;
    status = guishudi_mobile(db, line, &answer);
    fputs("{\"input\": ", stdout);
    put_string(line);
    if (status != GUISHUDI_OK) {
      printf(", \"status\": %d}\n", status);
    } else {
      fputs(", \"number\": ", stdout);
      put_string(answer.number);
      printf(", \"prefix\": \"%ld\", \"place\": ", (long)answer.prefix);
      put_string(answer.place->place);
      fputs(", \"province\": ", stdout);
      put_string(answer.place->province);
      fputs(", \"city\": ", stdout);
      put_string(answer.place->city);
      fputs(", \"card_type\": ", stdout);
      put_string(answer.card_type);
      fputs(", \"regions\": ", stdout);
      put_regions(answer.place);
      fputs("}\n", stdout);
    }
    const size_t length = strlen(line);
    if (length >= 7 && length <= 11 && strspn(line, "0123456789") == length && line[0] != '0') {
      if (count == room) {
        room *= 2;
        numbers = realloc(numbers, room * sizeof *numbers);
        expected = realloc(expected, room * sizeof *expected);
      }
      numbers[count] = strtoll(line, NULL, 10);
      expected[count++] = status == GUISHUDI_OK ? answer.place->id : 0;
    }
  }
  uint32_t* places = malloc((count + 1) * sizeof *places);
  int wrong = guishudi_mobile_many(db, numbers, count, places, NULL) != GUISHUDI_OK;
  for (size_t i = 0; i < count; ++i) {
    if (places[i] != expected[i]) {
      fprintf(stderr, "%lld: the vector call gives place %u, the single one %u\n",
              (long long)numbers[i], places[i], expected[i]);
      wrong = 1;
    }
  }
  free(places);
  free(numbers);
  free(expected);
  guishudi_close(db);
  return wrong;
}
