// The C++ API of the library: every routine under its own name in namespace mervant.
#pragma once

#include "mervant/dates.hpp"
#include "mervant/files.hpp"
#include "mervant/frame.hpp"
#include "mervant/numbers.hpp"
#include "mervant/real48.hpp"
#include "mervant/shortstring.hpp"
#include "mervant/strings.hpp"
#include "mervant/windows.hpp"
