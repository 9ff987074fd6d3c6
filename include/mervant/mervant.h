/* MERVANT: the C interface.
 *
 * Texts are length-prefixed strings of the Windows character set (Windows-1252): one length byte
 * (0-255) followed by that many characters. A routine with a text result writes it into the
 * caller's 256-byte `result` buffer, at most the length byte and 255 characters, nothing else.
 * A text passed by value (`const unsigned char *`) is read no further than its length byte and
 * characters, and as it was when the call began, so a result may go into the argument's own
 * buffer; a NULL one reads as the empty text. A text passed by reference (`unsigned char *s`, `capacity`)
 * is changed in place and never grows beyond `capacity` characters (0-255; a larger word counts
 * as 255, a length byte above the capacity is read as the capacity). Booleans, characters and
 * 8-bit values travel in a 16-bit slot of which only the low byte counts (300 acts as 44).
 * Positions count from 1; 0 means none.
 *
 * A failure that escapes a routine (a value beyond the six-byte real's range, the heap out of
 * memory, a stored-text reference the heap did not hand out) shows the "Anwendungsfehler" text and
 * ends the process with exit status 1; nothing is returned to the caller. mv_set_failure_mode
 * lets a caller have the empty result instead and ask mv_last_failure.
 *
 * Number conversions leave the position of the first rejected character in the calling thread's
 * LastValError (0: the whole text was read); the command line and the C++ API show it.
 */
#ifndef MERVANT_MERVANT_H
#define MERVANT_MERVANT_H

#include <stddef.h>
#include <stdint.h>

#define MERVANT_VERSION_MAJOR 0
#define MERVANT_VERSION_MINOR 3
#define MERVANT_VERSION_PATCH 0
#define MERVANT_VERSION_STRING "0.3.0"

