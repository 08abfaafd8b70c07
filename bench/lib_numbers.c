/* A process that answers with the C library: the first number of standard
 * input alone (--first), as a program that opens the database to answer one
 * number does, or every number of it through the vector call, as a data
 * tool would; prints how many had an answer. What scripts/bench times and
 * measures as a whole process.
 *
 *   lib_numbers [--first] FOLDER < numbers
 */
#include <guishudi/guishudi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  const int first = argc == 3 && strcmp(argv[1], "--first") == 0;
  if (argc != 2 + first) {
    fprintf(stderr, "usage: %s [--first] FOLDER < numbers\n", argv[0]);
    return 2;
  }
  guishudi_db* db = NULL;
  int status = guishudi_open(argv[1 + first], &db);
  if (status != GUISHUDI_OK) {
    fprintf(stderr, "%s\n", guishudi_strerror(status));
    return 1;
  }
  size_t count = 0, room = 1 << 20;
  int64_t* numbers = malloc(room * sizeof *numbers);
  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
    if (first) {
      line[strcspn(line, "\r\n")] = '\0';
      guishudi_answer answer;
      status = guishudi_mobile(db, line, &answer);
      printf("%s\n", status == GUISHUDI_OK ? answer.number : guishudi_strerror(status));
      break;
    }
    if (count == room) numbers = realloc(numbers, (room *= 2) * sizeof *numbers);
    numbers[count++] = strtoll(line, NULL, 10);
  }
  if (!first) {
    uint32_t* places = malloc((count + 1) * sizeof *places);
    uint16_t* card_types = malloc((count + 1) * sizeof *card_types);
    guishudi_mobile_many(db, numbers, count, places, card_types);
    size_t answered = 0;
    for (size_t i = 0; i < count; ++i) answered += places[i] != 0;
    printf("%zu of %zu answered\n", answered, count);
    free(places);
    free(card_types);
  }
  free(numbers);
  guishudi_close(db);
  return 0;
}
