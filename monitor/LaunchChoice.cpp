#include "monitor/LaunchChoice.h"

namespace orvmon {

LaunchWay ChooseLaunch(const LaunchFacts& facts) {
    if (!facts.inServiceSession) return facts.monitorIsLocalSystem ? LaunchWay::Refuse : LaunchWay::Direct;
    // Without the printing user's token the only one left is the spooler's.
    if (!facts.haveCallerToken || facts.callerIsSpoolerAccount) return LaunchWay::Refuse;
    if (facts.callerSession != 0) return LaunchWay::AsCaller;
    // A caller in session 0 printed from another machine or from a service:
    // the console's screen is theirs only when they are the one sitting there.
    if (facts.haveConsoleToken && facts.consoleUserIsOwner) return LaunchWay::AsConsoleUser;
    return LaunchWay::Unattended;
}

unsigned long ConversionIntegrity(unsigned long userIntegrity) {
    // SECURITY_MANDATORY_MEDIUM_RID, spelt out: this file needs no Windows header.
    constexpr unsigned long kMedium = 0x2000;
    return userIntegrity > kMedium ? kMedium : userIntegrity;
}

}  // namespace orvmon
