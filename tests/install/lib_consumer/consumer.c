/* The README's first C program: looks up one number in the database of
 * the folder given. */
#include <guishudi/guishudi.h>
#include <stdio.h>

int main(int argc, char** argv) {
  guishudi_db* db;
  int status = guishudi_open(argc > 1 ? argv[1] : guishudi_default_path(), &db);
  if (status != GUISHUDI_OK) {
    fprintf(stderr, "%s\n", guishudi_strerror(status));
    return 1;
  }
  guishudi_answer answer;
  status = guishudi_mobile(db, argc > 2 ? argv[2] : "13800138000", &answer);
  if (status != GUISHUDI_OK) {
    fprintf(stderr, "%s\n", guishudi_strerror(status));
    guishudi_close(db);
    return 1;
  }
  printf("%s %s %s\n", answer.number, answer.place->place ? answer.place->place : "未知",
         answer.card_type ? answer.card_type : "未知");
  for (size_t i = 0; i < answer.place->region_count; ++i) {
    const guishudi_region* region = &answer.place->regions[i];
    printf("%s%s %s %s\n", region->province, region->city, region->postcode, region->area_code);
  }
  guishudi_close(db);
  return 0;
}
