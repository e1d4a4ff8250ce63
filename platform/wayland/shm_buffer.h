// A buffer of 32-bit pixels (0x00RRGGBB, the compositor's XRGB8888) in
// shared memory that the compositor reads. While the compositor holds it
// (from a commit until it releases it) it must not be written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/geometry.h"
#include "platform/wayland/wayland_protocols.h"

namespace platform::wayland {

class ShmBuffer {
  public:
    // A buffer of `size` pixels of `format` (a wl_shm format) and `stride`
    // bytes a row (0: four bytes a pixel); none, with the reason, when the
    // memory cannot be had.
    static std::unique_ptr<ShmBuffer> create(wl_shm* shm, Size size, uint32_t format, int stride, std::string& error);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_; }
    Size size() const { return size_; }
    int stride() const { return stride_; }
    uint32_t* row(int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory_) + static_cast<size_t>(y) * stride_);
    }
    const uint32_t* row(int y) const {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(memory_) +
                                                 static_cast<size_t>(y) * stride_);
    }
    // Held by the compositor: from attach and commit until it releases it.
    bool busy() const { return busy_; }
    void markBusy() { busy_ = true; }

  private:
    ShmBuffer() = default;
    static void released(void* data, wl_buffer*);

    wl_buffer* buffer_ = nullptr;
    void* memory_ = nullptr;
    size_t bytes_ = 0;
    Size size_;
    int stride_ = 0;
    bool busy_ = false;
};

}  // namespace platform::wayland
