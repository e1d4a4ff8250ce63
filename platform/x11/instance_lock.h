// One saver per user: a lock file held for the life of the process. The
// kernel drops the lock when the process ends, however it ends, so a crashed
// saver never keeps the next one from starting.
#pragma once

#include <string>

namespace platform::x11 {

class InstanceLock {
  public:
    // Takes the lock in $XDG_RUNTIME_DIR/sinkwell.lock, or
    // /tmp/sinkwell-<uid>.lock without a runtime directory.
    InstanceLock();
    // Takes the lock in `path`; for tests.
    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process held the lock when this one asked for it.
    bool heldElsewhere() const { return heldElsewhere_; }
    bool held() const { return descriptor_ >= 0; }

    static std::string defaultPath();

  private:
    void take(const std::string& path);

    int descriptor_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace platform::x11
