// Search, code pages, zero-terminated texts and default extensions on any bytes.
#include <memory>

#include "fuzz_support.hpp"

using namespace mervant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input whole(data, size);
  const ShortString all = whole.rest();

  // The source of ZEROSTRTOSTR in a block of exactly its bytes: when the first 254 hold no zero,
  // the block ends there, and reading one byte more is a fault.
  const std::size_t sourceSize = size < 254 ? size + 1 : 254;
  const std::unique_ptr<char[]> source(new char[sourceSize]);
  std::memcpy(source.get(), data, sourceSize <= size ? sourceSize : size);
  if (size < 254) source[size] = '\0';
  const ShortString copied = ZEROSTRTOSTR(source.get());
  const std::string_view raw(source.get(), sourceSize);
  const std::size_t zero = raw.find('\0');
  FUZZ_CHECK(copied.view() == raw.substr(0, zero == std::string_view::npos ? 254 : zero));

  fuzz::Input input(data, size);
  const unsigned char ch = input.byte();
  const ShortString sub = input.text();
  const ShortString text = input.rest();

  const std::uint8_t back = BACKPOS(static_cast<char>(ch), text);
  FUZZ_CHECK(back <= text.length());
  if (back > 0) FUZZ_CHECK(text.at(back) == ch);
  for (std::size_t i = back + 1u; i <= text.length(); ++i) FUZZ_CHECK(text.at(i) != ch);

  const std::uint8_t found = CPOS(sub, text);
  const std::size_t expected = sub.empty() ? std::string_view::npos : text.view().find(sub.view());
  FUZZ_CHECK(found == static_cast<std::uint8_t>(expected == std::string_view::npos ? text.length() + 1 : expected + 1));

  for (const bool convert : {false, true}) {
    const ShortString oem = STRING_ANSI2OEM(convert, all);
    const ShortString ansi = STRING_OEM2ANSI(convert, all);
    const std::size_t cut = convert ? all.view().find('\0') : std::string_view::npos;
    const std::size_t expectedLength = cut == std::string_view::npos ? all.length() : cut;
    FUZZ_CHECK(oem.length() == expectedLength && ansi.length() == expectedLength);
    if (!convert) FUZZ_CHECK(oem == all && ansi == all);
  }

  const ShortString named = DEFEXT(sub, text);
  FUZZ_CHECK(named == sub || named == ConcatStr(sub, text));
  return 0;
}
