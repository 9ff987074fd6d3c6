// Writes the 16-bit test program that calls every export of MERVANT from a NE executable, each
// call's expected results being what the C ABI gives for the same arguments, computed here.
//   mervant_exports_program PROGRAM.asm FILES_DIRECTORY
// The file routines work on files in FILES_DIRECTORY, which this program prepares, uses for the
// C ABI's answers, and leaves prepared again for the 16-bit program. The windows answer as with
// no display (the toolkit none), as under the test, which runs Wine without one.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mervant/mervant.h"

namespace {

// One argument as both sides see it: RunC turns it into a C value or pointer, Emit into pushes
// and, for texts and variables, a labelled block of data. Which of number and bytes counts depends
// on the kind, so use the small constructor functions below to fill it.
struct Argument {
  // Text is a counted string and ZeroText a zero-terminated one. Answer is a 256-byte
  // zero-terminated buffer that is read back after the call. Ref passes the far address held in a
  // slot, while RefVariable passes the address of the slot itself, so that the routine can change
  // it.
  enum Kind { Word, Dword, Text, ZeroText, Real, TextVariable, WordVariable, DwordVariable, RefVariable, Ref, Answer };
  Kind kind;
  std::uint32_t number = 0;  // the value; a text variable's capacity; a reference's slot
  std::string bytes;         // a text (Windows-1252), a text variable's first content, a real's 6 bytes
};

Argument Word(std::uint32_t n) { return {Argument::Word, n & 0xFFFF, {}}; }
// Taking 64 bits lets negative values and large unsigned ones through alike, reduced modulo 2^32:
// -42 becomes 0xFFFFFFD6.
Argument Dword(std::int64_t n) { return {Argument::Dword, static_cast<std::uint32_t>(n), {}}; }
Argument Text(std::string s) { return {Argument::Text, 0, std::move(s)}; }
Argument ZeroText(std::string s) { return {Argument::ZeroText, 0, std::move(s)}; }
// The explicit length of 6 matters, since a real may contain zero bytes that would end a plain C
// string.
Argument Real(const MvReal48& r) { return {Argument::Real, 0, std::string(reinterpret_cast<const char*>(r.bytes), 6)}; }
Argument TextVariable(std::uint32_t capacity, std::string s) { return {Argument::TextVariable, capacity, std::move(s)}; }
Argument WordVariable() { return {Argument::WordVariable, 0, {}}; }
Argument DwordVariable() { return {Argument::DwordVariable, 0, {}}; }
Argument RefVariable(std::uint32_t slot) { return {Argument::RefVariable, slot, {}}; }
Argument Ref(std::uint32_t slot) { return {Argument::Ref, slot, {}}; }
Argument Answer(std::string s) { return {Argument::Answer, 0, std::move(s)}; }

// Tells RunC's caller where the result is found: Byte, Word and Dword in registers, Real in three
// of them, Ref as a far address, Text in a buffer the caller supplies. Clock marks a routine whose
// two outputs depend on the time and so cannot be compared exactly.
enum class Result { None, Byte, Word, Dword, Real, Ref, Text, Clock };

// A call to make on both sides. Arguments stand in the order they are pushed, and their number and
// kinds must fit what RunC's switch reads for the ordinal, since it indexes them without a check.
struct Case {
  std::uint16_t ordinal;
  std::vector<Argument> arguments;
  // Imports the routine by name instead of by ordinal; main then also writes an import line for
  // that name.
  bool byName = false;
  // The generated program defines ref_slot_0 alone, so a case that uses another slot needs a
  // definition added where main writes the data segment.
  int keepRefInSlot = -1;  // a stored-text result kept for later cases
};

// What the C ABI answered: the result and, for each by-reference argument, its bytes after the call.
struct Outcome {
  // Filled by RunC and turned into checks by Emit. The two vectors have one entry per argument,
  // also for arguments that return nothing, so that an argument's index finds its output.
  Result kind = Result::None;
  std::uint32_t number = 0;
  MvReal48 real{};
  std::string text;  // a text result, or the text of a stored-text result (refNull: none)
  bool refNull = false;
  std::vector<std::string> outputs;  // per argument; a reference variable's: its text
  std::vector<bool> outputNull;
};

// The first byte is the length, so up to 256 bytes are copied; the unsigned addition keeps that
// count intact for a length of 255.
std::string Counted(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s), s[0] + 1u); }
// The length has to fit one byte, so texts may have at most 255 characters: "lo" becomes the bytes
// 2, 108, 111.
std::string Counted(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

// The stored-text references the cases keep, by slot.
MvStringRef refSlots[4];

// Runs the case through the C ABI on arguments of its own.
Outcome RunC(const Case& c) {
  const auto& a = c.arguments;
  std::vector<std::string> texts;  // counted or zero-terminated forms
  std::vector<std::string> variables;
  // The filler equals the one Emit puts in the 16-bit word variables, so a word that a routine
  // leaves alone compares equal on both sides.
  std::uint16_t words[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
  std::int32_t dwords[2] = {0, 0};
  // All buffers are built before any pointer is taken, because a growing vector may move its
  // strings. Each argument gets an entry, even a number, to keep the indexes the same as in the
  // case.
  for (const Argument& arg : a) {
    std::string counted = Counted(arg.bytes);
    if (arg.kind == Argument::ZeroText) counted = arg.bytes + '\0';
    // Pads to 256 bytes, the same size as in the generated program. The text must be shorter than
    // that: a longer one would make the subtraction wrap around.
    if (arg.kind == Argument::Answer) counted = arg.bytes + std::string(256 - arg.bytes.size(), '\0');
    // The buffer has the full 256 bytes whatever the declared capacity; the capacity reaches the
    // routine as a separate value through wordAt.
    if (arg.kind == Argument::TextVariable) counted.resize(256, '\0');
    texts.push_back(counted);
  }
  auto textAt = [&](std::size_t i) { return reinterpret_cast<const unsigned char*>(texts[i].data()); };
  auto variableAt = [&](std::size_t i) { return reinterpret_cast<unsigned char*>(texts[i].data()); };
  auto zeroTextAt = [&](std::size_t i) { return texts[i].c_str(); };
  auto answerAt = [&](std::size_t i) { return texts[i].data(); };
  // For a text variable number is its capacity and for a reference its slot. That is why calls
  // such as STRIP take both variableAt(0) and wordAt(0) from a single argument.
  auto wordAt = [&](std::size_t i) { return static_cast<std::uint16_t>(a[i].number); };
  auto signedAt = [&](std::size_t i) { return static_cast<std::int16_t>(a[i].number); };
  auto dwordAt = [&](std::size_t i) { return static_cast<std::int32_t>(a[i].number); };
  auto realAt = [&](std::size_t i) {
    MvReal48 r;
    std::memcpy(r.bytes, a[i].bytes.data(), 6);
    return r;
  };
  Outcome o;
  // Room for a length byte and 255 characters, the longest counted string.
  unsigned char result[256] = {};
  MvStringRef ref = nullptr;
  // Records only the kind; the characters are copied out of result after the switch, when the
  // routine has filled it.
  const auto text = [&] { o.kind = Result::Text; };
  const auto byte = [&](std::uint8_t v) { o.kind = Result::Byte, o.number = v; };
  // The cast to 16 bits stops sign extension: -1 is kept as 65535, the unsigned form that the
  // emitted word comparison uses, and not as 0xFFFFFFFF.
  const auto word = [&](std::int16_t v) { o.kind = Result::Word, o.number = static_cast<std::uint16_t>(v); };
  const auto dword = [&](std::int32_t v) { o.kind = Result::Dword, o.number = static_cast<std::uint32_t>(v); };
  const auto real = [&](MvReal48 v) { o.kind = Result::Real, o.real = v; };
  const auto stored = [&](MvStringRef v) { o.kind = Result::Ref, ref = v; };
  // Arguments are fetched by fixed position, so this table and the case list in main must agree.
  // An ordinal without an entry ends the program, which keeps an unchecked call out of the output.
  switch (c.ordinal) {
    case 1: DELAY(dwordAt(0)); break;
    case 2: MELDEWINDOW(textAt(0), textAt(1), textAt(2)); break;
    case 3: ERRORWINDOW(textAt(0), textAt(1)); break;
    case 4: SERRORWINDOW(textAt(0), textAt(1)); break;
    case 5: WAITWINDOW(textAt(0), textAt(1)); break;
    case 6: WWAITWINDOW(textAt(0), textAt(1), textAt(2)); break;
    case 7: CLOSEWAIT(); break;
    case 8: GAUGEWINDOW(textAt(0), signedAt(1)); break;
    case 9: CLOSEGAUGE(); break;
    case 10: word(WAITEXEC(zeroTextAt(0), wordAt(1))); break;
    case 11: byte(JANEIN(textAt(0), textAt(1))); break;
    case 12: BOOLSTR(result, wordAt(0)), text(); break;
    case 13: SPACE(result, signedAt(0)), text(); break;
    case 14: F(result, textAt(0), wordAt(1)), text(); break;
    case 15: LOWSERCASE(result, textAt(0)), text(); break;
    case 16: STRIP(result, variableAt(0), wordAt(0)), text(); break;
    case 17: RSTRIP(result, variableAt(0), wordAt(0)), text(); break;
    case 18: SPDEL(result, textAt(0)), text(); break;
    case 19: DELSPACE(result, textAt(0)), text(); break;
    case 20: STRING_ANSI2OEM(result, wordAt(0), textAt(1)), text(); break;
    case 21: STRING_OEM2ANSI(result, wordAt(0), textAt(1)), text(); break;
    case 22: byte(BACKPOS(wordAt(0), textAt(1))); break;
    case 23: UPSTR(result, textAt(0)), text(); break;
    case 24: DOWNSTR(result, textAt(0)), text(); break;
    case 25: HEX(result, dwordAt(0)), text(); break;
    case 26: UPGANS(result, textAt(0)), text(); break;
    case 27: EXGANS(result, textAt(0)), text(); break;
    case 28: NOSPACE(result, variableAt(0), wordAt(0)), text(); break;
    case 29: byte(PASSWORD(textAt(0))); break;
    case 30: byte(CPOS(textAt(0), textAt(1))); break;
    case 31: real(STRDEZ(textAt(0))); break;
    case 32: DEZSTR(result, realAt(0)), text(); break;
    case 33: FORMDEZSTR(result, realAt(0), wordAt(1), wordAt(2)), text(); break;
    case 34: SIMPLEFORMDEZSTR(result, realAt(0), wordAt(1), wordAt(2)), text(); break;
    case 35: INTSTR(result, dwordAt(0)), text(); break;
    case 36: FORMINTSTR(result, dwordAt(0), wordAt(1)), text(); break;
    case 37: dword(STRINT(textAt(0))); break;
    case 38: RIGHTNULL(result, textAt(0), wordAt(1)), text(); break;
    case 39: CENTBLEN(result, textAt(0), wordAt(1)), text(); break;
    case 40: RIGHT(result, textAt(0), signedAt(1)), text(); break;
    case 41: dword(MIN(dwordAt(0), dwordAt(1))); break;
    case 42: byte(EXIST(textAt(0))); break;
    case 43: ZEROSTRTOSTR(result, zeroTextAt(0)), text(); break;
    case 44: stored(STORESTR(textAt(0))); break;
    // The routine receives the slot itself, and what it leaves there is checked afterwards through
    // the RefVariable argument, apart from the result.
    case 45: stored(REMSTR(&refSlots[wordAt(0)])); break;
    case 46: stored(CHANGESTR(&refSlots[wordAt(0)], textAt(1))); break;
    case 47: GETSTR(result, refSlots[wordAt(0)]), text(); break;
    case 48: LEFT(result, textAt(0), wordAt(1)), text(); break;
    case 49: real(RUNDEN(realAt(0), wordAt(1))); break;
    case 50: STROF(result, wordAt(0), wordAt(1)), text(); break;
    case 51: DEFEXT(result, textAt(0), textAt(1)), text(); break;
    // The two variables are matched to the case's DwordVariable arguments in order, starting at
    // index 0.
    case 52: GETSYSZEIT(&dwords[0], &dwords[1]), o.kind = Result::Clock; break;
    case 53: dword(DATEPACK(signedAt(0), signedAt(1), signedAt(2))); break;
    case 54: DATESTR(result, dwordAt(0)), text(); break;
    case 55: SDATESTR(result, dwordAt(0)), text(); break;
    case 56: dword(STRDATE(textAt(0))); break;
    case 57: TIMESTR(result, dwordAt(0)), text(); break;
    // The outputs start at words[1], which is why wordOutput below starts at 1; change both
    // together.
    case 58: SPLITDATE(signedAt(0), &words[1], &words[2], &words[3]); break;
    case 59: byte(DOFILEOPEN(wordAt(0), answerAt(1), zeroTextAt(2), zeroTextAt(3), zeroTextAt(4))); break;
    case 60: byte(DOFILESAVE(wordAt(0), answerAt(1), zeroTextAt(2), zeroTextAt(3), zeroTextAt(4))); break;
    case 61: FILE_DEL(textAt(0)); break;
    case 62: byte(FILE_COPY(textAt(0), textAt(1))); break;
    case 63: dword(FILE_SIZE(textAt(0))); break;
    case 65: word(WEP(signedAt(0))); break;
    default: std::cerr << "no C call for ordinal " << c.ordinal << '\n'; std::exit(1);
  }
  if (o.kind == Result::Text) o.text = Counted(result);
  // The text is copied right away, because later cases may change or release what the slot refers
  // to. The reference is kept only for a case that asks for it.
  if (o.kind == Result::Ref) {
    o.refNull = ref == nullptr;
    if (ref != nullptr) o.text = Counted(ref);
    if (c.keepRefInSlot >= 0) refSlots[c.keepRefInSlot] = ref;
  }
  int wordOutput = 1, dwordOutput = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::string out;
    bool null = false;
    switch (a[i].kind) {
      case Argument::TextVariable: out = Counted(textAt(i)); break;
      // The variables' bytes are taken in the host's order and later compared with the 16-bit
      // program's memory, so this relies on a little-endian host.
      case Argument::WordVariable: out = std::string(reinterpret_cast<const char*>(&words[wordOutput++]), 2); break;
      case Argument::DwordVariable: out = std::string(reinterpret_cast<const char*>(&dwords[dwordOutput++]), 4); break;
      case Argument::RefVariable:
        // Read after the call, so it shows the slot as the routine left it, null included.
        null = refSlots[a[i].number] == nullptr;
        if (!null) out = Counted(refSlots[a[i].number]);
        break;
      // Copies up to the first zero and puts the terminator back; whatever follows it in the
      // buffer is not compared.
      case Argument::Answer: out = zeroTextAt(i), out += '\0'; break;
      default: break;
    }
    o.outputs.push_back(out);
    o.outputNull.push_back(null);
  }
  return o;
}

// Writes each byte as a decimal number, so quotes, control characters and non-ASCII letters need
// no escaping in the assembler source. The cast through unsigned char keeps bytes above 127 from
// printing as negative.
std::string Bytes(const std::string& s) {
  if (s.empty()) return "";
  std::ostringstream out;
  out << "db ";
  for (std::size_t i = 0; i < s.size(); ++i) out << (i ? "," : "") << static_cast<unsigned>(static_cast<unsigned char>(s[i]));
  return out.str();
}

// The 16-bit program's lines for one case: data, pushes, the far call, the checks.
void Emit(std::ostream& code, std::ostream& data, const Case& c, const Outcome& o, std::size_t number,
          const char* name) {
  // The case's index, not its ordinal, makes the labels unique, since several ordinals are called
  // more than once: the first argument of case 5 is c5_0.
  const std::string tag = "c" + std::to_string(number);
  code << "\n  ; " << name << "\n  CASE_BEGIN \"" << name << "\"\n";
  const bool stringResult = o.kind == Result::Text;
  // The far address of the result buffer goes on the stack before the arguments. The routine does
  // not remove it, hence the add sp, 4 after the call.
  if (stringResult) code << "  push ds\n  push result_buffer\n";
  // Arguments are pushed from left to right, the order of the Pascal calling convention, and are
  // not taken off again here.
  for (std::size_t i = 0; i < c.arguments.size(); ++i) {
    const Argument& arg = c.arguments[i];
    const std::string label = tag + "_" + std::to_string(i);
    switch (arg.kind) {
      case Argument::Word: code << "  push word " << arg.number << '\n'; break;
      // The high word goes first, so that the value lies in memory with its low word at the lower
      // address: -42 is pushed as 65535, then 65494.
      case Argument::Dword: code << "  push word " << (arg.number >> 16) << "\n  push word " << (arg.number & 0xFFFF) << '\n'; break;
      case Argument::Text: data << label << ": " << Bytes(Counted(arg.bytes)) << '\n'; code << "  push ds\n  push " << label << '\n'; break;
      case Argument::ZeroText: data << label << ": " << Bytes(arg.bytes + '\0') << '\n'; code << "  push ds\n  push " << label << '\n'; break;
      case Argument::Answer:
        // The assembler works out the padding: "start.txt" with its zero takes 10 bytes, so 246
        // more follow.
        data << label << ": " << Bytes(arg.bytes + '\0') << "\n  times 256 - ($ - " << label << ") db 0\n";
        code << "  push ds\n  push " << label << '\n';
        break;
      case Argument::Real: {
        const auto b = [&](int k) { return static_cast<unsigned>(static_cast<unsigned char>(arg.bytes[k])); };
        // Pushes bytes 4-5, then 2-3, then 0-1. As the stack grows downwards, the six bytes end up
        // in their original order in memory.
        for (int k = 4; k >= 0; k -= 2) code << "  push word " << (b(k) | b(k + 1) << 8) << '\n';
        break;
      }
      case Argument::TextVariable:
        // Reserves the length byte plus the capacity: nine characters in a variable of capacity 20
        // take 10 bytes, and 11 zeros fill it up to 21. The first content must fit the capacity,
        // or the repeat count turns negative.
        data << label << ": " << Bytes(Counted(arg.bytes)) << "\n  times " << arg.number + 1 << " - ($ - " << label << ") db 0\n";
        // The capacity follows the address as an extra word, so this one argument takes three
        // pushes.
        code << "  push ds\n  push " << label << "\n  push word " << arg.number << '\n';
        break;
      case Argument::WordVariable: data << label << ": dw 0xEEEE\n"; code << "  push ds\n  push " << label << '\n'; break;
      case Argument::DwordVariable: data << label << ": dd 0xEEEEEEEE\n"; code << "  push ds\n  push " << label << '\n'; break;
      case Argument::RefVariable: code << "  push ds\n  push ref_slot_" << arg.number << '\n'; break;
      // Pushes the stored far address, segment before offset. It is read from the slot at run
      // time, because the address is known only once an earlier case has stored it.
      case Argument::Ref: code << "  push word [ref_slot_" << arg.number << " + 2]\n  push word [ref_slot_" << arg.number << "]\n"; break;
    }
  }
  if (c.byName) code << "  CALL_NAME MERVANT, " << name << '\n';
  else code << "  CALL_ORDINAL MERVANT, " << c.ordinal << '\n';
  if (stringResult) code << "  add sp, 4\n";
  code << "  CASE_CALLED\n";
  // The bytes at DS:label compared with the expected ones, which go into the data segment.
  const auto expectBytesAt = [&](const std::string& where, const std::string& expected, const std::string& suffix) {
    data << tag << "_expected_" << suffix << ": " << Bytes(expected) << '\n';
    // The code in where has to leave ES:DI at the bytes to check. The suffix, "result" or an
    // argument's index, keeps the labels of one case apart.
    code << where << "  EXPECT_BYTES_AT_ES_DI " << tag << "_expected_" << suffix << ", " << expected.size() << '\n';
  };
  const auto word = [](std::uint32_t v) { return std::to_string(v & 0xFFFF); };
  switch (o.kind) {
    case Result::None: break;
    case Result::Byte: code << "  EXPECT_BYTE kit_ax, " << o.number << ", kit_what_ax\n"; break;
    case Result::Word: code << "  EXPECT_WORD kit_ax, " << o.number << ", kit_what_ax\n"; break;
    case Result::Dword:
      // A 32-bit result comes back in DX:AX: 0xFFFFFFFB is expected as 65531 in AX and 65535 in
      // DX.
      code << "  EXPECT_WORD kit_ax, " << word(o.number) << ", kit_what_ax\n";
      code << "  EXPECT_WORD kit_dx, " << word(o.number >> 16) << ", kit_what_dx\n";
      break;
    case Result::Real: {
      // A real comes back in AX, BX and DX, lowest bytes first; within each pair the byte at the
      // lower index is the low half.
      const auto pair = [&](int k) { return std::to_string(o.real.bytes[k] | o.real.bytes[k + 1] << 8); };
      code << "  EXPECT_WORD kit_ax, " << pair(0) << ", kit_what_ax\n  EXPECT_WORD kit_bx, " << pair(2)
           << ", kit_what_bx\n  EXPECT_WORD kit_dx, " << pair(4) << ", kit_what_dx\n";
      break;
    }
    case Result::Ref:
      // Only null can be compared as an address. Any other reference has a value of its own in
      // each program, so its text is compared instead.
      if (o.refNull) {
        code << "  EXPECT_WORD kit_ax, 0, kit_what_ax\n  EXPECT_WORD kit_dx, 0, kit_what_dx\n";
      } else {
        // The stored text, read by the program through the far address it was given.
        expectBytesAt("  mov di, [kit_ax]\n  mov es, [kit_dx]\n", o.text, "result");
      }
      // Mirrors what RunC does with refSlots, so that later cases find the same stored text in
      // both programs.
      if (c.keepRefInSlot >= 0) {
        code << "  mov ax, [kit_ax]\n  mov [ref_slot_" << c.keepRefInSlot << "], ax\n  mov ax, [kit_dx]\n  mov [ref_slot_"
             << c.keepRefInSlot << " + 2], ax\n";
      }
      break;
    case Result::Text: expectBytesAt("  push ds\n  pop es\n  mov di, result_buffer\n", o.text, "result"); break;
    // The checks for the clock are written in the argument loop below, because its values are in
    // the variables.
    case Result::Clock: break;
  }
  for (std::size_t i = 0; i < c.arguments.size(); ++i) {
    const std::string label = tag + "_" + std::to_string(i);
    const Argument::Kind kind = c.arguments[i].kind;
    if (o.kind == Result::Clock) {
      std::uint32_t v;
      std::memcpy(&v, o.outputs[i].data(), 4);
      if (i == 0) {  // today's day number (a run across midnight would fail here)
        code << "  EXPECT_WORD " << label << ", " << word(v) << ", kit_what_memory\n  EXPECT_WORD " << label << " + 2, "
             << word(v >> 16) << ", kit_what_memory\n";
      } else {  // the seconds of the day, at most 15 minutes after this program's clock
        // A 32-bit subtraction, as the seconds of a day can exceed 65535. The jnz tests the flags
        // of the sbb, so nothing may come between them. With 50000 expected, 50120 leaves 120 in
        // AX and 0 in DX and passes; 49999 borrows, leaves DX at 0xFFFF and fails.
        code << "  mov ax, [" << label << "]\n  mov dx, [" << label << " + 2]\n  sub ax, " << word(v) << "\n  sbb dx, "
             << word(v >> 16) << "\n  jnz " << label << "_late\n  cmp ax, 900\n  jbe " << label << "_in_time\n"
             << label << "_late:\n  mov word [kit_what], kit_what_memory\n  call kit_fail\n" << label << "_in_time:\n";
      }
      // Skips the exact comparison below, which a clock that has moved on would fail.
      continue;
    }
    if (kind == Argument::RefVariable) {
      const std::string slot = "ref_slot_" + std::to_string(c.arguments[i].number);
      if (o.outputNull[i]) {
        code << "  EXPECT_WORD " << slot << ", 0, kit_what_memory\n  EXPECT_WORD " << slot << " + 2, 0, kit_what_memory\n";
      } else {
        // The les loads the slot's far address into ES:DI, so the text it refers to is compared
        // and not the address.
        expectBytesAt("  les di, [" + slot + "]\n", o.outputs[i], std::to_string(i));
      }
    } else if (kind == Argument::TextVariable || kind == Argument::WordVariable || kind == Argument::DwordVariable ||
               kind == Argument::Answer) {
      // Compares just the bytes RunC recorded: for a text variable its length byte and characters,
      // not the unused rest of its buffer.
      expectBytesAt("  push ds\n  pop es\n  mov di, " + label + "\n", o.outputs[i], std::to_string(i));
    }
  }
  code << "  CASE_END\n";
}

std::string Latin(const char* utf8) {
  // The few non-ASCII characters used here, in the Windows character set.
  std::string out;
  for (const char* p = utf8; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // In UTF-8 the letters U+00C0 to U+00FF are 0xC3 and a byte from 0x80 to 0xBF, and their
    // Windows-1252 code is that second byte plus 0x40: 0xC3 0xA4 gives 0xE4. This needs literals
    // encoded as UTF-8; other bytes pass through unchanged.
    if (c == 0xC3) {
      out += static_cast<char>(static_cast<unsigned char>(p[1]) + 0x40);
      ++p;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " PROGRAM.asm FILES_DIRECTORY\n";
    return 2;
  }
  const std::string directory = argv[2];
  // Both paths are also written into the generated program as counted texts, so they must mean the
  // same place when it runs and stay within 255 characters.
  const std::string source = directory + "/source.txt", copy = directory + "/copy.txt";
  // Puts back the starting state: the source present with known content, the copy absent. An
  // already existing directory just makes mkdir fail, which does no harm.
  const auto prepare = [&] {
    mkdir(directory.c_str(), 0755);
    std::remove(copy.c_str());
    std::ofstream(source, std::ios::binary) << "Daten aus dem alten Programm\r\n";
  };
  prepare();
  mv_set_toolkit(MV_TOOLKIT_NONE);
  // The leading byte is the length, 11 here and 5 below. The literal is split after it because a
  // hex escape would otherwise take in the digits that follow.
  const MvReal48 amount = STRDEZ(reinterpret_cast<const unsigned char*>("\x0b" "1234567,891"));
  const MvReal48 small = STRDEZ(reinterpret_cast<const unsigned char*>("\x05" "2,345"));

  // The order matters, as both programs run the cases one after another with shared state. Case 44
  // fills slot 0, which 47, 46, 47 and 45 then read, change and release; 62 makes the copy that 63
  // and 42 look at, and 61 deletes it before 42 asks again. Keep such groups together and in
  // sequence.
  std::vector<Case> cases = {
      {1, {Dword(1)}},
      {2, {Text(""), Text("Meldung"), Text("aus dem 16-Bit-Programm")}},
      {3, {Text("Fehler"), Text("Detail")}},
      {4, {Text("Fehler"), Text("Detail")}},
      {5, {Text("Bitte warten"), Text("")}},
      {6, {Text("Erste"), Text("Zweite"), Text("Dritte")}},
      {7, {}},
      {8, {Text("Fortschritt"), Word(40)}},
      {9, {}},
      {10, {ZeroText("true"), Word(1)}},
      {11, {Text("Frage?"), Text("")}},
      {12, {Word(0x101)}},
      {12, {Word(0x100)}},
      {13, {Word(7)}},
      {14, {Text("abc"), Word(6)}},
      {15, {Text(Latin("ÄÖÜ ABC"))}},
      {16, {TextVariable(20, "  hallo  ")}},
      {17, {TextVariable(20, "  hallo  ")}},
      {18, {Text("  a  b  ")}},
      {19, {Text(" 1 2 3 ")}},
      {20, {Word(1), Text(Latin("Größe"))}},
      {21, {Word(1), Text("\x84\x94\x81")}},
      {22, {Word('.'), Text("datei.tar.gz")}},
      {23, {Text(Latin("straße äöü"))}, true},
      {24, {Text(Latin("STRASSE ÄÖÜ"))}},
      {25, {Dword(0xBEEF)}, true},
      {26, {Text("ab 'cd' ef")}},
      {27, {Text("ab 'cd' ef")}},
      {28, {TextVariable(20, " a b c ")}},
      {29, {Text("geheim")}},
      {30, {Text("lo"), Text("hallo")}},
      {31, {Text("1234,5")}},
      {31, {Text("12x")}},
      {32, {Real(small)}},
      {33, {Real(amount), Word(14), Word(2)}},
      {34, {Real(amount), Word(14), Word(2)}},
      {35, {Dword(-42)}},
      {36, {Dword(7), Word(3)}},
      {37, {Text("123x")}},
      {37, {Text("-2147483648")}},
      {38, {Text("42"), Word(5)}},
      {39, {Text("ab"), Word(6)}},
      {40, {Text("abc"), Word(6)}},
      {41, {Dword(-5), Dword(3)}},
      {42, {Text(source)}},
      {43, {ZeroText("zero terminated")}},
      {44, {Text("gespeichert")}, false, 0},
      {47, {Ref(0)}},
      {46, {RefVariable(0), Text(Latin("geändert und länger als vorher"))}},
      {47, {Ref(0)}},
      {45, {RefVariable(0)}},
      {48, {Text("abcdef"), Word(3)}},
      {49, {Real(small), Word(2)}},
      {50, {Word('*'), Word(5)}},
      {51, {Text("brief"), Text("TXT")}},
      {52, {DwordVariable(), DwordVariable()}},
      {53, {Word(24), Word(12), Word(1996)}},
      {54, {Dword(3220)}},
      {55, {Dword(3220)}},
      {56, {Text(" 24.12.96 ")}, true},
      {57, {Dword(45296)}},
      {58, {Word(3220), WordVariable(), WordVariable(), WordVariable()}},
      {59, {Word(0), Answer("start.txt"), ZeroText("."), ZeroText("Alle|*.*|"), ZeroText(Latin("Öffnen"))}},
      {60, {Word(0), Answer("start.txt"), ZeroText("."), ZeroText("Alle|*.*|"), ZeroText("Sichern")}},
      {62, {Text(source), Text(copy)}},
      {63, {Text(copy)}},
      {42, {Text(copy)}},
      {61, {Text(copy)}},
      {42, {Text(copy)}},
      {65, {Word(0)}},
  };

  // Code and data are collected apart, since each case adds to both while the program needs them
  // in separate segments.
  std::ostringstream code, data;
  // A set, so that a routine called by name in several cases is imported once.
  std::set<std::string> byName;
  std::set<std::uint16_t> covered;
  std::size_t count = 0;
  const MvExport* exports = mv_exports(&count);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const MvExport* routine = mv_export_by_ordinal(cases[i].ordinal);
    if (routine == nullptr) return 1;
    if (cases[i].byName) byName.insert(routine->name);
    covered.insert(cases[i].ordinal);
    // RunC makes its call as the cases are walked, so refSlots and the files pass through the same
    // states here as they will in the 16-bit program.
    Emit(code, data, cases[i], RunC(cases[i]), i, routine->name);
  }
  // Holds the case list to the export table: a new export without a case stops the run here,
  // before any program is written.
  for (std::size_t i = 0; i < count; ++i) {
    if (!covered.count(exports[i].ordinal)) {
      std::cerr << "no case calls " << exports[i].name << '\n';
      return 1;
    }
  }
  // The cases above have copied and deleted files, so the starting state is restored for the
  // 16-bit program's own run.
  prepare();

  // Opened only now, so that a failure in the steps above does not leave an emptied or partial
  // program behind.
  std::ofstream out(argv[1]);
  out << "; Written by mervant_exports_program: every export of MERVANT called from a 16-bit program,\n"
         "; the expected results those of the C ABI for the same arguments.\n"
         "%include \"ne.inc\"\nNE_PROGRAM \"EXPORTS\", \"Every export of MERVANT\"\nNE_MODULES KERNEL, MERVANT\n";
  for (const std::string& name : byName) out << "NE_IMPORT_NAME MERVANT, " << name << '\n';
  // The result buffer is shared by all cases with a text result, which works because each case
  // checks it before the next call. The slot starts out null, like refSlots here.
  out << "%include \"report.inc\"\n  CODE\nstart:\n  REPORT_OPEN \"exports.out\"\n"
      << code.str() << "\n  REPORT_CLOSE\n  retf\n  DATA\nresult_buffer: times 256 db 0\n"
      << "ref_slot_0: dd 0\n" << data.str() << "NE_END\n";
  return out ? 0 : 1;
}
