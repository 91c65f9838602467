/*
 * Manages named profiles as INI files in a "profiles" folder beside setting.ini, where "Default"
 * stands for setting.ini itself and never has a file there. ProfileNameProblem checks every name
 * before it becomes a file name. ListProfiles and FindProfile do the lookups, comparing names
 * without case. Create, rename and delete act on the files directly and return an empty text on
 * success or a message for the user. The last chosen profile is kept in "last profile.txt" in the
 * same folder, and a rename also moves the profile's counter numbers.
 */
#include "settings/ProfileStore.h"

#include "framework/File.h"
#include "framework/Handles.h"
#include "framework/Text.h"
#include "settings/ProfileCounter.h"
#include "settings/Singleton.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

const char kDefaultProfile[] = "Default";
const char kProfilesFolderName[] = "profiles";

namespace {

constexpr char kIniExtension[] = ".ini";
constexpr char kLastChosenFile[] = "last profile.txt";
// A name in the last-chosen file longer than this is no profile's name.
constexpr size_t kLastChosenBytes = 4 * kMaxProfileNameCharacters + 16;

// Adds a separator only when the folder lacks one, so "C:\S\" and "C:\S" both give
// "C:\S\profiles".
std::string Joined(const std::string& folder, const char* name) {
    if (!folder.empty() && folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

std::string ProfilesFolder(const std::string& settingsFolder) {
    return Joined(settingsFolder, kProfilesFolderName);
}

// Builds the text of a file exception without throwing it, for functions that report problems as a
// returned message.
std::string SystemErrorNote(const std::string& path, DWORD error, const char* action) {
    return fw::CFileException(path, error, action).what();
}

bool FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(fw::Widen(path).c_str());
    // A folder with the name counts as missing, so CreateProfile makes an empty file instead of
    // copying.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring LowerWide(std::wstring text) {
    // The system's own case mapping, as its file names compare.
    if (!text.empty()) ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// Uses the system's lowercase mapping rather than ASCII rules, so names in any script that differ
// only in case match.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return LowerWide(fw::Widen(a)) == LowerWide(fw::Widen(b));
}

// Makes the profiles folder when it is missing; an empty text when it is
// there afterwards.
std::string EnsureProfilesFolder(const std::string& settingsFolder) {
    const std::string folder = ProfilesFolder(settingsFolder);
    // Creating first and checking afterwards also covers a folder made by another process in
    // between: the failure is ignored when the folder exists.
    if (::CreateDirectoryW(fw::Widen(folder).c_str(), nullptr)) return std::string();
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(fw::Widen(folder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::string();
    // The error reported is CreateDirectoryW's, saved before GetFileAttributesW could overwrite
    // the last error.
    return SystemErrorNote(folder, error, "creating the folder");
}

}  // namespace

std::string ProfileNameProblem(const std::string& name) {
    // Checks run in this order and the first problem found is the one reported; an empty text
    // means the name can be used.
    if (name.empty()) return "A profile needs a name.";
    if (!fw::IsUtf8(name)) return "The name is not readable text.";
    // Counts characters rather than bytes, so names in every script get the same limit.
    if (fw::CharacterCount(name) > kMaxProfileNameCharacters)
        return "A profile name has at most " + std::to_string(kMaxProfileNameCharacters) + " characters.";
    // A byte of 0x80 or above can never match these tests, so scanning the UTF-8 bytes one by one
    // is enough.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || std::string("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string::npos)
            return "A profile name cannot hold any of < > : \" / \\ | ? * or control characters.";
    }
    if (name.front() == ' ' || name.back() == ' ') return "A profile name cannot start or end with a blank.";
    if (name.back() == '.') return "A profile name cannot end with a dot.";
    if (fw::IsReservedDeviceName(name)) return "\"" + name + "\" is a name Windows keeps for a device.";
    // IsDefaultProfile ignores ASCII case, so "default" is refused as well and no profile file can
    // take setting.ini's role.
    if (IsDefaultProfile(name)) return "\"Default\" is the name of the profile kept in setting.ini.";
    return std::string();
}

bool IsDefaultProfile(const std::string& name) { return fw::EqualsIgnoringAsciiCase(name, kDefaultProfile); }

std::string ProfileFilePath(const std::string& settingsFolder, const std::string& name) {
    // Default's file is setting.ini itself, not one in the profiles folder.
    if (IsDefaultProfile(name)) return SettingsPathForFolder(settingsFolder);
    return Joined(ProfilesFolder(settingsFolder), (name + kIniExtension).c_str());
}

std::vector<std::string> ListProfiles(const std::string& settingsFolder) {
    std::vector<std::string> names;
    // A missing profiles folder gives an invalid search handle, so the list is just Default.
    const std::wstring pattern = fw::Widen(Joined(ProfilesFolder(settingsFolder), "*.ini"));
    WIN32_FIND_DATAW found = {};
    fw::FindHandle search(::FindFirstFileW(pattern.c_str(), &found));
    if (search.IsValid()) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::string file = fw::Narrow(found.cFileName);
            // The pattern also matches a longer extension through its short
            // name ("a.inix" is A~1.INI).
            if (file.size() < 4 || !fw::EqualsIgnoringAsciiCase(file.substr(file.size() - 4), kIniExtension))
                continue;
            const std::string name = file.substr(0, file.size() - 4);
            // Files whose names fail the name check are skipped, including one named default.ini.
            if (ProfileNameProblem(name).empty()) names.push_back(name);
        } while (::FindNextFileW(search.Get(), &found));
    }
    // Sorted by the system's lowercase form so the order ignores case; Default is put first
    // afterwards, outside the sort.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return LowerWide(fw::Widen(a)) < LowerWide(fw::Widen(b));
    });
    names.insert(names.begin(), kDefaultProfile);
    return names;
}

