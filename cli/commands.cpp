/*
 * Makes the export table callable from the command line and finds a routine by typed name or
 * ordinal. Commands() expands the table's macro into a static vector, and FindCommand() builds an
 * index over that vector on its first call. The index keeps pointers to the vector's elements; the
 * vector is const, so they stay valid. A word that begins with a digit is looked up by ordinal,
 * any other word by the hash of its upper-case form.
 */
#include "commands.hpp"

#include <array>
#include <cstdint>

#include "abi/entry_forms.hpp"
#include "abi/export_table.hpp"
#include "mervant/shortstring.hpp"

namespace mervant::cli {
namespace {

char UpperAsciiName(char c) { return static_cast<char>(UpCaseChar(static_cast<unsigned char>(c))); }

// FNV-1a over the name in upper case.
std::uint32_t NameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(UpperAsciiName(c))) * 16777619u;
  return hash;
}

// Only the typed side is folded, so an exported name must itself be in upper case to match. The
// last test refuses a mere prefix: UPST does not find UPSTR.
bool SameName(std::string_view typed, const char* exported) {
  std::size_t i = 0;
  for (; i < typed.size(); ++i) {
    if (exported[i] == '\0' || UpperAsciiName(typed[i]) != exported[i]) return false;
  }
  return exported[i] == '\0';
}

// Built once: the routines by ordinal in an array, by name in an open-addressing hash table at
// most a quarter full.
class CommandIndex {
 public:
  CommandIndex() {
    // A power of two lets the mask replace a division: 100 routines give 512 slots and the mask
    // 511.
    std::size_t slots = 1;
    while (slots < 4 * Commands().size()) slots *= 2;
    byName_.resize(slots);
    mask_ = static_cast<std::uint32_t>(slots - 1);
    for (const Command& command : Commands()) {
      const std::uint16_t ordinal = command.exported->ordinal;
      // Ordinals without a routine stay null, which find() returns as not found.
      if (byOrdinal_.size() <= ordinal) byOrdinal_.resize(ordinal + 1u);
      byOrdinal_[ordinal] = &command;
      std::uint32_t slot = NameHash(command.exported->name) & mask_;
      while (byName_[slot] != nullptr) slot = (slot + 1) & mask_;
      byName_[slot] = &command;
    }
  }

  const Command* find(std::string_view word) const noexcept {
    if (word.empty()) return nullptr;
    if (word[0] >= '0' && word[0] <= '9') return byOrdinalText(word);
    // The probe ends at the first empty slot, and the spare slots guarantee that there is one.
    for (std::uint32_t slot = NameHash(word) & mask_; byName_[slot] != nullptr; slot = (slot + 1) & mask_) {
      if (SameName(word, byName_[slot]->exported->name)) return byName_[slot];
    }
    return nullptr;
  }

 private:

  // Decimal as --list prints it: no sign, no leading zero.
  const Command* byOrdinalText(std::string_view word) const noexcept {
    // Five digits cannot overflow the sum below. "0" alone passes, "07" does not.
    if (word.size() > 5 || (word.size() > 1 && word[0] == '0')) return nullptr;
    std::uint32_t ordinal = 0;
    for (const char c : word) {
      if (c < '0' || c > '9') return nullptr;
      ordinal = ordinal * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return ordinal < byOrdinal_.size() ? byOrdinal_[ordinal] : nullptr;
  }

  std::vector<const Command*> byOrdinal_;
  std::vector<const Command*> byName_;
  std::uint32_t mask_ = 0;
};

}  // namespace

const std::vector<Command>& Commands() {
// The values follow the order of the fields in Command.
#define MERVANT_COMMAND(ordinal, NAME, bytes, arity, setsLastValError, resultInPlace)                 \
  Command{mv_export_by_ordinal(ordinal), setsLastValError, CliCall<MERVANT_ROUTINE(NAME)>::parameterTypes(), \
          CliCall<MERVANT_ROUTINE(NAME)>::kArgumentCount, &CliCall<MERVANT_ROUTINE(NAME)>::call,                   \
          &abi::TextOfRow(abi::RowOf(#NAME)), CliCall<MERVANT_ROUTINE(NAME)>::parameterForms(),                   \
          CliCall<MERVANT_ROUTINE(NAME)>::kResultKind},
  static const std::vector<Command> all = {MERVANT_EXPORTS(MERVANT_COMMAND)};
#undef MERVANT_COMMAND
  return all;
}

const Command* FindCommand(std::string_view nameOrOrdinal) {
  static const CommandIndex index;
  return index.find(nameOrOrdinal);
}

const std::string& ArgumentName(std::size_t index) {
  static const auto names = [] {
    std::array<std::string, kMostArguments> all;
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = "argument " + std::to_string(i + 1);
    return all;
  }();
  return names[index];
}

}  // namespace mervant::cli
