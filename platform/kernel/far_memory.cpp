/*
 * Hands out fixed-size slots from one block mapped below 4 GiB and takes them back. The block is
 * mapped on the first use of arena() and kept from then on, while a bitset marks the slots in use.
 * When no suitable mapping is found, base stays null, farAllocate gives nullptr and farFree does
 * nothing.
 */
#include "platform/kernel/far_memory.h"

#include <string.h>
#include <sys/mman.h>

#include <bitset>
#include <cstdint>

#include "platform/backend/run_end.h"

namespace platform {

namespace {

// 4096 slots of 256 bytes make an arena of 1 MiB.
constexpr size_t slotCount = 4096;

struct Arena {
    unsigned char* base = nullptr;
    std::bitset<slotCount> used;

    Arena() {
        const size_t bytes = slotCount * farSlotSize;
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
        if (mapped == MAP_FAILED) {
            // Not every system honours MAP_32BIT; a hint low in the address
            // space usually lands there too, and the result is checked.
            mapped = mmap(reinterpret_cast<void*>(0x10000000), bytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        }
        if (mapped == MAP_FAILED) return;
        if (reinterpret_cast<uintptr_t>(mapped) + bytes > UINT32_MAX) {
            munmap(mapped, bytes);
            return;
        }
        base = static_cast<unsigned char*>(mapped);
    }
};

Arena& arena() {
    static Arena instance;
    return instance;
}

}  // namespace

void* farAllocate() {
    Arena& a = arena();
    if (a.base == nullptr) return nullptr;
    for (size_t slot = 0; slot < slotCount; ++slot) {
        if (!a.used[slot]) {
            a.used[slot] = true;
            return a.base + slot * farSlotSize;
        }
    }
    return nullptr;
}

void farFree(void* slot) {
    Arena& a = arena();
    if (slot == nullptr || a.base == nullptr) return;
    // A pointer below base wraps to a huge index and is ignored, like one past the end. Inside the
    // arena it must be the start of a slot, as the wipe covers 256 bytes from it.
    size_t index = static_cast<size_t>(static_cast<unsigned char*>(slot) - a.base) / farSlotSize;
    if (index < slotCount) {
        // A record may have carried a typed character of a password.
        explicit_bzero(slot, farSlotSize);
        a.used[index] = false;
    }
}

LPARAM farParam(const void* pointer) {
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address > UINT32_MAX) {
        endRunEarly(EarlyEnd::PlatformMisused, "a record outside the low arena was handed over as a parameter");
    }
    return static_cast<LPARAM>(static_cast<DWORD>(address));
}

}  // namespace platform
