// Removal of the unattended folder when the administrator asks for the
// users' PDFs to go as well.
#include "setup/DeleteTree.h"

#include "TestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace ts = testing_support;

namespace {

// Widens each char to one wchar_t, which holds only for ASCII text, as every path in these tests
// is.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Any entry the lookup finds counts, whether a file, a folder or a link; only a failed lookup
// reads as absent.
bool Exists(const std::string& path) {
    return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(DeleteTree, EverythingGoesAndNothingBesideIt) {
    const std::string base = ts::MakeEmptyDir("delete-tree");
    const std::string root = base + "\\Unattended jobs";
    const std::string alice = root + "\\alice (S-1-5-21-1-2-3-1001)";
    const std::string deep = root + "\\bob (S-1-5-21-1-2-3-1002)\\2026\\December";
    // Parents come before their children because CreateDirectoryW makes only the last level; the
    // folder beside the root checks that the removal stays inside the root.
    for (const std::string& folder : {root, alice, root + "\\bob (S-1-5-21-1-2-3-1002)",
                                      root + "\\bob (S-1-5-21-1-2-3-1002)\\2026", deep, base + "\\beside"}) {
        ASSERT_TRUE(::CreateDirectoryW(Wide(folder).c_str(), nullptr)) << folder;
    }
    ts::WriteFileBytes(alice + "\\invoice.pdf", "%PDF-1.4");
    ts::WriteFileBytes(deep + "\\letter.pdf", "%PDF-1.4");
    ts::WriteFileBytes(base + "\\beside\\keep.pdf", "%PDF-1.4");
    // A user may mark their own file read-only; the administrator's removal
    // takes it all the same.
    ASSERT_TRUE(::SetFileAttributesW(Wide(deep + "\\letter.pdf").c_str(), FILE_ATTRIBUTE_READONLY));

    // Every reported failure becomes a test failure naming the call and its error code, so a
    // partial removal shows why.
    std::vector<orvsetup::StepFailure> failures;
    orvsetup::DeleteTreeNotFollowingLinks(Wide(root), failures);
    for (const orvsetup::StepFailure& failure : failures) {
        ADD_FAILURE() << std::string(failure.call.begin(), failure.call.end()) << ": " << failure.error;
    }
    // The root itself goes as well as its contents, while the file beside it is kept.
    EXPECT_FALSE(Exists(root));
    EXPECT_TRUE(Exists(base + "\\beside\\keep.pdf"));
}

TEST(DeleteTree, WhatCannotGoIsReportedAndTheRestGoes) {
    const std::string root = ts::MakeEmptyDir("delete-tree-busy");
    ASSERT_TRUE(::CreateDirectoryW(Wide(root + "\\carol").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(Wide(root + "\\dave").c_str(), nullptr));
    ts::WriteFileBytes(root + "\\carol\\open.pdf", "%PDF-1.4");
    ts::WriteFileBytes(root + "\\dave\\done.pdf", "%PDF-1.4");
    // Carol's viewer still has her PDF open and lets nobody delete it.
    HANDLE open = ::CreateFileW(Wide(root + "\\carol\\open.pdf").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, open);

    std::vector<orvsetup::StepFailure> failures;
    // The handle is closed only after the removal, so the file is locked for the whole walk.
    orvsetup::DeleteTreeNotFollowingLinks(Wide(root), failures);
    ::CloseHandle(open);

    // Dave's folder sits beside the locked file, so its absence shows that the walk did not stop
    // at the first failure.
    EXPECT_FALSE(Exists(root + "\\dave")) << "the removal goes on after a failure";
    EXPECT_TRUE(Exists(root + "\\carol\\open.pdf"));
    bool namesTheFile = false, namesTheFolder = false;
    for (const orvsetup::StepFailure& failure : failures) {
        const std::string call(failure.call.begin(), failure.call.end());
        namesTheFile = namesTheFile || call.find("carol\\open.pdf") != std::string::npos;
        // The root stays because Carol's file is still in it, and its failed RemoveDirectoryW call
        // has to appear among the failures.
        namesTheFolder = namesTheFolder || call.find("RemoveDirectoryW(" + root + ")") != std::string::npos;
        // Each reported failure carries the Windows error code of its call, never zero.
        EXPECT_NE(0u, failure.error) << call;
    }
    EXPECT_TRUE(namesTheFile);
    EXPECT_TRUE(namesTheFolder) << "a folder that is not empty stays and is reported";
}

TEST(DeleteTree, ALinkAUserPlantedIsNotFollowed) {
    const std::string base = ts::MakeEmptyDir("delete-tree-link");
    const std::string root = base + "\\Unattended jobs";
    const std::string system = base + "\\system";
    ASSERT_TRUE(::CreateDirectoryW(Wide(root).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(Wide(root + "\\eve").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(Wide(system).c_str(), nullptr));
    ts::WriteFileBytes(system + "\\config.dat", "precious");
    ts::WriteFileBytes(root + "\\eve\\mine.pdf", "%PDF-1.4");
    // The link inside Eve's folder leads to a folder outside the root that holds the file to keep.
    ASSERT_TRUE(ts::PlantUnixLink(system, root + "\\eve\\trap"));

    std::vector<orvsetup::StepFailure> failures;
    orvsetup::DeleteTreeNotFollowingLinks(Wide(root), failures);

    EXPECT_EQ("precious", ts::ReadFileBytes(system + "\\config.dat")) << "the link was followed";
    EXPECT_FALSE(Exists(root + "\\eve\\mine.pdf"));
    // Windows removes a junction with RemoveDirectoryW; Wine cannot remove
    // a Unix link at all, so here it stays and is reported.
    bool trapReported = false;
    for (const orvsetup::StepFailure& failure : failures) {
        const std::string call(failure.call.begin(), failure.call.end());
        // Only two kinds of failure are accepted: the link entry itself, reported as "deleting
        // <path>", or a RemoveDirectoryW call on a folder that still holds that link.
        const bool trap = call == "deleting " + root + "\\eve\\trap";
        trapReported = trapReported || trap;
        EXPECT_TRUE(trap || call.find("RemoveDirectoryW(") == 0) << call;
    }
    // The link passes either because it is gone or because the failure to remove it was reported.
    EXPECT_TRUE(trapReported || !Exists(root + "\\eve\\trap")) << "a link that stays is reported";
    // Asked to delete the tree through a link: nothing at all.
    const std::string planted = base + "\\planted root";
    ASSERT_TRUE(ts::PlantUnixLink(system, planted));
    failures.clear();
    // When the root itself is a link, the call refuses it outright and reports exactly one
    // failure, ERROR_REPARSE_TAG_MISMATCH, without touching what it leads to.
    orvsetup::DeleteTreeNotFollowingLinks(Wide(planted), failures);
    EXPECT_EQ("precious", ts::ReadFileBytes(system + "\\config.dat"));
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ(static_cast<unsigned long>(ERROR_REPARSE_TAG_MISMATCH), failures[0].error);
}

}  // namespace
