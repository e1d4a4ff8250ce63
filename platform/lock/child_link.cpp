/*
 * Exchanges packets with the guardian over one inherited descriptor, where -1 means there is no
 * link. The first packet tells how the run starts, so every reader goes through
 * readHowTheRunStarts() before it takes anything else. A link that fails ends in guardianGone(),
 * which either ends the run or closes the link, after which later sends do nothing and reads
 * return false.
 */
#include "platform/lock/child_link.h"

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/backend/run_end.h"
#include "platform/lock/descriptor_number.h"

namespace platform::lock {

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

void setEndingSignals(void (*action)(int)) {
    for (int signal : endingSignals) ::signal(signal, action);
}

}  // namespace

ChildLink::ChildLink(WhenGuardianGoes whenGone) : whenGone_(whenGone) {
    // Programs the saver might start one day do not inherit it.
    descriptor_ = inheritedDescriptor(linkVariable).value_or(-1);
    if (descriptor_ < 0) return;
    if (whenGone_ == WhenGuardianGoes::RunGoesOnAlone) setEndingSignals(SIG_IGN);
}

void ChildLink::readHowTheRunStarts() {
    if (startRead_ || !active()) return;
    startRead_ = true;
    Packet packet;
    if (waitForPacket(descriptor_, packet) != Received::Packet) {
        guardianGone();
        return;
    }
    if (packet.type == PacketType::Resume) {
        goesOn_ = true;
        resumed_ = packet.as<ProtectionState>();
        // The packet still holds its own copy of the protection state, so that is wiped too.
        explicit_bzero(packet.payload.data(), packet.payload.size());
        if (!resumed_) guardianGone();
    } else if (packet.type != PacketType::FirstRun) {
        guardianGone();
    }
}

ChildLink::~ChildLink() {
    if (resumed_) explicit_bzero(&*resumed_, sizeof *resumed_);
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<ProtectionState> ChildLink::takeResumedProtection() {
    readHowTheRunStarts();
    std::optional<ProtectionState> taken = resumed_;
    // reset() only marks the optional empty; the bytes must be cleared while it still holds them.
    if (resumed_) explicit_bzero(&*resumed_, sizeof *resumed_);
    resumed_.reset();
    return taken;
}

bool ChildLink::goesOnFromACrash() {
    readHowTheRunStarts();
    return goesOn_;
}

void ChildLink::latched(const ProtectionState& state) {
    sendValue(PacketType::Latched, state);
}

void ChildLink::woke() {
    send(PacketType::Woke);
}

void ChildLink::send(PacketType type, std::span<const std::byte> payload) {
    // Each pass tries the whole packet again. A full link waits in poll without a time limit, and
    // an interrupted wait just leads to another try; any other error calls guardianGone(), which
    // makes active() false and so ends the loop.
    while (active() && !sendPacket(descriptor_, type, payload)) {
        pollfd writable{descriptor_, POLLOUT, 0};
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || (::poll(&writable, 1, -1) < 0 && errno != EINTR)) {
            guardianGone();
        }
    }
}

bool ChildLink::waitFor(Packet& packet, int* descriptor) {
    readHowTheRunStarts();
    if (!active()) return false;
    if (waitForPacket(descriptor_, packet, descriptor) == Received::Packet) return true;
    guardianGone();
    return false;
}

bool ChildLink::take(Packet& packet) {
    readHowTheRunStarts();
    if (!active()) return false;
    const Received received = receivePacket(descriptor_, packet);
    // Only a closed link counts as a lost guardian here; when no packet waits, the link stays
    // open.
    if (received == Received::Closed) guardianGone();
    return received == Received::Packet;
}

void ChildLink::runEndsWithTheLock() {
    // Nothing of the program's holds the screen: there is nothing to finish.
    endRunEarly(EarlyEnd::LockGone, "the saver's guardian is gone, and with it the lock; the saver ends");
}

void ChildLink::guardianGone() {
    // This call does not return, so what follows runs only for RunGoesOnAlone.
    if (whenGone_ == WhenGuardianGoes::RunEnds) runEndsWithTheLock();
    std::fputs("sinkwell: the saver's guardian is gone; the saver goes on alone, holding the lock itself\n", stderr);
    ::close(descriptor_);
    descriptor_ = -1;
    // Undoes the constructor's SIG_IGN: with no guardian left to act on these signals, they must
    // be able to end the run again.
    setEndingSignals(SIG_DFL);
}

}  // namespace platform::lock
