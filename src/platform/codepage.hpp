// The code-page service: byte-for-byte conversion between the Windows character set
// (Windows-1252, "ANSI") and the DOS one (code page 850, "OEM").
//
// Every byte maps to exactly one byte, so a converted text keeps its length; byte 0 maps to 0 and
// the codes 1-127 map to themselves. A character the other set lacks becomes its nearest
// look-alike there (box drawing to + - |, curly quotes to straight ones, ...).
#pragma once

namespace mervant::platform {

unsigned char AnsiToOemChar(unsigned char c) noexcept;
unsigned char OemToAnsiChar(unsigned char c) noexcept;

// Convert the zero-terminated text at source, its terminating zero included, into destination,
// which holds at least as many bytes. Source and destination may be the same buffer.
void AnsiToOem(const char* source, char* destination) noexcept;
void OemToAnsi(const char* source, char* destination) noexcept;

}  // namespace mervant::platform
