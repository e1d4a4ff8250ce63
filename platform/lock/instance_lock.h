// One saver per display: a lock file held for the life of the process,
// named after the display, so that savers on two displays of one user both
// run. The kernel drops the lock when the process ends, however it ends, so
// a crashed saver never keeps the next one from starting.
#pragma once

#include <string>

namespace platform::lock {

// What a saver says that finds the lock held, and then ends with status 0.
inline constexpr const char* anotherSaverRuns =
    "sinkwell: another saver runs on this display already; this one ends without covering the screen\n";

class InstanceLock {
  public:
    // Takes the lock of the display named by $DISPLAY (see defaultPath()).
    InstanceLock();
    // Takes the lock in `path`; for tests.
    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another process held the lock when this one asked for it.
    bool heldElsewhere() const { return heldElsewhere_; }
    bool held() const { return descriptor_ >= 0; }

    // $XDG_RUNTIME_DIR/sinkwell-display-<display>.lock; without a runtime
    // directory the same name in /tmp/sinkwell-<uid>, a folder of this
    // user's with mode 0700 (made when missing). Empty when that folder
    // exists but is not such a folder.
    static std::string defaultPath();
    // The part of the name that tells displays apart: ":0", ":0.1",
    // "unix:0" and "localhost/unix:0" are all "0"; "host:3" is "host_3".
    static std::string displayKey(const std::string& displayName);

  private:
    void take(const std::string& path);

    int descriptor_ = -1;
    bool heldElsewhere_ = false;
};

}  // namespace platform::lock
