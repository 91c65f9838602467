// The file the engine writes and how the finished PDF takes its name: the
// work file's folder, replacing with the target's attributes and security
// kept, the refusals Windows gives (read-only, held files; under Wine through
// the test seam), never replacing in a silent run, and keeping a finished
// PDF that cannot take its name.
#include "job/target/PdfTarget.h"

#include "framework/Handles.h"
#include "TestSupport.h"

#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <string>

namespace {

using testing_support::FileExists;
using testing_support::ListFiles;
using testing_support::MakeEmptyDir;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

const char kFinished[] = "%PDF-1.7 the finished one";
const char kEarlier[] = "%PDF-1.4 the earlier one";

DWORD Attributes(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

bool IsHidden(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

// A target whose engine run finished: its work file holds kFinished.
void Finish(CPdfTarget& target) {
    ASSERT_TRUE(target.Create()) << target.Error();
    fw::FileHandle file(::CreateFileA(target.WorkPath().c_str(), GENERIC_WRITE, 0, nullptr,
                                      TRUNCATE_EXISTING, FILE_ATTRIBUTE_HIDDEN, nullptr));
    ASSERT_TRUE(file.IsValid());
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Get(), kFinished, sizeof kFinished - 1, &written, nullptr));
}

void WriteWithAttributes(const std::string& path, const char* bytes, DWORD attributes) {
    WriteFileBytes(path, bytes);
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes));
}

// Sets the seam's control file to `code`, or removes it for 0.
class RefusalSeam {
public:
    explicit RefusalSeam(const std::string& folder) : m_control(folder + "\\refuse.txt") {
        ::SetEnvironmentVariableA("ORVPDF_TEST_REPLACE_REFUSAL", m_control.c_str());
    }
    ~RefusalSeam() {
        ::DeleteFileA(m_control.c_str());
        ::SetEnvironmentVariableA("ORVPDF_TEST_REPLACE_REFUSAL", nullptr);
    }
    void Refuse(DWORD code) {
        if (code == 0) {
            ::DeleteFileA(m_control.c_str());
        } else {
            WriteFileBytes(m_control, std::to_string(code) + "\r\n");
        }
    }

private:
    std::string m_control;
};

TEST(PdfFolder, OfAFullPath) {
    const struct {
        const char* fullPath;
        const char* folder;
    } cases[] = {
        {"C:\\out\\x.pdf", "C:\\out"},
        {"C:\\x.pdf", "C:\\"},
        {"\\\\server\\share\\x.pdf", "\\\\server\\share"},
        {"\\\\server\\share\\a b\\x.pdf", "\\\\server\\share\\a b"},
        {"x.pdf", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.folder, FolderOfFullPath(c.fullPath)) << c.fullPath;
}

// Forward slashes and a drive-relative name mean the folder they name; the
// current folder is somewhere else, where nothing may be made.
TEST(PdfFolder, ResolvedAsWindowsResolvesThePath) {
    const std::string here = MakeEmptyDir("folder-here");
    const std::string drive = here.substr(0, 2);  // "Z:"
    ASSERT_EQ(':', drive[1]);
    ASSERT_TRUE(::SetCurrentDirectoryA(here.c_str()));
    std::string slashed = here + "/out/x.pdf";
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const struct {
        std::string path;
        std::string folder;
    } cases[] = {
        {slashed, here + "\\out"},
        {"//server/share/x.pdf", "\\\\server\\share"},
        {"//server/share/dir/../x.pdf", "\\\\server\\share"},
        {drive + "x.pdf", here},
        {drive + "sub\\x.pdf", here + "\\sub"},
        {"x.pdf", here},
        {drive + "\\x.pdf", drive + "\\"},
        {here + "\\a\\..\\b\\x.pdf", here + "\\b"},
    };
    for (const auto& c : cases) {
        std::string folder;
        EXPECT_EQ(0u, FindPdfFolder(c.path, folder)) << c.path;
        EXPECT_EQ(c.folder, folder) << c.path;
    }
    std::string folder;
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE),
              FindPdfFolder(here + "\\" + std::string(300, 'n') + ".pdf", folder));
}

