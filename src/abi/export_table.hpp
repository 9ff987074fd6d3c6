// The export table, written once. The C entry points, the 16-bit frame and the command line are
// all derived from these rows and from the signatures of the C++ routines they name.
//
// X(ordinal, NAME, argument bytes, number of C parameters, sets LastValError, result built in place)
// "Result built in place": the routine writes nothing but its text's length byte and characters
// into its result and cannot fail, and every argument is its own copy or a text read in place;
// the C entry point then builds the result straight in the caller's buffer instead of copying it
// out of one of our own, unless a text argument overlaps that buffer.
// The argument bytes and the C parameter count are checked at compile time against what the
// routine's signature gives.
#pragma once

#define MERVANT_EXPORTS(X)                      \
  X(1, DELAY, 4, 1, false, false)               \
  X(2, MELDEWINDOW, 12, 3, false, false)        \
  X(3, ERRORWINDOW, 8, 2, false, false)         \
  X(4, SERRORWINDOW, 8, 2, false, false)        \
  X(5, WAITWINDOW, 8, 2, false, false)          \
  X(6, WWAITWINDOW, 12, 3, false, false)        \
  X(7, CLOSEWAIT, 0, 0, false, false)           \
  X(8, GAUGEWINDOW, 6, 2, false, false)         \
  X(9, CLOSEGAUGE, 0, 0, false, false)          \
  X(10, WAITEXEC, 6, 2, false, false)           \
  X(11, JANEIN, 8, 2, false, false)             \
  X(12, BOOLSTR, 2, 2, false, false)            \
  X(13, SPACE, 2, 2, false, false)              \
  X(14, F, 6, 3, false, true)                   \
  X(15, LOWSERCASE, 4, 2, false, false)         \
  X(16, STRIP, 6, 3, false, true)               \
  X(17, RSTRIP, 6, 3, false, true)              \
  X(18, SPDEL, 4, 2, false, true)               \
  X(19, DELSPACE, 4, 2, false, false)           \
  X(20, STRING_ANSI2OEM, 6, 3, false, false)    \
  X(21, STRING_OEM2ANSI, 6, 3, false, false)    \
  X(22, BACKPOS, 6, 2, false, false)            \
  X(23, UPSTR, 4, 2, false, true)               \
  X(24, DOWNSTR, 4, 2, false, true)             \
  X(25, HEX, 4, 2, false, false)                \
  X(26, UPGANS, 4, 2, false, true)              \
  X(27, EXGANS, 4, 2, false, true)              \
  X(28, NOSPACE, 6, 3, false, true)             \
  X(29, PASSWORD, 4, 1, false, false)           \
  X(30, CPOS, 8, 2, false, false)               \
  X(31, STRDEZ, 4, 1, true, false)              \
  X(32, DEZSTR, 6, 2, false, false)             \
  X(33, FORMDEZSTR, 10, 4, false, false)        \
  X(34, SIMPLEFORMDEZSTR, 10, 4, false, false)  \
  X(35, INTSTR, 4, 2, false, true)              \
  X(36, FORMINTSTR, 6, 3, false, false)         \
  X(37, STRINT, 4, 1, true, false)              \
  X(38, RIGHTNULL, 6, 3, false, true)           \
  X(39, CENTBLEN, 6, 3, false, true)            \
  X(40, RIGHT, 6, 3, false, true)               \
  X(41, MIN, 8, 2, false, false)                \
  X(42, EXIST, 4, 1, false, false)              \
  X(43, ZEROSTRTOSTR, 4, 2, false, false)       \
  X(44, STORESTR, 4, 1, false, false)           \
  X(45, REMSTR, 4, 1, false, false)             \
  X(46, CHANGESTR, 8, 2, false, false)          \
  X(47, GETSTR, 4, 2, false, false)             \
  X(48, LEFT, 6, 3, false, true)                \
  X(49, RUNDEN, 8, 2, false, false)             \
  X(50, STROF, 4, 3, false, false)              \
  X(51, DEFEXT, 8, 3, false, false)             \
  X(52, GETSYSZEIT, 8, 2, false, false)         \
  X(53, DATEPACK, 6, 3, false, false)           \
  X(54, DATESTR, 4, 2, false, false)            \
  X(55, SDATESTR, 4, 2, false, false)           \
  X(56, STRDATE, 4, 1, true, false)             \
  X(57, TIMESTR, 4, 2, false, false)            \
  X(58, SPLITDATE, 14, 4, false, false)         \
  X(59, DOFILEOPEN, 18, 5, false, false)        \
  X(60, DOFILESAVE, 18, 5, false, false)        \
  X(61, FILE_DEL, 4, 1, false, false)           \
  X(62, FILE_COPY, 8, 2, false, false)          \
  X(63, FILE_SIZE, 4, 1, false, false)          \
  X(65, WEP, 2, 1, false, false)
