// The descriptor that `xss-lock --transfer-sleep-lock` hands the saver in
// XSS_SLEEP_LOCK_FD: the machine may not go to sleep while it is open, so it
// is closed only once the screen is covered and locked. A saver that never
// locks holds it until it ends, which closes it as well.
#pragma once

namespace platform::lock {

class SleepLock {
  public:
    // Takes the descriptor named by XSS_SLEEP_LOCK_FD when it is open; none
    // else. The descriptor and the variable are kept from every program this
    // one starts.
    static SleepLock fromEnvironment();
    SleepLock() = default;
    ~SleepLock() { release(); }
    SleepLock(SleepLock&& other) noexcept;
    SleepLock& operator=(SleepLock&& other) noexcept;
    SleepLock(const SleepLock&) = delete;
    SleepLock& operator=(const SleepLock&) = delete;

    bool held() const { return descriptor_ >= 0; }
    // Lets the machine sleep: closes the descriptor, once.
    void release();

  private:
    explicit SleepLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

}  // namespace platform::lock
