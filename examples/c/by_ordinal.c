/* Calls routines through the export table, by ordinal and by a name chosen at run time, as a
   host that loaded the 16-bit module would. Build and run:
     cc by_ordinal.c $(pkg-config --cflags --libs mervant) -o by_ordinal && ./by_ordinal */
#include <stdio.h>

#include <mervant/mervant.h>

typedef void (*BoolstrEntry)(unsigned char *result, uint16_t flag);
typedef void (*DatestrEntry)(unsigned char *result, int32_t n);

int main(void) {
  unsigned char result[256];
  size_t count;
  const MvExport *table = mv_exports(&count);
  for (size_t i = 0; i < count; ++i) {
    if (table[i].ordinal >= 12 && table[i].ordinal <= 14) {
      printf("ordinal %u: %s, %u argument bytes\n", table[i].ordinal, table[i].name, table[i].argument_bytes);
    }
  }

  const MvExport *row = mv_export_by_ordinal(12);
  ((BoolstrEntry)row->entry)(result, 0);
  printf("ordinal %u, %s(0) = %.*s\n", row->ordinal, row->name, result[0], (const char *)result + 1);

  row = mv_export_by_name("DATESTR");
  ((DatestrEntry)row->entry)(result, 3220);
  printf("%s is ordinal %u: %.*s\n", row->name, row->ordinal, result[0], (const char *)result + 1);

  if (mv_export_by_ordinal(64) == NULL) printf("ordinal 64 is not exported\n");
  return 0;
}
