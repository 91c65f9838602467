// Which profile a run uses: the one named with "/profile NAME" on the
// command line (a printer bound to a profile starts us so), else the one
// the dialog showed last.
#pragma once

#include <string>
#include <vector>

struct RunProfileChoice {
    std::string profile;  // the name as the store gives it; "Default" after an error
    bool named = false;   // chosen with /profile
    std::string error;    // a sentence for the user; empty when the choice stands
};

// The text after "/profile" (any letter case) among `arguments` (the first
// is the program's path): the next argument, or what follows
// "/profile=" in the same one. `given` tells whether the switch is there at
// all (an empty name is then an error, never "no profile").
std::string ProfileArgument(const std::vector<std::string>& arguments, bool& given);

// The profile of a run with `arguments`, with the settings in
// `settingsFolder`. A name given that is no profile's is an error: the
// caller says so (a silent run ends with status 2), never silently takes
// another profile's options.
RunProfileChoice ChooseRunProfile(const std::vector<std::string>& arguments,
                                  const std::string& settingsFolder);