#ifdef __cplusplus
extern "C" {
#endif

/* Exported; and where the compiler knows `noplt`, called through the caller's GOT entry, resolved
   when the library is loaded, instead of through a PLT stub: one jump less on every call. */
#if defined(__GNUC__) && defined(__has_attribute)
#if __has_attribute(noplt)
#define MV_API __attribute__((visibility("default"), noplt))
#else
#define MV_API __attribute__((visibility("default")))
#endif
#elif defined(__GNUC__)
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

/* Trimming: the by-reference forms change the caller's string in place and also return it. */
/* White space (9-13, 32) removed at the end. */
MV_API void RSTRIP(unsigned char *result, unsigned char *s, uint16_t capacity); /* 17 */
/* Blanks removed at the front; a tab stops the removal. */
MV_API void SPDEL(unsigned char *result, const unsigned char *text); /* 18 */
/* Blanks removed at the front and the end, then every tab anywhere. */
MV_API void DELSPACE(unsigned char *result, const unsigned char *text); /* 19 */
/* White space removed at both ends, then every blank inside; other white space inside stays. */
MV_API void STRIP(unsigned char *result, unsigned char *s, uint16_t capacity); /* 16 */
/* Every blank removed that is not between quotation marks (' or "). */
MV_API void NOSPACE(unsigned char *result, unsigned char *s, uint16_t capacity); /* 28 */

/* Case. */
/* Upper case with the umlauts; each sharp s becomes SS (a full text loses its end). */
MV_API void UPSTR(unsigned char *result, const unsigned char *text); /* 23 */
/* Lower case with the umlauts; the length never changes. */
MV_API void DOWNSTR(unsigned char *result, const unsigned char *text); /* 24 */
/* Name form: A-Z lowered, then a-z raised at the start and after each blank or hyphen; a zero
   byte ends the text. */
MV_API void LOWSERCASE(unsigned char *result, const unsigned char *text); /* 15 */
/* a-z raised outside quotation marks; every mark switches in and out. */
MV_API void UPGANS(unsigned char *result, const unsigned char *text); /* 26 */
/* Every character between quotation marks replaced by a zero byte; same length. */
MV_API void EXGANS(unsigned char *result, const unsigned char *text); /* 27 */

/* Fields. 8-bit widths and counts use their low byte; SPACE and RIGHT take signed 16-bit ones. */
/* count blanks (low byte of count); empty for count <= 0. */
MV_API void SPACE(unsigned char *result, int16_t count); /* 13 */
/* count copies of ch. */
MV_API void STROF(unsigned char *result, uint16_t ch, uint16_t count); /* 50 */
/* Exactly width characters: cut on the right or filled with blanks on the right. */
MV_API void F(unsigned char *result, const unsigned char *text, uint16_t width); /* 14 */
/* Leading blanks removed, then as F. */
MV_API void LEFT(unsigned char *result, const unsigned char *text, uint16_t width); /* 48 */
/* Trailing blanks removed, then right-aligned in exactly width characters (cut on the left);
   empty for width <= 0. */
MV_API void RIGHT(unsigned char *result, const unsigned char *text, int16_t width); /* 40 */
/* Zeros in front up to width; never cut. */
MV_API void RIGHTNULL(unsigned char *result, const unsigned char *text, uint16_t width); /* 38 */
/* Half the missing width as leading blanks (rounded down), nothing behind; a longer text cut to width. */
MV_API void CENTBLEN(unsigned char *result, const unsigned char *text, uint16_t width); /* 39 */

/* Search, flags, hex, code pages. */
/* "TRUE" when the low byte of flag is non-zero, else "FALSE". */
MV_API void BOOLSTR(unsigned char *result, uint16_t flag); /* 12 */
/* Position of the last ch in text, 0 if none. */
MV_API uint8_t BACKPOS(uint16_t ch, const unsigned char *text); /* 22 */
/* Position of the first sub in text; if none (or sub is empty), the length of text plus one,
   modulo 256. */
MV_API uint8_t CPOS(const unsigned char *sub, const unsigned char *text); /* 30 */
/* Eight upper-case hexadecimal digits of the value's bit pattern. */
MV_API void HEX(unsigned char *result, int32_t value); /* 25 */
/* The smaller of a and b, signed. */
MV_API int32_t MIN(int32_t a, int32_t b); /* 41 */
/* text from the Windows character set to code page 850 (unchanged when convert's low byte is 0);
   a zero byte ends the text. */
MV_API void STRING_ANSI2OEM(unsigned char *result, uint16_t convert, const unsigned char *text); /* 20 */
/* text from code page 850 to the Windows character set, as above. */
MV_API void STRING_OEM2ANSI(unsigned char *result, uint16_t convert, const unsigned char *text); /* 21 */
/* The characters before the first zero byte, at most 254; the byte at offset 254 is never read.
   NULL gives the empty text. */
MV_API void ZEROSTRTOSTR(unsigned char *result, const char *source); /* 43 */
/* name followed by ext when the file-name part (after the last backslash) holds no "."; else name. */
MV_API void DEFEXT(unsigned char *result, const unsigned char *name, const unsigned char *ext); /* 51 */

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

/* Numbers. -------------------------------------------------------------------------------------- */

/* Decimal text of value. */
MV_API void INTSTR(unsigned char *result, int32_t value); /* 35 */
/* Decimal text with "0" put in front (of the sign too) until it is width long; never cut. */
MV_API void FORMINTSTR(unsigned char *result, int32_t value, uint16_t width); /* 36 */
/* The number the text holds (leading blanks, sign, digits or "$" and hex digits), or the number
   at its beginning, 0 if none; sets LastValError. */
MV_API int32_t STRINT(const unsigned char *text); /* 37 */
/* The value of a decimal text, or of the number at its beginning; sets LastValError. A value
   beyond the six-byte range is the floating-point overflow failure. */
MV_API MvReal48 STRDEZ(const unsigned char *text); /* 31 */
/* The value with up to 18 decimals, trailing zeros and a trailing point removed. */
MV_API void DEZSTR(unsigned char *result, MvReal48 value); /* 32 */
/* value rounded to decimals places (0-10), halves away from zero. */
MV_API MvReal48 RUNDEN(MvReal48 value, uint16_t decimals); /* 49 */
/* The rounded value with "," and "." between groups, right-aligned in exactly width characters. */
MV_API void FORMDEZSTR(unsigned char *result, MvReal48 value, uint16_t width, uint16_t decimals); /* 33 */
/* The rounded value as plain fixed-point text with ".", blanks in front up to width, never cut. */
MV_API void SIMPLEFORMDEZSTR(unsigned char *result, MvReal48 value, uint16_t width, uint16_t decimals); /* 34 */

/* Dates: day numbers count from 1 March 1988 (day 0); 0 is also the empty date, -32767 the
   invalid one. Years are counted from 1900. ------------------------------------------------------ */

/* The day number of the date; nothing is validated. */
MV_API int32_t DATEPACK(int16_t day, int16_t month, int16_t year); /* 53 */
/* The date of n into the three words (a year before 1900 as its 16-bit two's complement). */
MV_API void SPLITDATE(int16_t n, uint16_t *day, uint16_t *month, uint16_t *year); /* 58 */
/* Six characters ddmmyy (a blank in front of a one-digit day) of the low 16 bits of n; empty for
   0, "??????" for -32767. */
MV_API void SDATESTR(unsigned char *result, int32_t n); /* 55 */
/* dd.mm.yy of the low 16 bits of n; empty for 0, "??.??.??" for -32767. */
MV_API void DATESTR(unsigned char *result, int32_t n); /* 54 */
/* Hours, ".", minutes. */
MV_API void TIMESTR(unsigned char *result, int32_t seconds); /* 57 */
/* The day number of a typed date ("24.12.96", "241296", "24.12.1996", "0" today, "-7" a week
   ago, empty: 0); -32767 when it is not a valid date. */
MV_API int32_t STRDATE(const unsigned char *text); /* 56 */
/* Today's day number and the seconds since midnight of the local clock. */
MV_API void GETSYSZEIT(int32_t *date, int32_t *seconds); /* 52 */

/* Files. Names are texts whose first 79 characters, up to a zero character, name the file (in
   the file system under the UTF-8 form of their OEM code page 850 conversion). Only a regular
   file is a file; one without any write permission bit is read-only, for root too. Missing files
   and failed copies are told in an error box. ---------------------------------------------------- */

/* 1 if the file is there and can be opened for reading (a read-only file too). */
MV_API uint8_t EXIST(const unsigned char *name); /* 42 */
/* Deletes the file if it is there; a read-only file stays. Silent. */
MV_API void FILE_DEL(const unsigned char *name); /* 61 */
/* Copies source to destination, creating or replacing it: 1 on success. An existing destination
   is replaced only by a complete copy, flushed to the disk; a failed copy leaves it as it was.
   0 after an error box: "Datei ... existiert nicht !" for a missing source, "Fehler beim
   Kopieren" for a read-only source or destination, both naming the same file, or a failed
   read or write. */
MV_API uint8_t FILE_COPY(const unsigned char *source, const unsigned char *destination); /* 62 */
/* The file's length in bytes, 2147483647 for 2 GiB or more; 0 for a read-only file; 0 after the
   error box "Datei ... nicht gefunden!" for a missing one. */
MV_API int32_t FILE_SIZE(const unsigned char *name); /* 63 */

/* The file-name dialogs: the Open and Save As choosers, modal. `directory` (zero-terminated, may
   be empty; NULL counts as empty) is where the chooser starts: one trailing backslash dropped,
   backslashes read as slashes, a drive prefix "X:" standing for the file tree itself ("C:\DATEN"
   is /DATEN; "C:", "C:\" and "" the current directory), the current directory when it is not
   there. `filter` is the list of pairs (a description, then patterns separated by semicolons,
   matched without regard to case, "*.*" every file) ended by an empty text; the first pair is
   selected; NULL shows every file. `caption` NULL or empty gives "Öffnen" or "Speichern unter".
   A chosen name the dialog's rules refuse is told to the user, who chooses again. `answer`
   receives exactly 256 bytes: the chosen file's absolute path in the Windows character set (at
   most 255 characters), zero-terminated, then zeros; the empty name when the user cancels (and
   when no display or terminal can show a chooser). 1 when a name was chosen. `owner` is not used. */
/* Open: the file must exist, in an existing directory. */
MV_API uint8_t DOFILEOPEN(uint16_t owner, char *answer, const char *directory, const char *filter, const char *caption); /* 59 */
/* Save As: the directory must exist; an existing file is taken without asking. */
MV_API uint8_t DOFILESAVE(uint16_t owner, char *answer, const char *directory, const char *filter, const char *caption); /* 60 */

/* Message boxes. Each shows a modal box and returns when the user has closed it; the text and a
   non-empty detail are joined with a line break, at most 255 characters in all. ---------------- */

/* An information box ("Information", OK) with text and detail; `spare` is never shown. */
MV_API void MELDEWINDOW(const unsigned char *spare, const unsigned char *text, const unsigned char *detail); /* 2 */
/* An error box ("Fehler", OK). */
MV_API void ERRORWINDOW(const unsigned char *text, const unsigned char *detail); /* 3 */
/* ERRORWINDOW while the Scroll Lock key is toggled on or held down; otherwise returns at once. */
MV_API void SERRORWINDOW(const unsigned char *text, const unsigned char *detail); /* 4 */
/* A question ("Bestätigen", Ja and Nein): 1 for Ja; Nein, Escape and the close box give 0. */
MV_API uint8_t JANEIN(const unsigned char *question, const unsigned char *detail); /* 11 */

/* The wait and gauge windows: modeless, one of each for the process, painted before the call
   returns; they stay until closed, and their "Abbruch" buttons do nothing. While one is open the
   cursor is the hourglass (over the host's windows through MvHost.set_cursor). ------------------ */

/* Opens the wait window if none is open, then shows text, and detail on a new line if it is not
   empty: centred lines split at carriage returns, the first four visible. */
MV_API void WAITWINDOW(const unsigned char *text, const unsigned char *detail); /* 5 */
/* WAITWINDOW of first joined with a non-empty second by a line break, and third. */
MV_API void WWAITWINDOW(const unsigned char *first, const unsigned char *second, const unsigned char *third); /* 6 */
/* Destroys the wait window if one is open and sets the arrow cursor. */
MV_API void CLOSEWAIT(void); /* 7 */
/* Opens the gauge window with text as its label if none is open (later texts are ignored), then
   sets the bar to progress; a value outside 0-100 leaves it where it was. */
MV_API void GAUGEWINDOW(const unsigned char *text, int16_t progress); /* 8 */
/* Sets the arrow cursor and destroys the gauge window if one is open. */
MV_API void CLOSEGAUGE(void); /* 9 */

/* A modal password dialog: 1 when OK was pressed on an entry equal to expected but for the case of
   a-z; a wrong entry, Cancel, Escape and the close box give 0, as does a process without display
   and terminal. */
MV_API uint8_t PASSWORD(const unsigned char *expected); /* 29 */

/* Program launch and pacing. While they wait, both serve the host's queue (mv_set_host) on the
   caller's thread and sleep while it is empty. ------------------------------------------------- */

/* Starts the program the zero-terminated command line (Windows-1252; NULL: empty) names, split
   into words as a POSIX shell splits them but with no shell and no expansion, the first word
   looked up on PATH when it holds no slash; returns 0 when no copy of the program (a process of
   the same user running the same file, or the same script) is left. A quit request met while
   waiting is posted again afterwards. show_mode is ignored. A program that cannot be started
   shows the error box "Programm konnte nicht gestartet werden" and returns its reason, never 0:
   2 not found (also an empty or malformed line), 3 path not found, 5 access denied, 8 out of
   memory (also a line of more than 254 characters), 11 not an executable, 31 another reason. */
MV_API int16_t WAITEXEC(const char *command_line, uint16_t show_mode); /* 10 */
/* Returns once the tick count (milliseconds, wrapping at 2^32) has advanced by more than
   milliseconds, so that at least that time has passed; 0 and less return at once without serving.
   A quit request met meanwhile is used up. */
MV_API void DELAY(int32_t milliseconds); /* 1 */

/* The host program. The library's waits (every modal box, and the routines that wait) serve the
   host's message queue on the caller's thread through these; every member may be NULL. -------- */

enum { MV_CURSOR_ARROW = 0, MV_CURSOR_WAIT = 1 };

typedef struct MvHost {
  uint32_t size; /* sizeof(MvHost): later versions may add members at the end */
  void *context;
  /* Serves the host's queue once, without waiting: 0 it was empty, 1 a message was served,
     2 it was the quit request (its exit code in *exit_code, not dispatched). */
  int (*pump)(void *context, int32_t *exit_code);
  void (*post_quit)(void *context, int32_t exit_code);  /* the quit request, posted again */
  void (*enable_windows)(void *context, int enabled);   /* 0 while a modal box is open */
  void (*set_cursor)(void *context, int cursor);        /* MV_CURSOR_ARROW, MV_CURSOR_WAIT */
  /* 1 and the key's state as GetKeyState gives it; 0: ask the display. */
  int (*key_state)(void *context, uint16_t virtual_key, uint16_t *state);
} MvHost;
/* Copies the host's services; NULL: no host services. */
MV_API void mv_set_host(const MvHost *host);

/* The toolkit that shows the windows. Automatic: the desktop (an X display, through the helper
   program mervant-desktop) if a display opens, else the controlling terminal, else none (a box's
   caption and text on standard error, the answer of a closed box). --------------------------- */

enum { MV_TOOLKIT_AUTO, MV_TOOLKIT_DESKTOP, MV_TOOLKIT_TERMINAL, MV_TOOLKIT_NONE };
/* Chooses the toolkit for the windows from now on; returns the one that will serve (a desktop
   asked for where no display opens gives the next that can). Closes no open window. Any other
   value changes nothing and returns -1. */
MV_API int mv_set_toolkit(int toolkit);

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
  uint32_t size; /* sizeof(MvHost16): later versions may add members at the end */
  void *context;
  /* Host memory at a 16:16 far address (segment in the high word): a pointer to at least
     `length` readable and writable bytes, or NULL when that memory is not the host's. */
  unsigned char *(*map)(void *context, uint32_t far_address, uint16_t length);
  /* Global memory for the library's heap: a far address of `size` bytes, 0 when none is left;
     and its release. */
  uint32_t (*global_alloc)(void *context, uint32_t size);
  void (*global_free)(void *context, uint32_t far_address);
  /* Ends the host program with `exit_code`, after the library's failure box for a failure inside
     an mv_call16 call of this host; it does not return (if it does, the library ends the process
     with status 1). NULL, or a `size` that ends before it: the library ends the process. */
  void (*end_program)(void *context, int exit_code);
} MvHost16;

