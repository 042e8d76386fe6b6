// A private X server for a test, with DISPLAY pointing at it and a client
// connection of the test's own while the object lives.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "twtest/twtest.h"
#include "twtest/xvfb.h"

namespace semolina_test {

class PrivateX {
 public:
  PrivateX() {
    if (server_.name().empty()) return;
    env_.set("DISPLAY", server_.name());
    twtest::eventually([&] { return (display_ = XOpenDisplay(server_.name().c_str())) != nullptr; }, 10000);
  }
  ~PrivateX() {
    if (display_) XCloseDisplay(display_);
  }
  PrivateX(PrivateX const&) = delete;
  PrivateX& operator=(PrivateX const&) = delete;

  // Null when no server could be started.
  Display* display() const { return display_; }

 private:
  twtest::Xvfb server_;
  twtest::ScopedEnv env_;
  Display* display_ = nullptr;
};

}  // namespace semolina_test
