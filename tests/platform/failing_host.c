/* A host whose call fails inside the library: loads libmervant.so (the path in argv[1]) and asks
   STRDEZ for 1e39, beyond the six-byte real. The library shows its "Anwendungsfehler" box and
   ends the process with status 1; reaching the end of main is the failure. */
#include <dlfcn.h>
#include <stdio.h>

#include "mervant/mervant.h"

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  void *library = dlopen(argv[1], RTLD_NOW);
  if (library == NULL) {
    fprintf(stderr, "failing_host: %s\n", dlerror());
    return 2;
  }
  /* POSIX's way to take a function from dlsym; ISO C has no conversion from void *. */
  MvReal48 (*strdez)(const unsigned char *);
  *(void **)&strdez = dlsym(library, "STRDEZ");
  if (strdez == NULL) return 2;
  strdez((const unsigned char *)"\x04" "1e39");
  return 0;
}
