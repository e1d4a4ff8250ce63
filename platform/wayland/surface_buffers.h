// What a wl_surface shows of a screen of pixels in memory: the screen is
// copied into shared-memory buffers only where it changed, and committed at
// most once a frame. A change made while the compositor has not yet shown
// the last commit waits for its frame callback and joins the next commit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/memory_surface.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

class SurfaceBuffers {
  public:
    SurfaceBuffers(WaylandConnection& connection, wl_surface* surface);
    ~SurfaceBuffers();
    SurfaceBuffers(const SurfaceBuffers&) = delete;
    SurfaceBuffers& operator=(const SurfaceBuffers&) = delete;

    // `area` of the screen (its pixels) changed.
    void changed(const Rect& area);
    // The whole screen of `size` is to be shown anew (a first frame, a new size).
    void showAll(Size size);
    // Shows what changed of `screen`, when the compositor is ready for it.
    void update(const MemorySurface& screen);
    // Something failed for good (no memory for a buffer); empty while all is well.
    const std::string& failure() const { return failure_; }

  private:
    struct Buffer {
        std::unique_ptr<ShmBuffer> memory;
        // Where it lags behind the screen.
        std::vector<Rect> stale;
    };
    static void frameDone(void* data, wl_callback* callback, uint32_t time);
    Buffer* freeBuffer(Size size);

    WaylandConnection& connection_;
    wl_surface* surface_;
    wl_callback* frame_ = nullptr;
    std::vector<Rect> changed_;
    std::vector<Buffer> buffers_;
    std::string failure_;
};

}  // namespace platform::wayland