TEST(PdfTargetCreate, MakesAHiddenFileInTheTargetsFolderNotTheCurrentOne) {
    const std::string target = MakeEmptyDir("create-target");
    const std::string current = MakeEmptyDir("create-current");
    ASSERT_TRUE(::SetCurrentDirectoryA(current.c_str()));
    std::string slashed = target + "/x.pdf";
    std::replace(slashed.begin(), slashed.end(), '\\', '/');

    std::string workPath;
    {
        CPdfTarget pdf(slashed);
        ASSERT_TRUE(pdf.Create()) << pdf.Error();
        workPath = pdf.WorkPath();
        EXPECT_EQ(target + "\\", workPath.substr(0, target.size() + 1));
        EXPECT_TRUE(IsHidden(workPath));
        EXPECT_FALSE(pdf.HoldsCompletePdf()) << "an empty file is no PDF";
        EXPECT_EQ(std::vector<std::string>{}, ListFiles(current));
        // Two runs side by side get two files.
        CPdfTarget other(slashed);
        ASSERT_TRUE(other.Create());
        EXPECT_NE(workPath, other.WorkPath());
    }
    // Never committed: both are gone.
    EXPECT_EQ(std::vector<std::string>{}, ListFiles(target));

    CPdfTarget missing(target + "\\no such folder\\x.pdf");
    EXPECT_FALSE(missing.Create());
    // Windows: the path is not found; Wine's GetTempFileNameA already calls
    // the folder invalid.
    EXPECT_TRUE(missing.ErrorCode() == ERROR_PATH_NOT_FOUND || missing.ErrorCode() == ERROR_DIRECTORY)
        << missing.ErrorCode();
    EXPECT_NE(std::string::npos, missing.Error().find("no such folder")) << missing.Error();
}

// The finished PDF takes the target's attributes where it replaces one, and
// none of its own hidden mark where it is new.
// Only a whole PDF counts as the engine's result: an engine that stopped
// half-way (and said it succeeded) leaves a file without its end.
TEST(PdfTargetCreate, OnlyAWholePdfCountsAsFinished) {
    const std::string whole = "%PDF-1.7\n1 0 obj\n<<>>\nendobj\nstartxref\n9\n%%EOF\n";
    const struct {
        const char* label;
        std::string bytes;
        bool complete;
    } cases[] = {
        {"whole", whole, true},
        {"marker followed by padding", whole + std::string(600, ' '), true},
        {"cut before the marker", whole.substr(0, whole.size() - 7), false},
        {"marker only far before the end", whole + std::string(2000, '\n') + "1 0 obj", false},
        {"no PDF header", "%!PS\n%%EOF\n", false},
        {"four bytes", "%PDF", false},
    };
    const std::string folder = MakeEmptyDir("complete-pdf");
    for (const auto& c : cases) {
        CPdfTarget pdf(folder + "\\x.pdf");
        ASSERT_TRUE(pdf.Create()) << pdf.Error();
        WriteFileBytes(pdf.WorkPath(), c.bytes);
        EXPECT_EQ(c.complete, pdf.HoldsCompletePdf()) << c.label;
    }
}

TEST(PdfTargetCommit, ReplacesKeepingTheTargetsAttributes) {
    const std::string folder = MakeEmptyDir("commit-attributes");
    const struct {
        const char* label;
        DWORD earlier;  // 0: no earlier file
        bool hidden;
    } cases[] = {
        {"new", 0, false},
        {"plain", FILE_ATTRIBUTE_NORMAL, false},
        {"hidden", FILE_ATTRIBUTE_HIDDEN, true},
    };
    for (const auto& c : cases) {
        const std::string path = folder + "\\" + c.label + ".pdf";
        if (c.earlier) WriteWithAttributes(path, kEarlier, c.earlier);
        CPdfTarget pdf(path);
        Finish(pdf);
        const std::string workPath = pdf.WorkPath();
        ASSERT_TRUE(pdf.Commit()) << c.label << ": " << pdf.Error();
        EXPECT_EQ(kFinished, ReadFileBytes(path)) << c.label;
        EXPECT_EQ(c.hidden, IsHidden(path)) << c.label;
        EXPECT_FALSE(FileExists(workPath)) << c.label;
    }
}

