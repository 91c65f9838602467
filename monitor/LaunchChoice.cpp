#include "monitor/LaunchChoice.h"

namespace orvmon {

LaunchWay ChooseLaunch(const LaunchFacts& facts) {
    if (!facts.inServiceSession) return LaunchWay::Direct;
    if (facts.haveCallerToken) {
        // A caller in session 0 printed from another machine: showing the
        // job on the console user's screen would hand it to someone else.
        return facts.callerSession != 0 ? LaunchWay::AsCaller : LaunchWay::Unattended;
    }
    return facts.haveConsoleToken ? LaunchWay::AsConsoleUser : LaunchWay::Unattended;
}

}  // namespace orvmon
