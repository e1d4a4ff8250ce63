// The headless backend's inputs are bounded: sizes, pictures and scripts
// beyond the limits end the run with status 2 and a message, in bounded
// memory, never with an abort or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>

#include "tests/support/run_command.h"

using testing_support::runCommand;
using testing_support::TemporaryDirectory;

namespace {

// The sanitizer's shadow memory does not fit under a limit of virtual memory.
#ifdef __SANITIZE_ADDRESS__
constexpr bool memoryCanBeLimited = false;
#else
constexpr bool memoryCanBeLimited = true;
#endif

// A limit of virtual memory that the program's own start fits in easily, and
// that one full-size screen (256 MiB) nearly fills.
constexpr const char* memoryLimit = "400000";  // KiB

// Computes the CRC-32 that ends each PNG chunk, bit by bit without a table: the register starts as
// all ones, takes bytes lowest bit first, and is inverted at the end. For the four bytes "IEND"
// alone it gives 0xAE426082.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    // The bytes are read as unsigned because a plain char may be signed, and 0x89 would then
    // spread ones into the upper 24 bits of the register.
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in exactly when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores its numbers with the most significant byte first, whatever the machine's own order:
// 8193 becomes 00 00 20 01.
std::string bigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. An empty chunk such as IEND therefore has length 0 and still a checksum.
std::string chunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A valid PNG header that claims a picture of width x height, and a few
// bytes of compressed pixels: far too few for that size.
std::string pngClaiming(uint32_t width, uint32_t height) {
    // The length of 5 must be given, since a string made from the bare literal would end at its
    // first zero byte. With the two sizes it makes the 13 bytes an IHDR chunk must hold.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

struct LimitCase {
    const char* name;
    // A function rather than a finished list, because the cases are built before a test has its
    // directory. The test body calls it with that directory, and it may write the input file there
    // before it names it.
    std::function<std::vector<std::string>(const TemporaryDirectory&)> options;
    // Looked for anywhere in the error output, so part of the message is enough.
    const char* message;
};

// GoogleTest finds this by the argument's type and prints the case's name; without it, a failure
// would show the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

class HeadlessLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(HeadlessLimits, EndWithStatusTwoAndAMessage) {
    TemporaryDirectory dir;
    dir.write("wake.script", "wait 100\nkey Space\n");
    std::vector<std::string> command = {SINKWELL_BINARY, "--backend=headless", "--settings-dir=" + dir.path()};
    for (const std::string& option : GetParam().options(dir)) command.push_back(option);
    command.push_back("/s");
    if (memoryCanBeLimited) {
        // The shell lowers its own limit and then replaces itself with the program, so the status
        // seen is the program's. The first word after the script becomes $0 and the rest "$@",
        // which is why these words go in front of the finished command.
        command.insert(command.begin(),
                       {"/bin/sh", "-c", std::string("ulimit -v ") + memoryLimit + " && exec \"$0\" \"$@\""});
    }
    const auto run = runCommand(command, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// The generator at the end turns each name into part of a test's name, so names must differ and
// hold letters and digits alone.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HeadlessLimits,
    testing::Values(LimitCase{"ScreenTooWide",
                              [](const TemporaryDirectory&) { return std::vector<std::string>{"--screen=8193x10"}; },
                              "--screen takes WIDTHxHEIGHT, each from 1 to 8192"},
                    LimitCase{"PictureClaimingAHugeSize",
                              [](const TemporaryDirectory& dir) {
                                  // At four bytes a pixel this picture would take 40 GB, so it has
                                  // to be refused by its header, before room is made for the
                                  // pixels.
                                  dir.write("huge.png", pngClaiming(100000, 100000));
                                  return std::vector<std::string>{"--background=" + dir.file("huge.png")};
                              },
                              "the picture is 100000x100000: empty, or larger than 8192 pixels a side"},
                    LimitCase{"PictureJustTooTall",
                              [](const TemporaryDirectory& dir) {
                                  // One row too many, but just 81930 pixels in all: the limit on
                                  // each side has to catch it, not one on the area.
                                  dir.write("tall.png", pngClaiming(10, 8193));
                                  return std::vector<std::string>{"--background=" + dir.file("tall.png")};
                              },
                              "larger than 8192 pixels a side"},
                    LimitCase{"PictureFromAFifo",
                              [](const TemporaryDirectory& dir) {
                                  // Nobody writes to this FIFO, so an ordinary open for reading
                                  // would wait forever. The run has to learn the file's type
                                  // without that wait.
                                  mkfifo(dir.file("picture").c_str(), 0600);
                                  return std::vector<std::string>{"--background=" + dir.file("picture")};
                              },
                              "not a regular file"},
                    LimitCase{"ScriptFromDevZero",
                              [](const TemporaryDirectory&) { return std::vector<std::string>{"--script=/dev/zero"}; },
                              "cannot read the script /dev/zero: not a regular file"},
                    LimitCase{"ScriptFromAFifo",
                              [](const TemporaryDirectory& dir) {
                                  mkfifo(dir.file("script").c_str(), 0600);
                                  return std::vector<std::string>{"--script=" + dir.file("script")};
                              },
                              "not a regular file"},
                    LimitCase{"ScriptOverTheLimit",
                              [](const TemporaryDirectory& dir) {
                                  // Each line is valid and 7 bytes long, so the loop stops at
                                  // 149797 lines, 1048579 bytes: 3 over the limit, with nothing
                                  // but the size to object to.
                                  std::string lines;
                                  while (lines.size() <= (1u << 20)) lines += "wait 1\n";
                                  dir.write("long.script", lines);
                                  return std::vector<std::string>{"--script=" + dir.file("long.script")};
                              },
                              "larger than the limit of 1048576 bytes"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(HeadlessLimits, AScreenThatDoesNotFitInMemoryEndsWithStatusTwo) {
    if (!memoryCanBeLimited) GTEST_SKIP() << "memory cannot be limited under the sanitizer";
    TemporaryDirectory dir;
    dir.write("wake.script", "wait 100\nkey Space\n");
    // Both sides are exactly at the limit of 8192, so the option itself is accepted and the
    // failure has to come from getting the memory.
    const auto run = runCommand({"/bin/sh", "-c", std::string("ulimit -v ") + memoryLimit + " && exec \"$0\" \"$@\"",
                                 SINKWELL_BINARY, "--backend=headless", "--settings-dir=" + dir.path(),
                                 "--screen=8192x8192", "--script=" + dir.file("wake.script"), "/s"},
                                60);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("sinkwell: out of memory"), std::string::npos) << run.err;
}

// A line as long as a script may be costs time in proportion to its length:
// a chain of a quarter of a million modifiers is read and pressed at once.
TEST(HeadlessLimits, ALongLineCostsLinearTime) {
    TemporaryDirectory dir;
    // The chain grows to 1048560 bytes, 262139 modifiers. With the wait before it and the key
    // after it the script has 1048571 bytes, 5 under the limit, so it is read and not refused for
    // its size.
    std::string chain = "key ";
    while (chain.size() < (1u << 20) - 16) chain += "Alt+";
    dir.write("chain.script", "wait 100\n" + chain + "a\n");
    const auto run = runCommand({SINKWELL_BINARY, "--backend=headless", "--settings-dir=" + dir.path(),
                                 "--script=" + dir.file("chain.script"), "/s"},
                                60);
    // The timeout is the measure of cost: work growing with the square of the chain would take
    // some 69 billion steps.
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
