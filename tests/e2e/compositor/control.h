// The control socket through which the test drives the compositor.
#pragma once

#include <string>

namespace compositor {

class Control {
  public:
    explicit Control(int descriptor) : descriptor_(descriptor) {}
    // Reads what came and answers every whole command in it; ends the
    // compositor when the test has gone.
    void readable();
    void answer(const std::string& line);

  private:
    int descriptor_;
    std::string pending_;
};

}  // namespace compositor