// Windows refuses to replace a read-only file; Wine would replace it and drop
// the mark, so the check is ours. Refused at once: waiting cannot lift it.
TEST(PdfTargetCommit, ARefusedReplaceKeepsBothFilesAndKeepNamesTheFinishedOne) {
    const std::string folder = MakeEmptyDir("commit-readonly");
    const std::string path = folder + "\\report.pdf";
    WriteWithAttributes(path, kEarlier, FILE_ATTRIBUTE_READONLY);
    WriteFileBytes(folder + "\\report (2).pdf", "taken");

    std::string kept;
    {
        CPdfTarget pdf(path);
        Finish(pdf);
        const DWORD start = ::GetTickCount();
        EXPECT_FALSE(pdf.Commit());
        EXPECT_LT(::GetTickCount() - start, 1000u);
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), pdf.ErrorCode());
        EXPECT_NE(std::string::npos, pdf.Error().find(path)) << pdf.Error();
        EXPECT_EQ(kFinished, ReadFileBytes(pdf.WorkPath()));
        kept = pdf.Keep();
        EXPECT_EQ(std::string(), pdf.Keep()) << "kept once";
    }
    EXPECT_EQ(folder + "\\report (3).pdf", kept);
    EXPECT_EQ(kFinished, ReadFileBytes(kept)) << "not deleted with the target object";
    EXPECT_FALSE(IsHidden(kept));
    EXPECT_EQ(kEarlier, ReadFileBytes(path));
    EXPECT_TRUE(Attributes(path) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ("taken", ReadFileBytes(folder + "\\report (2).pdf"));
    EXPECT_EQ(3u, ListFiles(folder).size()) << "no work file left";
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A name the file system refuses cannot be numbered either: the finished PDF
// stays under its work name, no longer hidden. (A Greek name passed through
// the ANSI calls reaches Wine as question marks, refused the same way.)
TEST(PdfTargetKeep, LeavesTheWorkFileVisibleWhereNoNameCanBeMade) {
    const std::string folder = MakeEmptyDir("keep-invalid");
    std::string kept;
    {
        CPdfTarget pdf(folder + "\\????.pdf");
        Finish(pdf);
        EXPECT_FALSE(pdf.Commit());
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), pdf.ErrorCode());
        kept = pdf.Keep();
        EXPECT_EQ(pdf.WorkPath(), std::string()) << "no longer the target's to delete";
    }
    EXPECT_EQ(folder + "\\", kept.substr(0, folder.size() + 1));
    EXPECT_EQ(kFinished, ReadFileBytes(kept));
    EXPECT_FALSE(IsHidden(kept));
}

// Deletes the seam's control file (the parameter) half a second from now.
DWORD WINAPI LiftRefusalSoon(void* control) {
    ::Sleep(500);
    ::DeleteFileA(static_cast<const char*>(control));
    return 0;
}

