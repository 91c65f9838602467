// A process that runs with nobody at the screen (a printer queue, a
// script): no box of the system or the C runtime may wait for a click that
// never comes.
#pragma once

namespace fw {

// For the rest of the process: the system shows no box for a missing disk,
// a fault or a file it cannot open, but fails the call; the runtime writes
// its messages to standard error instead of a box, and abort() neither
// shows one nor calls Windows Error Reporting where the runtime lets it be
// told so; std::terminate, abort() and a fault no handler took write `line`
// (static text, kept as it is) to standard error and end the process at
// once with `status`, running nothing that could wait.
void RunUnattended(int status, const char* line);

}  // namespace fw
