// Stored texts under any sequence of stores, changes, reads and releases, held against a model.
#include <string>

#include "fuzz_support.hpp"

using namespace mervant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  constexpr std::size_t kSlots = 4;
  StringRef refs[kSlots] = {};
  std::string model[kSlots];

  while (input.left() > 0) {
    const std::uint8_t op = input.byte();
    const std::size_t slot = (op >> 2) % kSlots;
    switch (op & 3) {
      case 0: {  // a fresh store replaces the slot's text
        const ShortString text = input.text();
        REMSTR(&refs[slot]);
        refs[slot] = STORESTR(text);
        FUZZ_CHECK((refs[slot] == nullptr) == text.empty());
        model[slot] = text.str();
        break;
      }
      case 1: {
        const ShortString text = input.text();
        FUZZ_CHECK(CHANGESTR(&refs[slot], text) == refs[slot]);
        model[slot] = text.str();
        break;
      }
      case 2: {  // the text stored in a slot, read straight from its block (the same slot too)
        const std::size_t from = (op >> 4) % kSlots;
        if (refs[from] != nullptr) {
          CHANGESTR(&refs[slot], *reinterpret_cast<const ShortString*>(refs[from]));
          model[slot] = model[from];
        }
        break;
      }
      default:
        FUZZ_CHECK(REMSTR(&refs[slot]) == nullptr && refs[slot] == nullptr);
        model[slot].clear();
        break;
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
      FUZZ_CHECK(GETSTR(refs[i]).view() == model[i]);
      if (refs[i] != nullptr) FUZZ_CHECK(refs[i][0] == model[i].size());
    }
  }
  for (StringRef& ref : refs) REMSTR(&ref);
  return 0;
}
