/*
 * Allocates pixel memory as an anonymous file, maps it here and gives the same file to the
 * compositor as a wl_buffer, so that both work on the same bytes. create() returns a finished
 * buffer, or null with `error` set. The owner sets the busy flag through markBusy(); it is cleared
 * when the compositor's release event is dispatched.
 */
#include "platform/wayland/shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, Size size, uint32_t format, int stride, std::string& error) {
    // At four bytes a pixel the largest size takes 16384 * 4 * 16384 bytes, 1 GiB, which still
    // fits the int32_t that the pool's size is passed in.
    if (size.width <= 0 || size.height <= 0 || size.width > 16384 || size.height > 16384) {
        error = "a buffer of " + std::to_string(size.width) + "x" + std::to_string(size.height) + " pixels";
        return nullptr;
    }
    std::unique_ptr<ShmBuffer> buffer(new ShmBuffer());
    buffer->size_ = size;
    buffer->stride_ = stride > 0 ? stride : size.width * 4;
    buffer->bytes_ = static_cast<size_t>(buffer->stride_) * static_cast<size_t>(size.height);
    const int file = memfd_create("sinkwell-buffer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file < 0 || ftruncate(file, static_cast<off_t>(buffer->bytes_)) != 0) {
        error = std::string("no shared memory for a buffer (") + std::strerror(errno) + ")";
        if (file >= 0) close(file);
        return nullptr;
    }
    // The compositor may not shrink what it maps.
    fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK);
    buffer->memory_ = mmap(nullptr, buffer->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (buffer->memory_ == MAP_FAILED) {
        // MAP_FAILED is not null, so without this the destructor would try to unmap it.
        buffer->memory_ = nullptr;
        error = std::string("cannot map a buffer (") + std::strerror(errno) + ")";
        close(file);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(buffer->bytes_));
    buffer->buffer_ = wl_shm_pool_create_buffer(pool, 0, size.width, size.height, buffer->stride_, format);
    // The wl_buffer keeps the pool's memory alive, and the mapping outlasts its descriptor, so
    // neither is needed any longer.
    wl_shm_pool_destroy(pool);
    close(file);
    static const wl_buffer_listener listener = {released};
    wl_buffer_add_listener(buffer->buffer_, &listener, buffer.get());
    return buffer;
}

ShmBuffer::~ShmBuffer() {
    if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
    if (memory_ != nullptr) munmap(memory_, bytes_);
}

void ShmBuffer::released(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->busy_ = false;
}

}  // namespace platform::wayland
