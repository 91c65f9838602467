// Removing a folder that users could write in: the unattended folder, whose
// per-user folders hold what the users' jobs made.
#pragma once

#include "setup/SetupSteps.h"

#include <string>
#include <vector>

namespace orvsetup {

// Deletes `folder` with everything in it; a junction or symbolic link in it
// (a user may plant one in their own folder) is removed itself, never
// followed, and `folder` must not be reached through one. Goes on after a
// failure and reports each thing that could not be deleted.
void DeleteTreeNotFollowingLinks(const std::wstring& folder, std::vector<StepFailure>& failures);

}  // namespace orvsetup
