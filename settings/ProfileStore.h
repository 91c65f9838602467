// Profiles: named, complete sets of options. "Default" is setting.ini
// itself, so that an older copy of the program still reads and writes it;
// every other profile is one file of the same format, profiles\<name>.ini
// beside setting.ini, which can be copied to another machine as it is.
// Names are UTF-8 in any script; the files are named through the system's
// wide functions.
#pragma once

#include <string>
#include <vector>

extern const char kDefaultProfile[];  // "Default"
extern const char kProfilesFolderName[];  // "profiles"

// The longest profile name, in characters: it stays readable in the
// drop-down and its file's path far from the system's limits.
inline constexpr size_t kMaxProfileNameCharacters = 64;

// Why `name` cannot name a new profile; empty when it can. Refused: an
// empty name, one that is not UTF-8, longer than kMaxProfileNameCharacters,
// holding a character a file name cannot carry (< > : " / \ | ? * and
// control characters), starting or ending with a blank, ending with a dot,
// a device name (CON, NUL, COM1, ...), and "Default" in any letter case
// (the default profile is setting.ini). The text is a sentence for a note.
std::string ProfileNameProblem(const std::string& name);

// True for "Default" in any letter case.
bool IsDefaultProfile(const std::string& name);

// The file of a profile in the settings folder `settingsFolder`:
// setting.ini for the default profile, profiles\<name>.ini for another.
std::string ProfileFilePath(const std::string& settingsFolder, const std::string& name);

// "Default" and then the names of the profile files in the profiles folder,
// sorted without letter case; a file whose name is no usable profile name
// is left out.
std::vector<std::string> ListProfiles(const std::string& settingsFolder);

// The name as stored when a profile of that name exists (the file's own
// letter case; "Default" for the default profile); empty when there is none.
std::string FindProfile(const std::string& settingsFolder, const std::string& name);

// Each of these returns an empty text when it worked, else a sentence for a
// note; nothing is changed then. Names are checked with ProfileNameProblem.

// A new profile `newName` with the values of `fromName` (a copy of its
// file; an empty profile when `fromName` has no file yet). Refused when a
// profile of that name exists.
std::string CreateProfile(const std::string& settingsFolder, const std::string& fromName,
                          const std::string& newName);

// Gives profile `oldName` the name `newName` (a change of letter case
// alone is allowed), with its <Counter> (counter.txt) and, where it was
// the one chosen last, that choice. The default profile is never renamed.
std::string RenameProfile(const std::string& settingsFolder, const std::string& oldName,
                          const std::string& newName);

// Deletes profile `name`'s file. The default profile is never deleted.
std::string DeleteProfile(const std::string& settingsFolder, const std::string& name);

// The profile the dialog showed last, when it still exists; "Default"
// otherwise. Kept in profiles\last profile.txt (UTF-8), so that choosing a
// profile changes no profile's file.
std::string LastChosenProfile(const std::string& settingsFolder);
void RememberChosenProfile(const std::string& settingsFolder, const std::string& name);

// Copies each profile file of `sharedFolder`'s profiles folder (beside the
// installed program, where an administrator puts the profiles every user
// starts with) that `settingsFolder` (the user's) does not have yet, as
// setting.ini is seeded; a user's own file is never replaced. Nothing
// happens when the two folders are the same.
void SeedProfiles(const std::string& sharedFolder, const std::string& settingsFolder);
