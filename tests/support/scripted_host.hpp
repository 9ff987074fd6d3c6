// The host program's queue as a test scripts it: pump() answers from `answers` (1 served, 2 the
// quit request with its code from `quitCodes`), then 0; every turn is counted, and post_quit and
// enable_windows are recorded in `calls` ("Q<code>", "D" disabled, "E" enabled) in their order.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "mervant/mervant.h"

namespace mervant::testing {

struct ScriptedHost {
  std::deque<int> answers;
  std::deque<std::int32_t> quitCodes;
  std::function<void()> onPump;  // runs inside each pump, as the host's window procedures do
  std::atomic<int> pumps{0};
  std::thread::id pumpThread;  // of the last turn
  std::vector<std::int32_t> posted;
  std::chrono::steady_clock::time_point postedAt;
  std::string calls;

  static int pump(void* context, std::int32_t* exitCode) {
    auto* self = static_cast<ScriptedHost*>(context);
    ++self->pumps;
    self->pumpThread = std::this_thread::get_id();
    if (self->onPump) self->onPump();
    if (self->answers.empty()) return 0;
    const int answer = self->answers.front();
    self->answers.pop_front();
    if (answer == 2) {
      *exitCode = self->quitCodes.front();
      self->quitCodes.pop_front();
    }
    return answer;
  }
  static void postQuit(void* context, std::int32_t exitCode) {
    auto* self = static_cast<ScriptedHost*>(context);
    self->posted.push_back(exitCode);
    self->postedAt = std::chrono::steady_clock::now();
    self->calls += "Q" + std::to_string(exitCode);
  }
  static void enableWindows(void* context, int enabled) { static_cast<ScriptedHost*>(context)->calls += enabled ? "E" : "D"; }

  void install() {
    MvHost host{};
    host.size = sizeof host;
    host.context = this;
    host.pump = &ScriptedHost::pump;
    host.post_quit = &ScriptedHost::postQuit;
    host.enable_windows = &ScriptedHost::enableWindows;
    mv_set_host(&host);
  }
};

}  // namespace mervant::testing
