// GoogleTest's own injection point, found before its empty default.
// GCC 12's win32 thread model, which keeps winpthread out of Quillop.exe,
// has no std::mutex or std::condition_variable, which GoogleTest's own
// Notification uses; this one waits on a Win32 event instead
// (gtest_notification.cpp). GoogleTest's Mutex on Windows is its own
// CRITICAL_SECTION already.
#ifndef GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_
#define GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
    Notification();
    ~Notification();
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify();
    void WaitForNotification();

private:
    void* event_; // a manual-reset event; windows.h stays out of every test
};

} // namespace internal
} // namespace testing

#endif // GOOGLETEST_INCLUDE_GTEST_INTERNAL_CUSTOM_GTEST_PORT_H_
