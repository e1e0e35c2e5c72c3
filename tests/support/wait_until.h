// Waiting for the window to answer, always with a bound: a test that waits
// fails saying what did not happen instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/window_driver.h"

namespace driver {

// Handles the window system's events until `condition()` holds; after
// `timeout` the failure names `what` did not happen.
template <class Condition>
testing::AssertionResult WaitUntil(Condition&& condition, const std::string& what,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= deadline)
            return testing::AssertionFailure() << "waited " << timeout.count() << " ms for " << what
                                               << ", which did not happen";
        HandleEventsFor(std::chrono::milliseconds(10));
    }
}

} // namespace driver
