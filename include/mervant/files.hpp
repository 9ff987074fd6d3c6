// The file routines. Names are texts of the Windows character set; the file system sees each cut
// at its first zero character and at 79 characters, in the OEM character set (code page 850),
// under the UTF-8 form of that. A file is a regular file: a directory, a device or a pipe is none.
// A file without any write permission bit has the read-only attribute, for root as for anyone.
// No routine raises a file error: missing files and failed copies are told through ERRORWINDOW.
#pragma once

#include <cstdint>

#include "mervant/shortstring.hpp"

namespace mervant MERVANT_VISIBLE {

// Whether the file is there and can be opened for reading (a read-only file too).
bool EXIST(const ShortString& name);
// Deletes the file if it is there, silently; a read-only file stays.
void FILE_DEL(const ShortString& name);
// Copies source to destination, creating or replacing it; true on success. The copy is written
// beside the destination and takes its place only when complete and on the disk, so a failed
// copy leaves an existing destination as it was. Fails, telling the user, when the source is
// missing ("Datei ... existiert nicht !"), or ("Fehler beim Kopieren") when the source is
// read-only, the destination is read-only or not a file, both name the same file, or a read or
// write fails.
bool FILE_COPY(const ShortString& source, const ShortString& destination);
// The file's length in bytes; 2147483647 for a file of 2 GiB or more. 0 for a read-only file;
// 0 and "Datei ... nicht gefunden!" for a missing one.
std::int32_t FILE_SIZE(const ShortString& name);

}  // namespace mervant
