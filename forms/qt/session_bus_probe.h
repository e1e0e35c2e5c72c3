// Whether the session bus answers: a bus that takes connections and never
// answers (its daemon stopped, or stuck) would hold the program's start for
// ever, since Qt's accessibility bridge registers on it with no time limit.
#pragma once

#include <chrono>

// Connects to the session bus as libdbus would find it and waits at most
// `limit` for the daemon to answer the first step of its handshake. True
// when it answers, and when there is no bus to ask (a missing bus fails at
// once by itself): only a bus that is there and silent gives false.
bool SessionBusAnswers(std::chrono::milliseconds limit);
