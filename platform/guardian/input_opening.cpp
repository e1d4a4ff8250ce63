/*
 * Opens a Connection on a second thread; wait() joins it before moving the result out, so opened_
 * needs no lock.
 */
#include "platform/guardian/input_opening.h"

namespace platform::guardian {

InputOpening::InputOpening() : thread_([this] { opened_ = std::make_unique<Connection>(); }) {}

InputOpening::~InputOpening() {
    if (thread_.joinable()) thread_.join();
}

std::unique_ptr<Connection> InputOpening::wait() {
    thread_.join();
    return std::move(opened_);
}

}  // namespace platform::guardian
