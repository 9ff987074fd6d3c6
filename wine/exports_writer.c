/* Writes, from the library's export table, the export file that winebuild makes the 16-bit
 * module MERVANT from (one line an export: its ordinal, its name, and the entry that runs it on
 * the caller's registers) and the list of those entries for the module's source.
 *   mervant_exports_writer EXPORTS_FILE ENTRIES_FILE */
#include <stdio.h>

#include "mervant/mervant.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s EXPORTS_FILE ENTRIES_FILE\n", argv[0]);
    return 2;
  }
  FILE *exportList = fopen(argv[1], "w");
  FILE *entries = fopen(argv[2], "w");
  if (exportList == NULL || entries == NULL) {
    perror("mervant_exports_writer");
    return 1;
  }
  size_t count = 0;
  const MvExport *exports = mv_exports(&count);
  fprintf(exportList, "# The 16-bit module MERVANT, written from the library's export table. The arguments\n"
                "# stay on the caller's stack: each entry takes them from there and removes them.\n");
  for (size_t i = 0; i < count; ++i) {
    const unsigned ordinal = exports[i].ordinal;
    fprintf(exportList, "%u pascal -register %s() Mervant16Entry%u\n", ordinal, exports[i].name, ordinal);
    fprintf(entries, "MERVANT_ENTRY(%u)\n", ordinal);
  }
  const int failed = ferror(exportList) || ferror(entries);
  return (fclose(exportList) != 0 || fclose(entries) != 0 || failed) ? 1 : 0;
}
