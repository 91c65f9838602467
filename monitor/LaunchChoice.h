// Where and as whom the application is started for a job: the one decision
// of the port monitor that differs between a spooler running as a service in
// session 0 (Windows) and one running inside the printing program (Wine).
// No way of it starts a process with the spooler's own token.
#pragma once

namespace orvmon {

struct LaunchFacts {
    // The spooler's process runs as LocalSystem: nothing may be started
    // as it (a spooler in a user's session never is; one that is, or whose
    // account could not be read, refuses).
    bool monitorIsLocalSystem = false;
    // The monitor runs in session 0, where no user sees a window.
    bool inServiceSession = false;
    // StartDocPort ran impersonating the printing user and that token was
    // kept.
    bool haveCallerToken = false;
    // That token is the spooler's own account (LocalSystem): a service of
    // the machine printed, and there is nobody to convert the job as.
    bool callerIsSpoolerAccount = false;
    // The session of that token; 0 for a user who printed over the network
    // (a printer shared from a print server) and has no session here.
    unsigned long callerSession = 0;
    // WTSQueryUserToken gave the token of the active console session's user.
    bool haveConsoleToken = false;
    // That console user is the job's owner (the same SID as the caller).
    bool consoleUserIsOwner = false;
};

enum class LaunchWay {
    // CreateProcessW as the monitor's own process: the spooler already runs
    // in the printing user's session (always the case under Wine).
    Direct,
    // CreateProcessAsUserW with the printing user's token, in their session.
    AsCaller,
    // CreateProcessAsUserW with the console user's token: the job's owner
    // printed from session 0 (a service of theirs, or over the network)
    // and sits at this machine's console.
    AsConsoleUser,
    // Nobody could see a dialog: convert in silent mode as the printing user
    // on a window station of the job's own, into that user's folder for such
    // jobs, and log it.
    Unattended,
    // No user to convert as: the job fails with a log line and an error to
    // the spooler, and is never converted as the spooler.
    Refuse,
};

LaunchWay ChooseLaunch(const LaunchFacts& facts);

// The integrity level (the RID of its label) a conversion runs at for a
// user's: medium where the user's is higher (an elevated administrator),
// the user's own otherwise (low stays low).
unsigned long ConversionIntegrity(unsigned long userIntegrity);

}  // namespace orvmon
