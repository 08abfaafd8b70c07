/* libguishudi: the mobile-number, place-name, postcode and area-code lookups
 * of guishudi, as a C library over a read-only "address.dat".
 *
 * A short example (every text in and out is UTF-8):
 *
 *   guishudi_db *db;
 *   int rc = guishudi_open(guishudi_default_path(), &db);
 *   if (rc != GUISHUDI_OK) {
 *     fprintf(stderr, "%s\n", guishudi_strerror(rc));
 *     return 1;
 *   }
 *   guishudi_answer answer;
 *   if (guishudi_mobile(db, "+86 138-0013-8000", &answer) == GUISHUDI_OK) {
 *     printf("%s %s\n", answer.place->place ? answer.place->place : "?",
 *            answer.card_type ? answer.card_type : "?");
 *     for (size_t i = 0; i < answer.place->region_count; ++i)
 *       printf("%s %s\n", answer.place->regions[i].postcode,
 *              answer.place->regions[i].area_code);
 *   }
 *   guishudi_close(db);
 *
 * Threads: one handle may be used from any number of threads at once, with
 * no lock held by the caller, for every function below but guishudi_close.
 * The mobile lookups never wait for one another; the searches take turns
 * on a lock of the handle.
 *
 * Memory: nothing this library hands out is the caller's to free, except
 * a search's result, which guishudi_found_free gives back. Every other
 * pointer (a place, a region, a card type, a text) points into memory the
 * handle owns and stays valid, unchanged, until guishudi_close.
 *
 * Status codes: every function that can fail returns one. Its low byte is
 * the kind (GUISHUDI_STATUS_KIND); a GUISHUDI_IO_ERROR carries, above it,
 * the system's error number (errno) of the read the system refused
 * (GUISHUDI_STATUS_ERRNO), so that guishudi_strerror tells the system's
 * reason with it and the code alone carries it from any thread.
 */
#ifndef GUISHUDI_GUISHUDI_H
#define GUISHUDI_GUISHUDI_H

#include <stddef.h>
#include <stdint.h>

/* Every name this library exports carries GUISHUDI_API; nothing else is
 * exported. A program that links the static library on Windows defines
 * GUISHUDI_STATIC (the CMake package and guishudi.pc do it). */
#if defined(_WIN32) && !defined(GUISHUDI_STATIC)
#if defined(GUISHUDI_BUILDING)
#define GUISHUDI_API __declspec(dllexport)
#else
#define GUISHUDI_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define GUISHUDI_API __attribute__((visibility("default")))
#else
#define GUISHUDI_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this header; guishudi_version_number() gives that of the
 * library loaded, which may be later. */
#define GUISHUDI_VERSION_MAJOR 1
#define GUISHUDI_VERSION_MINOR 0
#define GUISHUDI_VERSION_PATCH 0
#define GUISHUDI_VERSION_NUMBER \
  (GUISHUDI_VERSION_MAJOR * 10000 + GUISHUDI_VERSION_MINOR * 100 + GUISHUDI_VERSION_PATCH)
#define GUISHUDI_VERSION_STRING "1.0.0"

GUISHUDI_API unsigned guishudi_version_number(void);
GUISHUDI_API const char* guishudi_version_string(void);

/* Status codes. */
#define GUISHUDI_OK 0
#define GUISHUDI_MISSING 1      /* no address.dat where the path says */
#define GUISHUDI_IN_USE 2       /* a conversion or an import holds it */
#define GUISHUDI_DAMAGED 3      /* its bytes contradict themselves */
#define GUISHUDI_IO_ERROR 4     /* the system refused a read; errno above */
#define GUISHUDI_NO_MEMORY 5    /* memory was refused */
#define GUISHUDI_MISUSE 6       /* a NULL where none is taken, an unknown mode */
#define GUISHUDI_NOT_A_NUMBER 7 /* the text is no mobile number nor prefix */
#define GUISHUDI_NOT_FOUND 8    /* a number of a block the database lacks */
#define GUISHUDI_BAD_TEXT 9     /* a text that is not UTF-8, or has no GBK form */

#define GUISHUDI_STATUS_KIND(status) ((status)&0xff)
#define GUISHUDI_STATUS_ERRNO(status) ((status) >> 8)

/* The reason for a status, in UTF-8, in Chinese: the query's own notice
 * where it says what a caller can act on, the library's words where the
 * window's notice would point at its button or at "the program's
 * directory"; for a GUISHUDI_IO_ERROR with the system's reason for its
 * errno. Never NULL; valid for the life of the process; any status, known
 * or not, may be given. */
GUISHUDI_API const char* guishudi_strerror(int status);

/* An open database. */
typedef struct guishudi_db guishudi_db;

/* Where the install put the default database (the folder holding
 * address.dat); a path to hand to guishudi_open. */
GUISHUDI_API const char* guishudi_default_path(void);

/* Opens path, an address.dat or the folder holding it, read-only, with a
 * lock shared with every other reader (the command line, the window,
 * other handles): a conversion or an import is refused while the handle is
 * open, and opening is refused (GUISHUDI_IN_USE) while one runs. The
 * places of every prefix are read at opening, so that a lookup afterwards
 * reads nothing. On success *db is the handle; otherwise *db is NULL.
 * GUISHUDI_MISUSE for a NULL path or db. */
GUISHUDI_API int guishudi_open(const char* path, guishudi_db** db);

