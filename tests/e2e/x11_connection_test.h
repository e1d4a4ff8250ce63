// A test with an X server of its own and the program's connection to it, as
// the X11 backend opens it: for tests of what the backend's drawing sends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/x11/x11_display.h"
#include "x_test_display.h"

namespace e2e {

class X11ConnectionTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started());
        setenv("DISPLAY", server_.name().c_str(), 1);
        std::string error;
        connection_ = platform::x11::X11Display::open(error);
        ASSERT_TRUE(connection_) << error;
    }

    XvfbServer server_;
    std::shared_ptr<platform::x11::X11Display> connection_;
};

}  // namespace e2e
