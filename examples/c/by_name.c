/* Calls routines of the library by their names. Build and run:
     cc by_name.c $(pkg-config --cflags --libs mervant) -o by_name && ./by_name
   Texts go in and come out length-prefixed: one length byte, then the characters. */
#include <stdio.h>
#include <string.h>

#include <mervant/mervant.h>

/* The length-prefixed form of a C string (cut to 255 characters). */
static const unsigned char *text(unsigned char buffer[256], const char *s) {
  size_t n = strlen(s) > 255 ? 255 : strlen(s);
  buffer[0] = (unsigned char)n;
  memcpy(buffer + 1, s, n);
  return buffer;
}

int main(void) {
  unsigned char input[256];
  unsigned char result[256]; /* every text result: length byte, then the text */

  BOOLSTR(result, 1);
  printf("BOOLSTR(1) = %.*s\n", result[0], (const char *)result + 1);

  int32_t number = STRINT(text(input, "123x"));
  printf("STRINT(\"123x\") = %d, LastValError = %u\n", number, mv_last_val_error());

  int32_t day = STRDATE(text(input, "24.12.96"));
  DATESTR(result, day);
  printf("STRDATE(\"24.12.96\") = %d, DATESTR = %.*s\n", day, result[0], (const char *)result + 1);

  MvReal48 amount = STRDEZ(text(input, "1234567.891"));
  FORMDEZSTR(result, amount, 15, 2);
  printf("FORMDEZSTR(1234567.891, 15, 2) = [%.*s]\n", result[0], (const char *)result + 1);

  /* The header this program was built with and the library it runs with. */
  fprintf(stderr, "built with mervant.h %s, running libmervant %s\n", MERVANT_VERSION_STRING, mv_version());
  return 0;
}
