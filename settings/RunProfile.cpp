/*
 * Decides which profile a run uses. ProfileArgument finds the /profile switch, and
 * ChooseRunProfile turns its name into the stored profile name, or falls back to Default with a
 * sentence for the user.
 */
#include "settings/RunProfile.h"

#include "framework/Text.h"
#include "settings/ProfileStore.h"

std::string ProfileArgument(const std::vector<std::string>& arguments, bool& given) {
    given = false;
    static const char kSwitch[] = "/profile";
    const size_t switchLength = sizeof kSwitch - 1;
    // Index 0, the program's path, is skipped, and the first /profile found wins.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (fw::EqualsIgnoringAsciiCase(argument, kSwitch)) {
            given = true;
            return i + 1 < arguments.size() ? arguments[i + 1] : std::string();
        }
        // The length check and the '=' test keep "/profiles" from matching. "/PROFILE=Work" gives
        // "Work", and "/profile=" gives an empty name with given set.
        if (argument.size() > switchLength && argument[switchLength] == '=' &&
            fw::EqualsIgnoringAsciiCase(argument.substr(0, switchLength), kSwitch)) {
            given = true;
            return argument.substr(switchLength + 1);
        }
    }
    return std::string();
}

RunProfileChoice ChooseRunProfile(const std::vector<std::string>& arguments,
                                  const std::string& settingsFolder) {
    RunProfileChoice choice;
    bool given = false;
    const std::string name = ProfileArgument(arguments, given);
    if (!given) {
        // Without the switch, named stays false and error stays empty.
        choice.profile = LastChosenProfile(settingsFolder);
        return choice;
    }
    choice.named = true;
    if (name.empty()) {
        choice.profile = kDefaultProfile;
        choice.error = "/profile needs the name of a profile.";
        return choice;
    }
    choice.profile = FindProfile(settingsFolder, name);
    if (choice.profile.empty()) {
        choice.profile = kDefaultProfile;
        choice.error = "There is no profile named \"" + name + "\".";
    }
    return choice;
}