/* The same with flags: GUISHUDI_OPEN_LOOSE matches the regions of a
 * number's place loosely (the command line's --loose); strict otherwise. */
#define GUISHUDI_OPEN_LOOSE 1u
GUISHUDI_API int guishudi_open_v2(const char* path, unsigned flags, guishudi_db** db);

/* Closes the handle and gives back everything it owns; every pointer it
 * handed out is invalid afterwards. NULL is taken and does nothing.
 * REQUIRES: no other thread is using db. */
GUISHUDI_API void guishudi_close(guishudi_db* db);

/* One region record, its texts in UTF-8. */
typedef struct guishudi_region {
  const char* province;  /* "" when the record has none */
  const char* city;      /* "" when the record has none */
  const char* postcode;  /* six digits as people write them: "010000" */
  const char* area_code; /* with its leading 0: "0591" */
} guishudi_region;

/* A place a mobile prefix names, with the regions it matches: the same as
 * the command line's JSON fields "place", "province", "city", "regions". */
typedef struct guishudi_place_info {
  uint32_t id;          /* from 1 to guishudi_place_count(db) */
  const char* place;    /* the place as the database names it; NULL unknown */
  const char* province; /* its province's short name; NULL when none */
  const char* city;     /* its city; NULL when none */
  size_t region_count;
  const guishudi_region* regions; /* region_count of them */
} guishudi_place_info;

/* A mobile lookup's answer, filled by guishudi_mobile. The caller owns the
 * struct; what it points to, the handle. */
typedef struct guishudi_answer {
  char number[16];                  /* the digits looked up, NUL-terminated: "13800138000" */
  int32_t prefix;                   /* their first seven: 1380013 */
  const guishudi_place_info* place; /* never NULL in an answer */
  uint16_t card_type_id;            /* 0 when unknown */
  const char* card_type;            /* "中国移动"...; NULL when unknown */
} guishudi_answer;

/* Looks up a number as people write it: ASCII or full-width digits, with
 * spaces, hyphens and parentheses between them, and +86, 0086 or 86 before
 * an 11-digit number ("+86 138-0013-8000"), or a prefix of at least seven
 * digits. GUISHUDI_NOT_A_NUMBER for anything else: a text with a letter or
 * another sign among its digits is no number here, where the command line's
 * batch asks it as the window would ("13800138000abc" by its first seven
 * bytes). GUISHUDI_NOT_FOUND for a
 * number of a block the database does not answer, GUISHUDI_DAMAGED or
 * GUISHUDI_IO_ERROR for a prefix whose text the file gives wrong;
 * GUISHUDI_MISUSE for a NULL argument. On failure *answer is zeroed. */
GUISHUDI_API int guishudi_mobile(guishudi_db* db, const char* number, guishudi_answer* answer);

/* Looks up count numbers given as integers, each as its decimal digits
 * (13800138000, 8613800138000, or a prefix 1380013), for columns of data:
 * place_ids[i] gets the place id of numbers[i] (guishudi_place), 0 where
 * guishudi_mobile would fail; card_type_ids[i], unless card_type_ids is
 * NULL, its card type id (guishudi_card_type), 0 unknown or no answer.
 * GUISHUDI_MISUSE for a NULL db, or NULL arrays with a count. */
GUISHUDI_API int guishudi_mobile_many(guishudi_db* db, const int64_t* numbers, size_t count,
                                      uint32_t* place_ids, uint16_t* card_type_ids);

/* The number of places: ids run from 1 to it. */
GUISHUDI_API uint32_t guishudi_place_count(guishudi_db* db);

/* The place of an id, into *place. GUISHUDI_NOT_FOUND for an id out of
 * range (0 included), GUISHUDI_MISUSE for a NULL argument. */
GUISHUDI_API int guishudi_place(guishudi_db* db, uint32_t id, const guishudi_place_info** place);

/* The number of card types: ids run from 1 to it. */
GUISHUDI_API uint16_t guishudi_card_type_count(guishudi_db* db);

/* The text of a card type id; NULL for 0 (unknown) or an id out of range. */
GUISHUDI_API const char* guishudi_card_type(guishudi_db* db, uint16_t id);

/* The searches of the window's other three modes. */
#define GUISHUDI_SEARCH_PLACE_NAME 1 /* "省 市", or one word for either */
#define GUISHUDI_SEARCH_POSTCODE 2   /* "350000" */
#define GUISHUDI_SEARCH_AREA_CODE 3  /* "0591" or "591" */

/* What a search found, in the database's order. Made by guishudi_search,
 * given back by guishudi_found_free; valid until then, even after the
 * handle is closed. */
typedef struct guishudi_found {
  size_t region_count;
  const guishudi_region* regions;
} guishudi_found;

/* Searches text with mode; strict (not 0) needs both names of a place to
 * match, as the window's strict box. No match is GUISHUDI_OK with no
 * regions. GUISHUDI_NOT_A_NUMBER for an empty text, GUISHUDI_BAD_TEXT for
 * one that is not UTF-8 or has no GBK form, GUISHUDI_MISUSE for an unknown
 * mode or a NULL argument; on failure *found is NULL. */
GUISHUDI_API int guishudi_search(guishudi_db* db, int mode, const char* text, int strict,
                                 guishudi_found** found);

/* Gives back a search's result. NULL is taken and does nothing. */
GUISHUDI_API void guishudi_found_free(guishudi_found* found);

#ifdef __cplusplus
}
#endif

#endif /* GUISHUDI_GUISHUDI_H */
