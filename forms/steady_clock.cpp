// The desktop back ends' clock: the C++ library's steady one. (The browser
// reads the page's own: the library's would bring its error reporting.)
#include <chrono>

#include "forms/backend.h"

long long backend::ClockMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