// The refusals Windows gives for a target held open by a viewer (32) or a
// folder or file it denies (5), made under Wine through the seam: both are
// tried again for about two seconds, then reported with both files intact,
// and an attempt after the cause is gone succeeds.
TEST(GiveFinishedPdfName, ARefusalIsRetriedThenReportedAndLaterLifted) {
    const std::string folder = MakeEmptyDir("seam");
    RefusalSeam seam(folder);
    for (const DWORD code : {DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_SHARING_VIOLATION}}) {
        const std::string path = folder + "\\held " + std::to_string(code) + ".pdf";
        WriteFileBytes(path, kEarlier);
        CPdfTarget pdf(path);
        Finish(pdf);
        seam.Refuse(code);
        const DWORD start = ::GetTickCount();
        EXPECT_FALSE(pdf.Commit());
        const DWORD elapsed = ::GetTickCount() - start;
        EXPECT_GE(elapsed, 1900u) << code;
        EXPECT_LT(elapsed, 4000u) << code;
        EXPECT_EQ(code, pdf.ErrorCode());
        EXPECT_EQ(kEarlier, ReadFileBytes(path)) << code;
        EXPECT_EQ(kFinished, ReadFileBytes(pdf.WorkPath())) << code;

        seam.Refuse(0);
        EXPECT_TRUE(pdf.Commit()) << pdf.Error();
        EXPECT_EQ(kFinished, ReadFileBytes(path)) << code;
    }
    // A refusal lifted while the retries run is waited out.
    const std::string path = folder + "\\lifted.pdf";
    CPdfTarget pdf(path);
    Finish(pdf);
    seam.Refuse(ERROR_SHARING_VIOLATION);
    const std::string control = folder + "\\refuse.txt";
    HANDLE lift = ::CreateThread(nullptr, 0, LiftRefusalSoon, const_cast<char*>(control.c_str()),
                                 0, nullptr);
    ASSERT_NE(nullptr, lift);
    EXPECT_EQ(0u, GiveFinishedPdfName(pdf.WorkPath(), path));
    EXPECT_EQ(kFinished, ReadFileBytes(path));
    ::WaitForSingleObject(lift, INFINITE);
    ::CloseHandle(lift);
}

// A viewer that holds the PDF open without sharing delete: Windows refuses
// the replace with ERROR_SHARING_VIOLATION, and so does Wine's ReplaceFile
// (MoveFileEx would have replaced the file under the viewer). The refusal
// is tried again for about two seconds, both files stay as they were, and
// the replace succeeds once the viewer has let go.
TEST(GiveFinishedPdfName, ATargetHeldWithoutShareDeleteIsRefusedUntilReleased) {
    const std::string folder = MakeEmptyDir("held");
    const std::string path = folder + "\\open in viewer.pdf";
    WriteFileBytes(path, kEarlier);
    CPdfTarget pdf(path);
    Finish(pdf);
    {
        fw::FileHandle viewer(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(viewer.IsValid());
        const DWORD start = ::GetTickCount();
        EXPECT_FALSE(pdf.Commit());
        EXPECT_GE(::GetTickCount() - start, 1900u);
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), pdf.ErrorCode());
        EXPECT_EQ(kEarlier, ReadFileBytes(path));
        EXPECT_EQ(kFinished, ReadFileBytes(pdf.WorkPath()));
    }
    EXPECT_TRUE(pdf.Commit()) << pdf.Error();
    EXPECT_EQ(kFinished, ReadFileBytes(path));
}

// A DACL of one entry: full access for the current user only.
struct Dacl {
    std::string sid;
    DWORD aces = 0;
    bool isProtected = false;
};

