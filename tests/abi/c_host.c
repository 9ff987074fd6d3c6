/* A C host program: loads the shared library at run time, as a program written against the C
   interface alone would, and calls BOOLSTR by name and by ordinal. Exit status 0 when all answers
   are right. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "mervant/mervant.h"

typedef void (*BoolstrFn)(unsigned char *result, uint16_t flag);
typedef const MvExport *(*ByOrdinalFn)(uint16_t ordinal);

static int Expect(const unsigned char *result, const char *text, const char *how) {
  size_t n = strlen(text);
  if (result[0] != n || memcmp(result + 1, text, n) != 0) {
    fprintf(stderr, "%s: expected %s, got %.*s\n", how, text, result[0], (const char *)result + 1);
    return 1;
  }
  return 0;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: c_host LIBRARY\n");
    return 2;
  }
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  /* POSIX guarantees that a symbol's address converts to a function pointer; copying the bytes
     says so without a cast ISO C frowns on. */
  BoolstrFn byName;
  ByOrdinalFn byOrdinal;
  void *symbol = dlsym(library, "BOOLSTR");
  memcpy(&byName, &symbol, sizeof byName);
  symbol = dlsym(library, "mv_export_by_ordinal");
  memcpy(&byOrdinal, &symbol, sizeof byOrdinal);
  if (byName == NULL || byOrdinal == NULL) {
    fprintf(stderr, "missing export: %s\n", dlerror());
    return 1;
  }
  const MvExport *row = byOrdinal(12);
  if (row == NULL || strcmp(row->name, "BOOLSTR") != 0 || row->argument_bytes != 2 || !row->string_result) {
    fprintf(stderr, "ordinal 12 is not BOOLSTR\n");
    return 1;
  }
  BoolstrFn viaTable = (BoolstrFn)row->entry;
  unsigned char result[256];
  int failures = 0;
  byName(result, 1);
  failures += Expect(result, "TRUE", "by name, 1");
  byName(result, 256);
  failures += Expect(result, "FALSE", "by name, 256");
  viaTable(result, 255);
  failures += Expect(result, "TRUE", "by ordinal, 255");
  viaTable(result, 0);
  failures += Expect(result, "FALSE", "by ordinal, 0");
  /* Only the routines and the mv_ functions are exported; the library's insides are not. */
  if (dlsym(library, "_ZN7mervant4heap10bytesInUseEv") != NULL) {
    fprintf(stderr, "an internal symbol is exported\n");
    failures++;
  }
  dlclose(library);
  return failures == 0 ? 0 : 1;
}
