// The descriptor that `xss-lock --transfer-sleep-lock` hands the saver in
// XSS_SLEEP_LOCK_FD: the machine may not go to sleep while it is open, so it
// is closed only once the screen is covered and locked. A saver that never
// locks holds it until it ends, which closes it as well.
#pragma once

namespace platform::lock {

class SleepLock {
  public:
    // Whether the programs this one starts get the descriptor too.
    enum class Inheritance { KeptFromChildren, HandedToChildren };

    // Takes the descriptor named by XSS_SLEEP_LOCK_FD when it is open; none
    // else. Kept from children, the descriptor and the variable are hidden
    // from every program this one starts; handed to them, both stay until
    // release().
    static SleepLock fromEnvironment(Inheritance inheritance = Inheritance::KeptFromChildren);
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
    SleepLock(int descriptor, Inheritance inheritance) : descriptor_(descriptor), inheritance_(inheritance) {}
    int descriptor_ = -1;
    Inheritance inheritance_ = Inheritance::KeptFromChildren;
};

}  // namespace platform::lock