std::string FindProfile(const std::string& settingsFolder, const std::string& name) {
    // Returns the stored spelling: "default" gives "Default", and "work" finds a file named
    // "Work.ini" as "Work".
    if (IsDefaultProfile(name)) return kDefaultProfile;
    // An invalid name cannot match any listed file, so the folder is not searched.
    if (!ProfileNameProblem(name).empty()) return std::string();
    for (const std::string& listed : ListProfiles(settingsFolder)) {
        if (SameNameIgnoringCase(listed, name)) return listed;
    }
    return std::string();
}

std::string CreateProfile(const std::string& settingsFolder, const std::string& fromName,
                          const std::string& newName) {
    std::string problem = ProfileNameProblem(newName);
    if (!problem.empty()) return problem;
    // The lookup ignores case, so "work" is refused when "Work" exists, since the file system
    // would take the two for one file.
    if (!FindProfile(settingsFolder, newName).empty())
        return "There is already a profile named \"" + newName + "\".";
    problem = EnsureProfilesFolder(settingsFolder);
    if (!problem.empty()) return problem;
    // fromName is not checked: an unknown name, like any missing source file, makes an empty new
    // profile instead of a copy.
    const std::string from = ProfileFilePath(settingsFolder, fromName);
    const std::string to = ProfileFilePath(settingsFolder, newName);
    if (FileExists(from)) {
        // Fail-if-exists is TRUE, so a file made meanwhile under the new name is not overwritten.
        if (!::CopyFileW(fw::Widen(from).c_str(), fw::Widen(to).c_str(), TRUE))
            return SystemErrorNote(to, ::GetLastError(), "creating");
        return std::string();
    }
    // CREATE_NEW likewise fails rather than truncate an existing file.
    fw::FileHandle made(::CreateFileW(fw::Widen(to).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!made.IsValid()) return SystemErrorNote(to, ::GetLastError(), "creating");
    return std::string();
}

std::string RenameProfile(const std::string& settingsFolder, const std::string& oldName,
                          const std::string& newName) {
    if (IsDefaultProfile(oldName)) return "The profile \"Default\" keeps its name.";
    // The stored spelling is used for the paths and the counter from here on.
    const std::string existing = FindProfile(settingsFolder, oldName);
    if (existing.empty()) return "There is no profile named \"" + oldName + "\".";
    std::string problem = ProfileNameProblem(newName);
    if (!problem.empty()) return problem;
    const std::string other = FindProfile(settingsFolder, newName);
    // A match that is the renamed profile itself means a change of case only, which is allowed.
    if (!other.empty() && !SameNameIgnoringCase(other, existing))
        return "There is already a profile named \"" + newName + "\".";
    // Checked before the move, since LastChosenProfile looks the name up in the folder and would
    // not find it afterwards.
    const bool wasChosen = SameNameIgnoringCase(LastChosenProfile(settingsFolder), existing);
    const std::wstring from = fw::Widen(ProfileFilePath(settingsFolder, existing));
    const std::wstring to = fw::Widen(ProfileFilePath(settingsFolder, newName));
    // No MOVEFILE_REPLACE_EXISTING: a file made meanwhile under the new name
    // is never overwritten. A change of letter case alone goes through a
    // name of its own, since a file system that ignores case may take the
    // two names for one file and change nothing.
    if (SameNameIgnoringCase(existing, newName)) {
        // Example: renaming "work" to "Work" moves work.ini to work.ini.renaming, then to
        // Work.ini.
        const std::wstring between = from + L".renaming";
        if (!::MoveFileExW(from.c_str(), between.c_str(), 0))
            return SystemErrorNote(fw::Narrow(between), ::GetLastError(), "renaming to");
        if (!::MoveFileExW(between.c_str(), to.c_str(), 0)) {
            const DWORD error = ::GetLastError();
            ::MoveFileExW(between.c_str(), from.c_str(), 0);
            return SystemErrorNote(fw::Narrow(to), error, "renaming to");
        }
    } else if (!::MoveFileExW(from.c_str(), to.c_str(), 0)) {
        return SystemErrorNote(fw::Narrow(to), ::GetLastError(), "renaming to");
    }
    // Rewrites the last-chosen file so the next start still selects the renamed profile.
    if (wasChosen) RememberChosenProfile(settingsFolder, newName);
    // The renamed profile goes on counting where it stood, so a <Counter>
    // does not start again at 1 under the new name. Where the counter file
    // is held too long the rename stands all the same: a repeated number
    // could then only give a name " (2)", never replace a file.
    MoveProfileCounter(CounterFilePath(settingsFolder), existing, newName);
    return std::string();
}

std::string DeleteProfile(const std::string& settingsFolder, const std::string& name) {
    if (IsDefaultProfile(name)) return "The profile \"Default\" cannot be deleted.";
    // Looking the name up first deletes the file under its stored spelling and gives a clear
    // message for an unknown name.
    const std::string existing = FindProfile(settingsFolder, name);
    if (existing.empty()) return "There is no profile named \"" + name + "\".";
    const std::string path = ProfileFilePath(settingsFolder, existing);
    if (!::DeleteFileW(fw::Widen(path).c_str())) return SystemErrorNote(path, ::GetLastError(), "deleting");
    return std::string();
}

std::string LastChosenProfile(const std::string& settingsFolder) {
    fw::CFile file;
    // A file that cannot be opened means no remembered choice, so Default is returned.
    if (!file.Open(Joined(ProfilesFolder(settingsFolder), kLastChosenFile), fw::CFile::modeRead))
        return kDefaultProfile;
    // Reads at most kLastChosenBytes; a longer file is cut, and the cut text is always too long or
    // malformed, so it falls back to Default.
    std::string text(kLastChosenBytes, '\0');
    size_t length = 0;
    try {
        length = file.Read(&text[0], text.size());
    } catch (const fw::CFileException&) {
        return kDefaultProfile;
    }
    text.resize(length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The name must still match a listed profile; a deleted one falls back to Default.
    const std::string found = FindProfile(settingsFolder, text);
    return found.empty() ? kDefaultProfile : found;
}

void RememberChosenProfile(const std::string& settingsFolder, const std::string& name) {
    const std::string path = Joined(ProfilesFolder(settingsFolder), kLastChosenFile);
    if (IsDefaultProfile(name)) {
        // Nothing to remember: no profiles folder is made for the default.
        ::DeleteFileW(fw::Widen(path).c_str());
        return;
    }
    // When the folder cannot be made, nothing is written and the choice is simply not remembered.
    if (!EnsureProfilesFolder(settingsFolder).empty()) return;
    fw::CFile file;
    if (!file.Open(path, fw::CFile::modeWrite | fw::CFile::modeCreate)) return;
    try {
        // The name is written without a line end, and LastChosenProfile reads the whole file back
        // as the name.
        file.Write(name.data(), name.size());
    } catch (const fw::CFileException&) {
        // The choice is a convenience: the next start shows "Default".
    }
}

void SeedProfiles(const std::string& sharedFolder, const std::string& settingsFolder) {
    // Only the same text, ignoring case, counts as the same folder here.
    if (SameNameIgnoringCase(sharedFolder, settingsFolder)) return;
    const std::vector<std::string> shared = ListProfiles(sharedFolder);
    if (shared.size() <= 1) return;  // "Default" alone: no profiles folder there
    if (!EnsureProfilesFolder(settingsFolder).empty()) return;
    // Starts at 1 to skip Default, whose setting.ini is not copied by this loop.
    for (size_t i = 1; i < shared.size(); ++i) {
        // Fails, as wanted, where the user has a file of that name.
        ::CopyFileW(fw::Widen(ProfileFilePath(sharedFolder, shared[i])).c_str(),
                    fw::Widen(ProfileFilePath(settingsFolder, shared[i])).c_str(), TRUE);
    }
}
