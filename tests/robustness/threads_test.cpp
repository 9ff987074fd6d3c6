// Several threads read numbers and dates at once: each must get the single-threaded answers and
// the single-threaded LastValError positions, whatever the other threads convert meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/state.hpp"
#include "mervant/mervant.hpp"
#include "support/fixed_clock.hpp"

namespace mervant {
namespace {

enum class Routine { kStrdate, kStrint, kStrdez };

struct Conversion {
  Routine routine;
  ShortString text;
};

struct Answer {
  std::int64_t value = 0;  // the number, or the six bytes of the Real48
  std::uint16_t lastValError = 0;
  bool overflow = false;
  bool operator==(const Answer&) const = default;
};

// Texts that stop at different places, so that a position leaking from another thread shows.
const Conversion kConversions[] = {
    {Routine::kStrdate, "24.12.96"},     {Routine::kStrdate, "241296"},     {Routine::kStrdate, "1.1.2000"},
    {Routine::kStrdate, " 24. 12. 96 "}, {Routine::kStrdate, "29.2.97"},    {Routine::kStrdate, "24 .12.96"},
    {Routine::kStrdate, "-7"},           {Routine::kStrdate, "0"},          {Routine::kStrdate, "24.12.96x"},
    {Routine::kStrdate, "+5.3.96"},      {Routine::kStrdate, ""},           {Routine::kStrdate, "31.12.2076"},
    {Routine::kStrint, "123"},           {Routine::kStrint, "  42 "},       {Routine::kStrint, "12abc"},
    {Routine::kStrint, "$FFFFFFFF"},     {Routine::kStrint, "2147483648"},  {Routine::kStrint, "3000000000"},
    {Routine::kStrint, "- 7"},           {Routine::kStrint, "abc"},         {Routine::kStrint, "$1G"},
    {Routine::kStrdez, "0.1"},           {Routine::kStrdez, "  -2.5E+1"},   {Routine::kStrdez, "12,5"},
    {Routine::kStrdez, "1.5x"},          {Routine::kStrdez, "1Ex"},         {Routine::kStrdez, "1E$10"},
    {Routine::kStrdez, "1e-45"},         {Routine::kStrdez, "1e39"},        {Routine::kStrdez, "-"},
    {Routine::kStrdez, "123456789012345678901234567890"},
};
constexpr std::size_t kCount = sizeof kConversions / sizeof kConversions[0];

// What LastValError holds before each conversion: the forms of STRDATE that read no number ("0",
// the empty text) leave it as it was.
constexpr std::uint16_t kUntouched = 0x7777;

Answer Convert(const Conversion& c) {
  SetLastValError(kUntouched);
  Answer answer;
  switch (c.routine) {
    case Routine::kStrdate:
      answer.value = STRDATE(c.text);
      break;
    case Routine::kStrint:
      answer.value = STRINT(c.text);
      break;
    case Routine::kStrdez:
      try {
        const Real48 real = STRDEZ(c.text);
        const auto& bytes = real.bytes();
        for (int i = 5; i >= 0; --i) answer.value = answer.value << 8 | bytes[i];
      } catch (const Overflow&) {
        answer.overflow = true;
      }
      break;
  }
  answer.lastValError = LastValError();
  return answer;
}

TEST(ThreadsTest, ConcurrentConversionsGiveTheSingleThreadedAnswers) {
  // "0" and "-7" read today's date: a fixed day keeps them the same across midnight.
  const platform::FixedClock christmas({1996, 12, 24}, {13, 45, 30, 0});
  const platform::ScopedClock clock(christmas);

  Answer expected[kCount];
  for (std::size_t i = 0; i < kCount; ++i) expected[i] = Convert(kConversions[i]);

  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<int> mismatches{0};
  std::atomic<int> firstWrong{-1};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        // Each thread walks the table from its own starting point, so different routines overlap.
        for (std::size_t k = 0; k < kCount; ++k) {
          const std::size_t i = (k + static_cast<std::size_t>(t) * 5) % kCount;
          if (!(Convert(kConversions[i]) == expected[i])) {
            ++mismatches;
            int none = -1;
            firstWrong.compare_exchange_strong(none, static_cast<int>(i));
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(mismatches.load(), 0) << "first wrong answer for '"
                                  << (firstWrong >= 0 ? kConversions[firstWrong].text.str() : std::string())
                                  << "'";
}

// The answers themselves, so that a routine that gets them wrong on every thread alike is caught
// by its own tests and not mistaken for a threading fault here.
TEST(ThreadsTest, TheSingleThreadedAnswersAreTheKnownOnes) {
  const platform::FixedClock christmas({1996, 12, 24}, {13, 45, 30, 0});
  const platform::ScopedClock clock(christmas);
  const struct {
    std::size_t index;
    std::int64_t value;
    std::uint16_t lastValError;
  } known[] = {
      {0, 3220, 0},  {1, 3220, 0},       {2, 4323, 0}, {4, -32767, 0},   {6, 3213, 0},
      {7, 3220, kUntouched},  {10, 0, kUntouched},         {12, 123, 0}, {13, 42, 5},      {14, 12, 3},
      {15, -1, 0},   {16, 0, 11},        {17, 300000000, 10},            {19, 0, 1},
  };
  for (const auto& k : known) {
    const Answer a = Convert(kConversions[k.index]);
    EXPECT_EQ(a.value, k.value) << kConversions[k.index].text.str();
    EXPECT_EQ(a.lastValError, k.lastValError) << kConversions[k.index].text.str();
  }
  EXPECT_TRUE(Convert(kConversions[28]).overflow) << "1e39";
}

}  // namespace
}  // namespace mervant
