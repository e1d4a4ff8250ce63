// Records handed to the program through a 32-bit LPARAM (the creation record,
// a hook's message) live in a small arena below 4 GiB, so that their address
// fits the parameter.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "platform/api/types.h"

namespace platform {

// A slot of at most farSlotSize bytes; nullptr when the arena is full or could
// not be mapped.
inline constexpr size_t farSlotSize = 256;
void* farAllocate();
void farFree(void* slot);
// The parameter that carries `pointer`; the pointer must come from the arena.
LPARAM farParam(const void* pointer);

// One record in the arena for the life of a scope.
template <typename T>
class FarRecord {
    static_assert(sizeof(T) <= farSlotSize);

  public:
    template <typename... Args>
    explicit FarRecord(Args&&... args) : slot_(farAllocate()) {
        if (slot_ != nullptr) record_ = new (slot_) T{std::forward<Args>(args)...};
    }
    FarRecord(const FarRecord&) = delete;
    FarRecord& operator=(const FarRecord&) = delete;
    ~FarRecord() {
        if (record_ != nullptr) record_->~T();
        farFree(slot_);
    }
    // False when the arena gave no slot.
    bool valid() const { return record_ != nullptr; }
    T& operator*() { return *record_; }
    T* operator->() { return record_; }
    LPARAM param() const { return record_ != nullptr ? farParam(record_) : 0; }

  private:
    void* slot_;
    T* record_ = nullptr;
};

}  // namespace platform