typedef struct MvRegisters16 {
  uint16_t ax, bx, dx;
} MvRegisters16;

/* Runs the routine `ordinal` on the argument bytes a 16-bit host pushed: `stack` points at the
   lowest of them (the last argument pushed) and `stack_bytes` bytes from there are the host's.
   Returns the number of bytes the routine removes (the export table's figure), or -1, with
   nothing run and nothing written, for an unknown ordinal, a frame shorter than the routine's
   arguments and result pointer, a host whose `size` ends before `global_free`, or a far
   pointer the host cannot map. Each host's stored texts are its own: a far address another host
   was given is refused like any foreign reference. A string routine's result-buffer far pointer lies at
   stack[argument_bytes] and is left for the caller. Results: 8- and 16-bit in ax, 32-bit and far
   pointers in dx:ax, a six-byte real as ax = bytes 0-1, bx = bytes 2-3, dx = bytes 4-5. */
MV_API int mv_call16(uint16_t ordinal, const unsigned char *stack, size_t stack_bytes, const MvHost16 *host,
                     MvRegisters16 *registers);

/* For callers in other languages. ------------------------------------------------------------- */

/* This thread's LastValError: where its last number conversion stopped (0: the whole text). */
MV_API uint16_t mv_last_val_error(void);
/* The library's version, "MAJOR.MINOR.PATCH". */
MV_API const char *mv_version(void);

