// The export table, written once. The C entry points, the 16-bit frame and the command line are
// all derived from these rows and from the signatures of the C++ routines they name.
//
// X(ordinal, NAME, argument bytes, number of C parameters, sets LastValError)
// The argument bytes and the C parameter count are checked at compile time against what the
// routine's signature gives.
#pragma once

#define MERVANT_EXPORTS(X)          \
  X(12, BOOLSTR, 2, 2, false)       \
  X(44, STORESTR, 4, 1, false)      \
  X(45, REMSTR, 4, 1, false)        \
  X(46, CHANGESTR, 8, 2, false)     \
  X(47, GETSTR, 4, 2, false)        \
  X(65, WEP, 2, 1, false)
