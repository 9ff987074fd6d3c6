// Texts in C++: ShortString is a 256-byte value type (length byte, then up to 255 characters of
// the Windows character set) and never allocates. Build and run:
//   c++ -std=c++20 texts.cpp $(pkg-config --cflags --libs mervant) -o texts && ./texts
#include <iostream>
#include <string_view>

#include <mervant/mervant.hpp>

int main() {
  using namespace mervant;

  ShortString flag = BOOLSTR(true);
  std::string_view shown = flag.view();  // "TRUE", no copy
  std::cout << "BOOLSTR(true) = " << shown << '\n';

  // A caller's string by reference: changed in place, never beyond its capacity.
  ShortString name("  Meier,   Hans  ");
  STRIP(StringVar(name));
  std::cout << "STRIP = [" << name.view() << "]\n";

  std::cout << "RIGHT(\"42\", 6) = [" << RIGHT("42", 6).view() << "]\n";
  std::cout << "F(\"Rechnung\", 4) = [" << F("Rechnung", 4).view() << "]\n";
  std::cout << "UPGANS = " << UPGANS("name = 'meier'").view() << '\n';

  // Number conversions leave where they stopped in this thread's LastValError.
  std::int32_t number = STRINT("  -17 Stueck");
  std::cout << "STRINT = " << number << ", LastValError = " << LastValError() << '\n';
}
