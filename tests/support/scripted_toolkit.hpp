// A toolkit for the tests: records every box, window and chooser it is asked to show, and answers
// from a script.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkits/toolkit.hpp"
#include "windows/window_slots.hpp"

namespace mervant::testing {

class ScriptedToolkit final : public platform::Toolkit {
 public:
  struct Box {
    platform::BoxKind kind;
    std::string text;  // Windows-1252, as the routine passed it
  };

  struct DrawnLine {
    std::string text;
    int x, y;
    friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
    friend std::ostream& operator<<(std::ostream& out, const DrawnLine& line) {
      return out << '"' << line.text << "\" at " << line.x << ',' << line.y;
    }
  };

  // What happened to one window, kept after the window is destroyed. The close box is
  // `visible = false`.
  struct WindowRecord {
    int shown = 0;
    bool visible = false;
    bool destroyed = false;
    std::vector<std::vector<DrawnLine>> drawings;  // wait window: each drawLines, in order
    std::string label;                              // gauge window
    std::vector<int> painted;                       // gauge window: each value painted
  };

  struct PasswordReply {
    platform::PasswordAnswer answer;
    std::string entry;  // Windows-1252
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

  std::unique_ptr<platform::WaitWindow> createWaitWindow() override {
    step("create");
    return std::make_unique<Wait>(*this, waitWindows.emplace_back());
  }

  std::unique_ptr<platform::GaugeWindow> createGaugeWindow() override {
    step("create");
    return std::make_unique<Gauge>(*this, gaugeWindows.emplace_back());
  }

  platform::PasswordAnswer askPassword(platform::SecretText& entry) override {
    ++passwordsAsked;
    if (passwordReplies.empty()) return platform::PasswordAnswer::Cancel;
    const PasswordReply reply = passwordReplies.front();
    passwordReplies.pop_front();
    for (const char c : reply.entry) entry.push(c);
    return reply.answer;
  }

  void setBusyCursor(bool busy) override {
    step("cursor");
    busyCursor.push_back(busy);
  }

  std::optional<std::string> chooseFile(const platform::ChooserRequest& request) override {
    choosers.push_back(request);
    if (chosenNames.empty()) return std::nullopt;
    std::optional<std::string> next = chosenNames.front();
    chosenNames.pop_front();
    return next;
  }

  std::vector<Box> boxes;                    // what was shown, in order
  std::deque<platform::BoxAnswer> answers;   // what the user will press; a closed box when empty
  std::uint16_t scrollLock = 0;
  std::vector<platform::ChooserRequest> choosers;      // every chooser asked for, in order
  std::deque<std::optional<std::string>> chosenNames;  // what the user will choose; cancel when empty

  std::deque<WindowRecord> waitWindows, gaugeWindows;  // every window created, in order
  std::vector<bool> busyCursor;                        // each cursor set: true the hourglass
  std::deque<PasswordReply> passwordReplies;           // the dialog's answers; Cancel when empty
  int passwordsAsked = 0;

  // The wait window's font: every character this wide, every line this high.
  int charWidth = 7;
  int lineHeight = 13;

  // Makes the next step of that name ("create", "cursor", "label", "show") fail once with `throwIt`.
  void failOnce(std::string name, std::function<void()> throwIt) {
    failingStep_ = std::move(name);
    failure_ = std::move(throwIt);
  }

 private:
  void step(std::string_view name) {
    if (failingStep_.empty() || name != failingStep_) return;
    failingStep_.clear();
    failure_();
  }

  std::string failingStep_;
  std::function<void()> failure_;

  class Wait final : public platform::WaitWindow {
   public:
    Wait(ScriptedToolkit& toolkit, WindowRecord& record) : toolkit_(toolkit), record_(record) {}
    ~Wait() override { record_.destroyed = true; }
    void show() override {
      toolkit_.step("show");
      ++record_.shown;
      record_.visible = true;
    }
    platform::TextExtent measure(std::string_view line) override {
      return {toolkit_.charWidth * static_cast<int>(line.size()), toolkit_.lineHeight};
    }
    void drawLines(std::span<const platform::PlacedLine> lines) override {
      auto& drawing = record_.drawings.emplace_back();
      for (const auto& line : lines) drawing.push_back({std::string(line.text), line.x, line.y});
    }

   private:
    ScriptedToolkit& toolkit_;
    WindowRecord& record_;
  };

  class Gauge final : public platform::GaugeWindow {
   public:
    Gauge(ScriptedToolkit& toolkit, WindowRecord& record) : toolkit_(toolkit), record_(record) {}
    ~Gauge() override { record_.destroyed = true; }
    void setLabel(std::string_view text) override {
      toolkit_.step("label");
      record_.label = std::string(text);
    }
    void show() override {
      toolkit_.step("show");
      ++record_.shown;
      record_.visible = true;
    }

   protected:
    void paintValue(std::int32_t value) override { record_.painted.push_back(value); }

   private:
    ScriptedToolkit& toolkit_;
    WindowRecord& record_;
  };
};

// Installs a scripted toolkit for the lifetime of the fixture; the windows it made go with it.
class WithScriptedToolkit {
 public:
  WithScriptedToolkit() : override_(toolkit) {}
  ~WithScriptedToolkit() { CloseAllWindows(); }
  ScriptedToolkit toolkit;

 private:
  platform::ScopedToolkit override_;
};

}  // namespace mervant::testing
