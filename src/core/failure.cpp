// The handler for failures that escape a routine at the C interface: the "Anwendungsfehler" box
// through the toolkit in use, then the end of the program with exit status 1.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>
#include <utility>
#include <string>

#include "core/failure.hpp"
#include "platform/toolkits/toolkit.hpp"

namespace mervant {

std::string ApplicationErrorText(const char* className, const char* moduleFileName, const void* address,
                                 const char* message) {
  const std::size_t messageLength = std::strlen(message);
  const char* fullStop = (messageLength > 0 && message[messageLength - 1] == '.') ? "" : ".";
  const int needed = std::snprintf(nullptr, 0, "Exception %s in\nModul %s bei %p.\n%s%s\n", className,
                                   moduleFileName, address, message, fullStop);
  std::string text(static_cast<std::size_t>(needed), '\0');
  std::snprintf(text.data(), text.size() + 1, "Exception %s in\nModul %s bei %p.\n%s%s\n", className,
                moduleFileName, address, message, fullStop);
  return text;
}

std::pair<const char*, const char*> DescribeFailure(const std::exception& failure) noexcept {
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
    static const OutOfMemory outOfMemory;
    return {outOfMemory.className(), outOfMemory.what()};
  }
  const auto* known = dynamic_cast<const Error*>(&failure);
  return {known ? known->className() : "Exception", failure.what()};
}

namespace {

// The file name of the module that holds `address`: the shared library, or the program it is
// linked into.
const char* ModuleFileName(const void* address) noexcept {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "MERVANT";
  const char* slash = std::strrchr(info.dli_fname, '/');
  return slash ? slash + 1 : info.dli_fname;
}

// This thread's innermost ScopedProgramEnd. Initial-exec: every 16-bit call sets it.
constinit thread_local const ScopedProgramEnd* programEnd __attribute__((tls_model("initial-exec"))) = nullptr;

}  // namespace

ScopedProgramEnd::ScopedProgramEnd(End end, void* context) noexcept
    : end_(end), context_(context), previous_(programEnd) {
  programEnd = this;
}
ScopedProgramEnd::~ScopedProgramEnd() { programEnd = previous_; }

void HandleUncaughtFailure(const std::exception& failure, const void* address) noexcept {
  const auto [className, message] = DescribeFailure(failure);
  std::fflush(stdout);
  try {
    const std::string text = ApplicationErrorText(className, ModuleFileName(address), address, message);
    platform::ShowApplicationError(text);
  } catch (...) {
    std::fprintf(stderr, "Anwendungsfehler\nException %s in\n%s\n", className, message);
  }
  std::fflush(stderr);
  if (programEnd != nullptr && programEnd->end_ != nullptr) programEnd->end_(programEnd->context_, 1);
  std::_Exit(1);
}

}  // namespace mervant

namespace mervant {
namespace {

std::atomic<FailureMode> failureMode{FailureMode::Exit};

// This thread's last failure, kept in a fixed buffer: recording it must not allocate.
// Not initial-exec, unlike the flag below: it is touched only when a call fails, and the static
// TLS room that dlopen-ed libraries share is small.
thread_local char lastFailureText[160];

}  // namespace

constinit thread_local bool lastCallFailed __attribute__((tls_model("initial-exec"))) = false;

void SetFailureMode(FailureMode mode) noexcept { failureMode.store(mode, std::memory_order_relaxed); }

void FailCall(const std::exception& failure, const void* entry) noexcept {
  if (failureMode.load(std::memory_order_relaxed) == FailureMode::Exit) HandleUncaughtFailure(failure, entry);
  const auto [className, message] = DescribeFailure(failure);
  std::snprintf(lastFailureText, sizeof lastFailureText, "%s: %s", className, message);
  lastCallFailed = true;
}

const char* LastFailure() noexcept { return lastCallFailed ? lastFailureText : nullptr; }

}  // namespace mervant
