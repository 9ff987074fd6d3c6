// A toolkit for the tests: records every box it is asked to show and answers from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/toolkit.hpp"

namespace mervant::testing {

class ScriptedToolkit final : public platform::Toolkit {
 public:
  struct Box {
    platform::BoxKind kind;
    std::string text;  // Windows-1252, as the routine passed it
  };

  platform::ToolkitKind kind() const noexcept override { return platform::ToolkitKind::Scripted; }

  platform::BoxAnswer messageBox(platform::BoxKind kind, std::string_view text) override {
    boxes.push_back({kind, std::string(text)});
    if (answers.empty()) return kind == platform::BoxKind::Confirmation ? platform::BoxAnswer::Cancel : platform::BoxAnswer::Ok;
    const platform::BoxAnswer next = answers.front();
    answers.pop_front();
    return next;
  }

  std::uint16_t scrollLockState() override { return scrollLock; }

  std::vector<Box> boxes;                    // what was shown, in order
  std::deque<platform::BoxAnswer> answers;   // what the user will press; a closed box when empty
  std::uint16_t scrollLock = 0;
};

// Installs a scripted toolkit for the lifetime of the fixture.
class WithScriptedToolkit {
 public:
  WithScriptedToolkit() : override_(toolkit) {}
  ScriptedToolkit toolkit;

 private:
  platform::ToolkitOverride override_;
};

}  // namespace mervant::testing
