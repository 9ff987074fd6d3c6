/* MERVANT: the C interface.
 *
 * Texts are length-prefixed strings of the Windows character set (Windows-1252): one length byte
 * (0-255) followed by that many characters. A routine with a text result writes it into the
 * caller's 256-byte `result` buffer, at most the length byte and 255 characters, nothing else.
 * A text passed by value (`const unsigned char *`) is copied before the routine looks at it; a
 * NULL one reads as the empty text. A text passed by reference (`unsigned char *s`, `capacity`)
 * is changed in place and never grows beyond `capacity` characters (0-255; a larger word counts
 * as 255, a length byte above the capacity is read as the capacity). Booleans, characters and
 * 8-bit values travel in a 16-bit slot of which only the low byte counts (300 acts as 44).
 * Positions count from 1; 0 means none.
 *
 * A failure that escapes a routine (a value beyond the six-byte real's range, the heap out of
 * memory, a stored-text reference the heap did not hand out) shows the "Anwendungsfehler" text and
 * ends the process with exit status 1; nothing is returned to the caller.
 *
 * Number conversions leave the position of the first rejected character in the calling thread's
 * LastValError (0: the whole text was read); the command line and the C++ API show it.
 */
#ifndef MERVANT_MERVANT_H
#define MERVANT_MERVANT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define MV_API __attribute__((visibility("default")))
#else
#define MV_API
#endif

/* A six-byte real in memory order: byte 0 the exponent biased by 129 (0: zero), bytes 1-5 the 39
   fraction bits (least significant first) and the sign in the top bit of byte 5. */
typedef struct MvReal48 {
  uint8_t bytes[6];
} MvReal48;

/* A stored text: a block of exactly length + 1 bytes laid out as a length-prefixed string.
   NULL is the null reference, the empty text. */
typedef const unsigned char *MvStringRef;

/* Text routines. ------------------------------------------------------------------------------ */

/* "TRUE" when the low byte of flag is non-zero, else "FALSE". */
MV_API void BOOLSTR(unsigned char *result, uint16_t flag); /* 12 */

/* Heap-stored texts. --------------------------------------------------------------------------- */

/* A new block holding text; NULL for the empty text. */
MV_API MvStringRef STORESTR(const unsigned char *text); /* 44 */
/* Releases the block *ref refers to (none for NULL) and sets *ref to NULL; returns NULL. */
MV_API MvStringRef REMSTR(MvStringRef *ref); /* 45 */
/* REMSTR(ref), then *ref = STORESTR(text) (text is copied first); returns *ref. */
MV_API MvStringRef CHANGESTR(MvStringRef *ref, const unsigned char *text); /* 46 */
/* The stored text; the empty text for NULL. */
MV_API void GETSTR(unsigned char *result, MvStringRef ref); /* 47 */
/* A reference the heap did not hand out, or has taken back, is never read: REMSTR, CHANGESTR and
   GETSTR end with the invalid-pointer failure. */

/* The export table. ---------------------------------------------------------------------------- */

typedef struct MvExport {
  uint16_t ordinal;        /* 1-63, 65 */
  const char *name;        /* "DELAY" ... */
  uint16_t argument_bytes; /* what the routine removes in the 16-bit frame */
  uint8_t string_result;   /* 1: writes a ShortString into the caller's result buffer */
  void (*entry)(void);     /* the C function above; cast to its prototype to call it */
} MvExport;

/* Every export, in ordinal order; `count` (if not NULL) receives their number. */
MV_API const MvExport *mv_exports(size_t *count);
/* The export with that ordinal, NULL if none. */
MV_API const MvExport *mv_export_by_ordinal(uint16_t ordinal);
/* The export with exactly that (upper-case) name, NULL if none or if name is NULL. */
MV_API const MvExport *mv_export_by_name(const char *name);

/* The 16-bit call frame. ----------------------------------------------------------------------- */

typedef struct MvHost16 {
  void *context;
  /* Host memory at a 16:16 far address (segment in the high word): a pointer to at least
     `length` readable and writable bytes, or NULL when that memory is not the host's. */
  unsigned char *(*map)(void *context, uint32_t far_address, uint16_t length);
  /* Global memory for the library's heap: a far address of `size` bytes, 0 when none is left;
     and its release. */
  uint32_t (*global_alloc)(void *context, uint32_t size);
  void (*global_free)(void *context, uint32_t far_address);
} MvHost16;

typedef struct MvRegisters16 {
  uint16_t ax, bx, dx;
} MvRegisters16;

/* Runs the routine `ordinal` on the argument bytes a 16-bit host pushed: `stack` points at the
   lowest of them (the last argument pushed). Returns the number of bytes the routine removes
   (the export table's figure), or -1 for an unknown ordinal or a far pointer the host cannot map;
   then nothing is written. A string routine's result-buffer far pointer lies at
   stack[argument_bytes] and is left for the caller. Results: 8- and 16-bit in ax, 32-bit and far
   pointers in dx:ax, a six-byte real as ax = bytes 0-1, bx = bytes 2-3, dx = bytes 4-5. */
MV_API int mv_call16(uint16_t ordinal, const unsigned char *stack, const MvHost16 *host, MvRegisters16 *registers);

/* The exit entry: destroys any open wait or gauge window; returns 1. */
MV_API int16_t WEP(int16_t exit_kind); /* 65 */

#ifdef __cplusplus
}
#endif

#endif /* MERVANT_MERVANT_H */
