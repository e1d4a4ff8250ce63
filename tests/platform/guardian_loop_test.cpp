#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/guardian/guardian_loop.h"
#include "platform/lock/descriptor_number.h"
#include "platform/lock/link_protocol.h"

namespace platform::guardian {
namespace {

// Set for a child the test starts: it is this test program again, which
// then floods the link with packets until the guardian goes, before any test
// runs.
constexpr const char* floodVariable = "SINKWELL_TEST_FLOOD_THE_LINK";

const bool floodsTheLink = [] {
    const char* flood = std::getenv(floodVariable);
    const char* link = std::getenv(lock::linkVariable);
    if (flood == nullptr || link == nullptr) return false;
    const std::optional<int> descriptor = lock::parseDescriptorNumber(link);
    if (!descriptor) _exit(1);
    for (;;) {
        if (lock::sendValue(*descriptor, lock::PacketType::CursorShown, uint8_t{1})) continue;
        pollfd room{*descriptor, POLLOUT, 0};
        if (::poll(&room, 1, 1000) < 0 || (room.revents & (POLLHUP | POLLERR)) != 0) _exit(0);
    }
}();

// A guardian whose own handling of a packet takes longer than the child's
// sending of one: a loop that read until the link were empty would never
// come to its turn's own work.
class FloodedGuardian final : public GuardianLoop {
  public:
    using GuardianLoop::GuardianLoop;
    static constexpr size_t starved = 2000;
    size_t mostReadInATurn = 0;

  private:
    bool locked() const override { return false; }
    int idleTimeout() const override { return 10; }
    std::optional<int> beforeReports() override { return turns_ >= 5 ? std::optional<int>(0) : std::nullopt; }
    void report(const lock::Packet&) override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (std::chrono::steady_clock::now() < until) {
        }
        // Ends a flood the guardian would never see the end of.
        if (++readInTurn_ == starved) ::kill(child()->pid(), SIGKILL);
    }
    // Counts the turns of the flood, not those while the child starts.
    void afterReports() override {
        if (readInTurn_ == 0) return;
        mostReadInATurn = std::max(mostReadInATurn, readInTurn_);
        readInTurn_ = 0;
        ++turns_;
    }

    size_t readInTurn_ = 0;
    int turns_ = 0;
};

TEST(GuardianLoop, AChildFloodingItsLinkLeavesTheGuardianItsOwnTurns) {
    ASSERT_FALSE(floodsTheLink);
    ASSERT_EQ(::setenv(floodVariable, "1", 1), 0);
    char name[] = "flood";
    char* argv[] = {name, nullptr};
    FloodedGuardian guardian(argv);
    EXPECT_EQ(guardian.run(), 0);
    ::unsetenv(floodVariable);
    EXPECT_GT(guardian.mostReadInATurn, 0u);
    EXPECT_LT(guardian.mostReadInATurn, FloodedGuardian::starved);
}

}  // namespace
}  // namespace platform::guardian
