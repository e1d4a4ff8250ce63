#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/lock/bench_start.h"
#include "platform/lock/descriptor_number.h"
#include "platform/lock/link_protocol.h"

namespace platform::lock {
namespace {

// The sleep lock's and the link's descriptors are read by one rule: a value
// one reader took and the other did not would leave the machine unable to
// sleep, or the link unused.
TEST(LockDescriptors, ArePlainNumbersPastTheStandardStreams) {
    struct Case {
        const char* text;
        std::optional<int> descriptor;
    };
    const Case cases[] = {
        {"7", 7},
        {"007", 7},
        {"999999", 999999},
        {"+7", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"-7", std::nullopt},
        {"0x7", std::nullopt},
        {"", std::nullopt},
        {"2", std::nullopt},
        {"0", std::nullopt},
        {"1234567", std::nullopt},
    };
    for (const Case& test : cases) EXPECT_EQ(parseDescriptorNumber(test.text), test.descriptor) << test.text;
}

class LockLink : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_), 0); }
    void TearDown() override {
        for (int end : ends_) ::close(end);
    }
    int ends_[2] = {-1, -1};
};

TEST_F(LockLink, CarriesTypedPacketsOneByOne) {
    ASSERT_TRUE(sendPacket(ends_[0], PacketType::WantWindow));
    ASSERT_TRUE(sendValue(ends_[0], PacketType::SaverWindow, uint32_t{0x2a00007}));
    Packet packet;
    ASSERT_EQ(receivePacket(ends_[1], packet), Received::Packet);
    EXPECT_EQ(packet.type, PacketType::WantWindow);
    EXPECT_EQ(packet.length, 0);
    ASSERT_EQ(receivePacket(ends_[1], packet), Received::Packet);
    EXPECT_EQ(packet.type, PacketType::SaverWindow);
    EXPECT_EQ(packet.as<uint32_t>(), uint32_t{0x2a00007});
    // A payload of another size is not taken for the type asked for.
    EXPECT_EQ(packet.as<uint64_t>(), std::nullopt);
    EXPECT_EQ(receivePacket(ends_[1], packet), Received::Nothing);
    ::close(ends_[0]);
    ends_[0] = -1;
    EXPECT_EQ(receivePacket(ends_[1], packet), Received::Closed);
}

// A child that reports its wake-up and ends while input for it is still on
// the way: its report must not be lost to the reset its unread input causes.
TEST_F(LockLink, KeepsWhatAPeerSentBeforeItEndedWithPacketsUnread) {
    ASSERT_TRUE(sendPacket(ends_[1], PacketType::Woke));
    ASSERT_TRUE(sendPacket(ends_[0], PacketType::Input));
    ::close(ends_[1]);
    ends_[1] = -1;
    Packet packet;
    ASSERT_EQ(receivePacket(ends_[0], packet), Received::Packet);
    EXPECT_EQ(packet.type, PacketType::Woke);
    EXPECT_EQ(receivePacket(ends_[0], packet), Received::Closed);
}

TEST_F(LockLink, TakesNoPacketWhoseLengthLies) {
    // A header that claims more than came, and bytes too few for a header.
    const uint8_t claimsMore[] = {static_cast<uint8_t>(PacketType::SaverWindow), 0, 8, 0, 1, 2};
    const uint8_t tooShort[] = {static_cast<uint8_t>(PacketType::WantWindow)};
    for (const auto& [bytes, size] : {std::pair{claimsMore, sizeof claimsMore}, std::pair{tooShort, sizeof tooShort}}) {
        ASSERT_EQ(::send(ends_[0], bytes, size, 0), static_cast<ssize_t>(size));
        Packet packet;
        EXPECT_EQ(receivePacket(ends_[1], packet), Received::Closed) << size;
    }
}

// The shared screen goes to the child with its packet: the child writes the
// same memory the guardian reads, and nothing the child starts inherits it.
TEST_F(LockLink, CarriesADescriptorWithItsPacket) {
    const int memory = ::memfd_create("screen", MFD_CLOEXEC);
    ASSERT_GE(memory, 0);
    ASSERT_EQ(::ftruncate(memory, 4), 0);
    const ScreenShape shape{640, 480, 144};
    ASSERT_TRUE(sendValue(ends_[0], PacketType::Screen, shape, memory));
    ASSERT_TRUE(sendPacket(ends_[0], PacketType::SaverWindow));

    Packet packet;
    int carried = -1;
    ASSERT_EQ(receivePacket(ends_[1], packet, &carried), Received::Packet);
    ASSERT_GE(carried, 0);
    EXPECT_NE(carried, memory);
    EXPECT_NE(::fcntl(carried, F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_EQ(::pwrite(carried, "seen", 4, 0), 4);
    char read[4] = {};
    ASSERT_EQ(::pread(memory, read, 4, 0), 4);
    EXPECT_EQ(std::string(read, 4), "seen");
    ASSERT_TRUE(packet.as<ScreenShape>());
    EXPECT_EQ(packet.as<ScreenShape>()->dotsPerInch, 144);
    ::close(carried);

    // A packet with none leaves the caller's descriptor at -1.
    ASSERT_EQ(receivePacket(ends_[1], packet, &carried), Received::Packet);
    EXPECT_EQ(carried, -1);
    ::close(memory);
}

// The bench's way of starting the saver under an instruction counter is no
// way to start it in any other build: a child started by the program's real
// path is not taken for the guardian's, and the prefix starts nothing.
TEST(LockBenchStart, IsNoWayInOutsideABenchBuild) {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    ASSERT_GT(length, 0);
    path[length] = '\0';
    EXPECT_FALSE(isBenchStartName(path));
    ::setenv(benchPrefixVariable, "/bin/false", 1);
    char* argv[] = {path, nullptr};
    // Had it started /bin/false, that would have replaced this test.
    startThroughBenchPrefix(argv);
    ::unsetenv(benchPrefixVariable);
}

}  // namespace
}  // namespace platform::lock
