// What ends the program against its will: Qt failing to start, the
// display's connection breaking, memory or threads running out. Qt would
// abort with a core dump, crash in static destruction, or wait forever for
// a thread that never started; the user gets one line on stderr that says
// what happened instead, and exit status 1.
#pragma once

#include <QString>

namespace fatal_conditions {

// From before the application object is made (after the command line is
// known: it may name the display) until the process ends.
void Watch();

// The application object exists: the warnings held while it was made are
// passed on, and Qt's fatal messages are its own again.
void StartSucceeded();

[[noreturn]] void OutOfMemory();

// The next message of Qt's that starts with `start` is dropped: one that
// says what the program itself chose, in words that would alarm a user.
void DropOnce(const QString& start);

} // namespace fatal_conditions
