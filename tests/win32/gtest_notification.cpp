/*
 * Lets one thread wait, with no timeout, until another signals a Win32 event.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "gtest/internal/custom/gtest-port.h"

namespace testing {
namespace internal {

// Created unsignalled and manual-reset: once Notify sets it, it stays set, so a later wait returns
// at once.
Notification::Notification() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (!event_) {
        std::fprintf(stderr, "Notification: CreateEvent failed (error %lu)\n", GetLastError());
        std::abort();
    }
}

Notification::~Notification() { CloseHandle(event_); }

void Notification::Notify() { SetEvent(event_); }

void Notification::WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

} // namespace internal
} // namespace testing