Dacl ReadDacl(const std::string& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    Dacl result;
    if (::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return result;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    result.isProtected = (control & SE_DACL_PROTECTED) != 0;
    if (dacl) {
        result.aces = dacl->AceCount;
        void* ace = nullptr;
        if (dacl->AceCount > 0 && ::GetAce(dacl, 0, &ace)) {
            char* text = nullptr;
            PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
            if (::ConvertSidToStringSidA(sid, &text)) {
                result.sid = text;
                ::LocalFree(text);
            }
        }
    }
    ::LocalFree(descriptor);
    return result;
}

// Replacing keeps a DACL the user set on the earlier PDF (ReplaceFile
// carries it over). Checked only where the file system keeps one: Wine
// keeps a file's security descriptor where it can store it.
TEST(GiveFinishedPdfName, ReplacingKeepsTheTargetsDacl) {
    const std::string folder = MakeEmptyDir("dacl");
    const std::string path = folder + "\\restricted.pdf";
    WriteFileBytes(path, kEarlier);

    PSID everyone = nullptr;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    ASSERT_TRUE(::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                           &everyone));
    EXPLICIT_ACCESSA entry = {};
    entry.grfAccessPermissions = GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC;
    entry.grfAccessMode = SET_ACCESS;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = static_cast<LPSTR>(everyone);
    PACL acl = nullptr;
    ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), ::SetEntriesInAclA(1, &entry, nullptr, &acl));
    const DWORD set = ::SetNamedSecurityInfoA(
        const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
        nullptr);
    ::LocalFree(acl);
    ::FreeSid(everyone);
    const Dacl before = ReadDacl(path);
    std::printf("[ measured ] DACL set: %lu, read back: %lu entries, protected %d, first %s\n",
                set, before.aces, before.isProtected, before.sid.c_str());
    if (set != ERROR_SUCCESS || before.aces != 1 || before.sid != "S-1-1-0")
        GTEST_SKIP() << "this file system keeps no DACL of a file";

    CPdfTarget pdf(path);
    Finish(pdf);
    ASSERT_TRUE(pdf.Commit()) << pdf.Error();
    EXPECT_EQ(kFinished, ReadFileBytes(path));
    const Dacl after = ReadDacl(path);
    EXPECT_EQ(1u, after.aces);
    EXPECT_EQ("S-1-1-0", after.sid);
    EXPECT_TRUE(after.isProtected);
}

// A silent run never replaces: a name taken (even by a file made during the
// run) gives the next free number, and the PDF is not hidden.
TEST(PdfTargetCommitAsNew, TakesTheFirstFreeNumberedName) {
    const std::string folder = MakeEmptyDir("as-new");
    const struct {
        const char* label;
        std::vector<const char*> taken;
        const char* expected;
    } cases[] = {
        {"free", {}, "job.pdf"},
        {"taken", {"job.pdf"}, "job (2).pdf"},
        {"taken twice", {"job.pdf", "job (2).pdf"}, "job (3).pdf"},
    };
    for (const auto& c : cases) {
        const std::string sub = MakeEmptyDir(std::string("as-new\\") + c.label);
        CPdfTarget pdf(sub + "\\job.pdf");
        Finish(pdf);
        for (const char* name : c.taken) WriteFileBytes(sub + "\\" + name, kEarlier);
        ASSERT_TRUE(pdf.CommitAsNew()) << c.label << ": " << pdf.Error();
        EXPECT_EQ(sub + "\\" + c.expected, pdf.Path()) << c.label;
        EXPECT_EQ(kFinished, ReadFileBytes(pdf.Path())) << c.label;
        EXPECT_FALSE(IsHidden(pdf.Path())) << c.label;
        for (const char* name : c.taken) EXPECT_EQ(kEarlier, ReadFileBytes(sub + "\\" + name));
        EXPECT_EQ(c.taken.size() + 1, ListFiles(sub).size()) << c.label;
    }
}

TEST(PdfTargetCommitAsNew, ARefusalOtherThanATakenNameFailsAndKeepNumbers) {
    const std::string folder = MakeEmptyDir("as-new-refused");
    RefusalSeam seam(folder);
    const std::string path = folder + "\\job.pdf";
    CPdfTarget pdf(path);
    Finish(pdf);
    seam.Refuse(ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(pdf.CommitAsNew());
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), pdf.ErrorCode());
    EXPECT_EQ(path, pdf.Path());
    EXPECT_FALSE(FileExists(path));
    // Kept beside the name that was refused, never under it.
    EXPECT_EQ(folder + "\\job (2).pdf", pdf.Keep());
    EXPECT_EQ(kFinished, ReadFileBytes(folder + "\\job (2).pdf"));
}

}  // namespace