enum { MV_FAILURE_EXIT = 0, MV_FAILURE_RETURN = 1 };
/* What a failure escaping a routine does. MV_FAILURE_EXIT (the default, the original's way): the
   "Anwendungsfehler" text, then exit status 1. MV_FAILURE_RETURN: the routine returns its empty
   result (empty text, 0, false, the null reference) and changes nothing else; mv_last_failure()
   then names the failure for this thread ("EOverflow: ...") until its next call. */
MV_API void mv_set_failure_mode(int mode);
/* NULL when this thread's last call did not fail. */
MV_API const char *mv_last_failure(void);

/* Whole columns of six-byte reals in one call, for bindings that read stored records: a call a value
   costs more than the conversion. `count` reals, the first at `reals` and each next `stride` bytes
   on, become the doubles of their exact values (every six-byte real is one). A real whose exponent
   byte is 0 while another of its bytes is not gives NaN: the library writes zero as six zero bytes,
   so such bytes are no real. Returns the number of NaN written. */
MV_API size_t mv_reals_to_doubles(const unsigned char *reals, size_t stride, size_t count, double *values);
/* The six-byte real nearest to each of `count` doubles, rounded as the library rounds its working
   values. Returns `count`, or the index of the first value that has none (NaN, infinite, or 2^127
   and beyond after rounding), where it stops. */
MV_API size_t mv_doubles_to_reals(const double *values, size_t count, MvReal48 *reals);

/* The exit entry: destroys any open wait or gauge window; returns 1. */
MV_API int16_t WEP(int16_t exit_kind); /* 65 */

#ifdef __cplusplus
}
#endif

#endif /* MERVANT_MERVANT_H */
