// A host program that records how the library disables and enables its windows around a modal
// window: "D" for each disabling, "E" for each enabling.
#pragma once

#include <string>

#include "mervant/mervant.h"

namespace mervant::testing {

struct ModalHost {
  ModalHost() {
    host.size = sizeof host;
    host.context = this;
    host.enable_windows = [](void* context, int enabled) { static_cast<ModalHost*>(context)->calls += enabled ? "E" : "D"; };
  }
  ModalHost(const ModalHost&) = delete;
  ModalHost& operator=(const ModalHost&) = delete;

  MvHost host{};
  std::string calls;
};

}  // namespace mervant::testing
