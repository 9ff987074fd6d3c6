/*
 * Checks the conversions between Windows-1252 (ANSI) and code page 850 (OEM), and from the latter
 * to Unicode, at three levels: single bytes, zero-terminated buffers and the ShortString routines.
 * IconvByte supplies independent answers from the C library for the byte tests. The longer texts
 * are checked against literals or against the byte functions, which the byte tests have compared
 * with iconv.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>

#include "mervant/mervant.hpp"
#include "platform/system/codepage.hpp"
#include "string_testing.hpp"

namespace mervant {
namespace {

// The C library's own conversion of one byte; nothing when the target set lacks the character.
class IconvByte {
 public:
  // iconv_open takes the target set first, and so does this constructor.
  IconvByte(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~IconvByte() {
    // A failed iconv_open returns -1, not null, and such a handle must not be passed to
    // iconv_close.
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
  }
  bool usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  std::optional<std::string> operator()(unsigned char byte) const {
    // A call without input puts the descriptor back into its initial state, so that no byte
    // depends on the one converted before it, even after an error.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    // outLeft counts the unused bytes: a character of three UTF-8 bytes leaves 5 of 8, giving a
    // length of 3.
    return std::string(out, sizeof out - outLeft);
  }

 private:
  iconv_t handle_;
};

struct Direction {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table below capture nothing.
  unsigned char (*convert)(unsigned char);
  const char* to;
  const char* from;
};

constexpr Direction kDirections[] = {
    {"ANSI to OEM", [](unsigned char c) { return platform::AnsiToOemChar(c); }, "CP850", "WINDOWS-1252"},
    {"OEM to ANSI", [](unsigned char c) { return platform::OemToAnsiChar(c); }, "WINDOWS-1252", "CP850"},
};

// Every character both sets have converts as the C library converts it; a character the target
// set lacks becomes one that the target set does have, never byte 0.
TEST(CodePages, EveryByteAgreesWithIconv) {
  for (const Direction& d : kDirections) {
    const IconvByte oracle(d.to, d.from);
    ASSERT_TRUE(oracle.usable()) << d.name;
    // Decoding a byte of the target set to UTF-8 shows whether that set assigns it a character at
    // all; Windows-1252 leaves a few bytes without one.
    const IconvByte targetHasIt("UTF-8", d.to);
    int shared = 0;
    for (int code = 0; code < 256; ++code) {
      const auto byte = static_cast<unsigned char>(code);
      const unsigned char converted = d.convert(byte);
      if (const auto expected = oracle(byte)) {
        ++shared;
        EXPECT_EQ(std::string(1, static_cast<char>(converted)), *expected) << d.name << " byte " << code;
      } else {
        // Byte 0 itself exists in both sets and takes the branch above, so a 0 here could only be
        // a bad substitute, one that would also end a zero-terminated text early.
        EXPECT_NE(converted, 0) << d.name << " byte " << code;
        EXPECT_TRUE(targetHasIt(converted).has_value()) << d.name << " byte " << code;
      }
    }
    // Guards the comparison itself: if iconv refused most bytes, the exact check above would
    // hardly run and the test would say little.
    EXPECT_GE(shared, 220) << d.name;
  }
}

TEST(CodePages, GermanLettersAndControlCodes) {
  const struct {
    unsigned char ansi, oem;
  } letters[] = {{0xE4, 0x84}, {0xF6, 0x94}, {0xFC, 0x81}, {0xC4, 0x8E}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1}};
  for (const auto& l : letters) {
    EXPECT_EQ(platform::AnsiToOemChar(l.ansi), l.oem);
    EXPECT_EQ(platform::OemToAnsiChar(l.oem), l.ansi);
  }
  // The lower half, control codes included, is the same in both sets and must pass through
  // unchanged.
  for (int code = 0; code < 128; ++code) {
    EXPECT_EQ(platform::AnsiToOemChar(static_cast<unsigned char>(code)), code);
    EXPECT_EQ(platform::OemToAnsiChar(static_cast<unsigned char>(code)), code);
  }
}

// The shared characters come back unchanged after a conversion there and back.
TEST(CodePages, SharedCharactersRoundTrip) {
  const IconvByte ansiToOem("CP850", "WINDOWS-1252");
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    // A character without a counterpart becomes a substitute, from which the original can't be
    // recovered, so it is left out.
    if (ansiToOem(byte)) {
      EXPECT_EQ(platform::OemToAnsiChar(platform::AnsiToOemChar(byte)), byte) << code;
    }
  }
}

TEST(CodePages, ZeroTerminatedConversionStopsAtTheZeroAndWorksInPlace) {
  char text[] = "Gr\xFC\xDF" "e";
  // One byte becomes one byte, so a buffer of the same size, terminator included, is enough.
  char converted[sizeof text];
  platform::AnsiToOem(text, converted);
  EXPECT_STREQ(converted, "Gr\x81\xE1" "e");
  // Source and target are the same buffer here, so each byte must be read before its place is
  // overwritten.
  platform::OemToAnsi(converted, converted);
  EXPECT_STREQ(converted, text);
}

TEST(CodePages, StringRoutinesConvertOnlyWhenAskedAndCutAtAZeroByte) {
  const ShortString umlauts("\xC4\xD6\xDC\xE4\xF6\xFC\xDF");
  EXPECT_EQ(STRING_ANSI2OEM(true, umlauts), ShortString("\x8E\x99\x9A\x84\x94\x81\xE1"));
  EXPECT_EQ(STRING_OEM2ANSI(true, STRING_ANSI2OEM(true, umlauts)), umlauts);

  // The explicit length 3 keeps the zero byte and what follows it. Without conversion all three
  // bytes come back; with it only the first remains.
  const ShortString withZero(std::string("\xE4\0\xF6", 3));
  EXPECT_EQ(STRING_ANSI2OEM(false, withZero), withZero);
  EXPECT_EQ(STRING_OEM2ANSI(false, withZero), withZero);
  EXPECT_EQ(STRING_ANSI2OEM(true, withZero), ShortString("\x84"));
  EXPECT_EQ(STRING_OEM2ANSI(true, ShortString(std::string("\x84\0\x94", 3))), ShortString("\xE4"));
  EXPECT_EQ(STRING_ANSI2OEM(true, ShortString()), ShortString());
  EXPECT_EQ(STRING_OEM2ANSI(true, ShortString()), ShortString());
}

TEST(CodePages, EveryByteOfAFullTextConvertsInPlaceOfItsOwn) {
  ShortString all;
  all.setLength(255);
  // Position i holds byte i, counted from 1. Byte 0 is left out because a conversion would cut the
  // text there.
  for (int i = 1; i <= 255; ++i) all.at(i) = static_cast<unsigned char>(i);
  const ShortString oem = STRING_ANSI2OEM(true, all);
  const ShortString ansi = STRING_OEM2ANSI(true, all);
  ASSERT_EQ(oem.length(), 255);
  ASSERT_EQ(ansi.length(), 255);
  for (int i = 1; i <= 255; ++i) {
    EXPECT_EQ(oem.at(i), platform::AnsiToOemChar(static_cast<unsigned char>(i)));
    EXPECT_EQ(ansi.at(i), platform::OemToAnsiChar(static_cast<unsigned char>(i)));
  }
}

// Code page 850 to Unicode is exact, box drawing included, for every byte; a text converts byte by
// byte into its UTF-8 form.
TEST(CodePages, OemBytesHaveTheirOwnCodePoints) {
  const IconvByte oemToUtf8("UTF-8", "CP850");
  ASSERT_TRUE(oemToUtf8.usable());
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    const auto expected = oemToUtf8(byte);
    ASSERT_TRUE(expected.has_value()) << code;
    char utf8[4];
    EXPECT_EQ(std::string(utf8, platform::EncodeUtf8(platform::OemCodePoint(byte), utf8)), *expected) << code;
  }
  const std::string oem = "M\x81ller \xC9\xCD\xBB \xFE";  // Müller, a box corner and line, a black square
  // The text has 12 characters, each needing at most three bytes in UTF-8, and one more byte holds
  // the closing zero.
  char out[3 * 12 + 1];
  const std::size_t length = platform::OemToUtf8(oem, out);
  EXPECT_EQ(std::string(out, length), "M\xC3\xBCller \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xE2\x96\xA0");
  // The returned length does not count the closing zero, which stands right behind the text.
  EXPECT_EQ(out[length], 0);
}

}  // namespace
}  // namespace mervant
