// The separators of amounts in German form.
#pragma once

namespace mervant {

inline constexpr unsigned char DecimalSep = ',';
inline constexpr unsigned char ThousandsSep = '.';

}  // namespace mervant
