#include "platform/guardian/input_opening.h"

namespace platform::guardian {

InputOpening::InputOpening()
    : thread_([this] {
          opened_.connection = std::make_unique<Connection>();
          if (opened_.connection->display() != nullptr) {
              opened_.relay = std::make_unique<InputRelay>(opened_.connection->display());
          }
      }) {}

InputOpening::~InputOpening() {
    if (thread_.joinable()) thread_.join();
}

InputOpening::Opened InputOpening::wait() {
    thread_.join();
    return std::move(opened_);
}

}  // namespace platform::guardian
