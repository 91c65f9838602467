// Where the application is started for a job: the one decision of the port
// monitor that differs between a spooler running as a service in session 0
// (Windows) and one running inside the printing program (Wine).
#pragma once

namespace orvmon {

struct LaunchFacts {
    // The monitor runs in session 0, where no user sees a window.
    bool inServiceSession = false;
    // StartDocPort ran impersonating the printing user and that token was
    // kept.
    bool haveCallerToken = false;
    // The session of that token; 0 for a user who printed over the network
    // (a printer shared from a print server) and has no session here.
    unsigned long callerSession = 0;
    // WTSQueryUserToken gave the token of the active console session's user.
    bool haveConsoleToken = false;
};

enum class LaunchWay {
    // CreateProcessW as the monitor's own process: the spooler already runs
    // in the printing user's session (always the case under Wine).
    Direct,
    // CreateProcessAsUserW with the printing user's token, in their session.
    AsCaller,
    // CreateProcessAsUserW with the console user's token (no caller token).
    AsConsoleUser,
    // Nobody could see a dialog: convert in silent mode into the folder set
    // up for such jobs, one subfolder per user, and log it.
    Unattended,
};

LaunchWay ChooseLaunch(const LaunchFacts& facts);

}  // namespace orvmon
