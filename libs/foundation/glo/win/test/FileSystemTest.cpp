/*
 * Checks the file functions against real files: folders, links, moves, safe replacement of a file,
 * reading, checksums, temporary files and size texts. Much of it concerns SafeFile_t, which writes
 * beside its target and replaces it at Commit, and the sweeps that remove what a killed writer
 * left. In the maker's own folders a sweep goes by name, elsewhere by notes kept in the
 * "Uncommitted" data folder. Several tests backdate files or run writers in child processes to
 * reach those states.
 */
#include "glo/win/FileSystem.h"

#include "glo/Encoding.h"
#include "glo/Uuid.h"
#include "glo/win/Error.h"
#include "glo/win/File.h"
#include "glo/win/Folders.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Md5.h"
#include "glo/win/Path.h"
#include "glo/win/ReadOnlyFile.h"
#include "glo/win/SafeFile.h"
#include "glo/win/SmartTempFile.h"
#include "glo/win/testing/TestFolder.h"
#include "glo/win/testing/Uncommitted.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace win {
namespace {

namespace fs = std::filesystem;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Test makes a new fixture for each test, so every test starts with a folder of its own.
class Files : public ::testing::Test {
protected:
    testing::TestFolder_t folder;
};

TEST_F(Files, CreatingAFolderNeverCostsAFile)
{
    // Either slash separates levels, and names match without regard to case, so "A/B/" is the
    // folder just made. The result tells whether anything was created, not whether the folder
    // exists.
    EXPECT_TRUE(CreateDirectories(folder.Path("a\\b")));
    EXPECT_FALSE(CreateDirectories(folder.Path("A/B/")));
    EXPECT_FALSE(CreateDirectory(folder.Path("a")));

    const std::wstring file = folder.Write("taken", "precious");
    EXPECT_THROW(CreateDirectory(file + L"/"), FileError_t);
    EXPECT_THROW(CreateParentDirectories(file + L"/below/x"), FileError_t);
    EXPECT_EQ(folder.Read("taken"), "precious");
}

TEST_F(Files, AFolderIsMadeInTimeWithItsDepthAndOneTooDeepForAPathIsRefused)
{
    // Each level looked up from the root again took time with the square of the depth, or worse, for as deep a
    // folder as a path may name.
    const std::size_t room = PATH_MAX - 1 - folder.Native().native().size();
    // PATH_MAX counts the closing null, and each level takes two characters. With a base of 20
    // characters, room is 4075 and the loop adds 2036 levels or 4072 characters: 4093 with the
    // slash after the base, within the 4095 that a path may have.
    std::wstring deep = folder.Path();
    for (std::size_t level = 0; level < room / 2 - 1; ++level)
        deep += L"a/";
    EXPECT_TRUE(CreateDirectories(deep));
    EXPECT_TRUE(fs::is_directory(win::ToFilesystemPath(deep)));
    EXPECT_FALSE(CreateDirectories(deep));

    // One that no path could name is refused before anything is made.
    std::wstring tooDeep = folder.Path("b/");
    for (int level = 0; level < 10'000; ++level)
        tooDeep += L"a/";
    try {
        CreateDirectories(tooDeep);
        ADD_FAILURE() << "made";
    } catch (const FileError_t& error) {
        EXPECT_EQ(error.GetCode(), ENAMETOOLONG);
    }
    // Not even "b" was made, so the length is checked before the first level is created.
    EXPECT_THAT(folder.List(), ElementsAre("a"));
}

TEST_F(Files, DeletingATreeFollowsNoLinkAndCountsHugeFiles)
{
    // More than 32 bits can hold: a size cut to 32 bits would be reported as 1 GiB. Growing the
    // file by resize_file leaves it sparse on common file systems, so the test takes little disk
    // space.
    constexpr std::uint64_t Huge = 5ull << 30;
    folder.Write("kept/file");
    fs::resize_file(win::ToFilesystemPath(folder.Write("tree/sub/huge")), Huge);
    // Link targets count from the folder of the link, so both links lead to "kept". Following
    // either one would delete the file in it.
    fs::create_symlink("../kept", folder.Native("tree/link"));
    fs::create_symlink("kept", folder.Native("top-link"));

    std::uint64_t largest = 0;
    DeleteDirectory(folder.Path("tree/"), [&](std::uint64_t size) { largest = std::max(largest, size); });
    // A trailing slash makes the system resolve a link to its folder. The link itself has to go
    // here, and what it points to has to stay.
    DeleteDirectory(folder.Path("top-link/"));
    EXPECT_EQ(largest, Huge);
    EXPECT_THAT(folder.List(), ElementsAre("kept"));
    EXPECT_TRUE(IsFile(folder.Path("kept/file")));
    EXPECT_THROW(DeleteDirectory(folder.Path("tree")), FileError_t);
}

TEST_F(Files, AreFoundAndDeletedByExtension)
{
    // The vectors are compared in order, so the order of the search is checked too: files of
    // subfolders before those of the folder itself, and "b" before "a".
    const std::vector<std::wstring> expected{folder.Write("b/2.fit"), folder.Write("a/1.FIT"), folder.Write("0.fit")};
    folder.Write("notes.txt");
    // A link to its own folder would lead a search that follows links round in circles, or yield
    // the same files again.
    fs::create_symlink(".", folder.Native("loop"));
    EXPECT_EQ(FindFilesRecursive(folder.Path(), L".Fit"), expected);

    EXPECT_FALSE(IsDirectoryTreeEmpty(folder.Path("a")));
    // The extension is taken with or without its dot and in either case: "fit" removes "1.FIT".
    EXPECT_TRUE(DeleteFilesInDirectory(folder.Path("a"), L"fit"));
    EXPECT_TRUE(IsDirectoryTreeEmpty(folder.Path("a")));
    EXPECT_TRUE(IsDirectoryTreeEmpty(folder.Path("missing")));
}

TEST_F(Files, MovesAndCopiesOverwriteOnlyWhenAsked)
{
    const std::wstring source = folder.Write("source", "new");
    const std::wstring target = folder.Write("target", "old");
    const glo::Time_t written{2009, 3, 8};
    File_t{source}.SetLastWriteTime(written);

    // Cleared first, so that the value checked afterwards comes from this call and not from an
    // earlier one.
    errno = 0;
    EXPECT_FALSE(MoveFile(source, target));
    EXPECT_EQ(errno, EEXIST) << "the reason is the target in the way";
    errno = 0;
    EXPECT_FALSE(CopyFileNoOverwrite(source, target));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(CopyFile(folder.Path("x"), target));
    EXPECT_EQ(folder.Read("target"), "old");
    EXPECT_TRUE(CopyFile(source, target));
    EXPECT_EQ(folder.Read("target"), "new");
    // The copy takes over the time of the source, not the time of copying.
    EXPECT_EQ(FoundFile_t{target}.GetLastWriteTime(), written);
    EXPECT_TRUE(MoveFileReplacing(source, target));
    EXPECT_THAT(folder.List(), ElementsAre("target"));
}

TEST_F(Files, SizesAreAskedOfWhatExists)
{
    EXPECT_THROW(GetFileSize(folder.Path("missing")), FileError_t);
    EXPECT_EQ(GetFileSize(folder.Write("five", "12345")), 5u);
    EXPECT_EQ(GetFileSize(folder.Path()), 0u);
    EXPECT_THROW(GetFreeDiskSpace(folder.Path("missing")), Error_t);
    // This one accepts a path whose file and folder are both missing, where GetFreeDiskSpace
    // throws.
    EXPECT_GT(GetFreeDiskSpaceOfPath(folder.Path("missing/file")), 0u);
}

TEST_F(Files, ASafeFileReplacesItsTargetOnlyAtTheCommit)
{
    const std::wstring target = folder.Write("data", "old");
    // The temporary object ends with the statement and without a Commit, so its file is removed
    // and the target keeps its text.
    SafeFile_t{target}.Write("abandoned");
    EXPECT_THAT(folder.List(), ElementsAre("data"));

    SafeFile_t file{target};
    // Written by path instead of through the object: Commit must take whatever the file beside the
    // target holds by then.
    support::WriteFile(win::ToFilesystemPath(file.GetPath()), "new");
    EXPECT_EQ(folder.Read("data"), "old");
    file.Commit();
    EXPECT_EQ(folder.Read("data"), "new");
    EXPECT_THAT(folder.List(), ElementsAre("data"));
}

TEST_F(Files, TheFileBesideATargetIsToldFromOthers)
{
    const std::wstring target = folder.Write("data", "old");
    const SafeFile_t file{target};
    // The name has a dot, eight hexadecimal digits and ".tmp". The others miss this by letters
    // that are no such digits, by the missing dot, by another extension or by a ninth digit.
    EXPECT_TRUE(IsUncommittedSafeFile(file.GetPath()));
    for (const std::wstring& other : {target, folder.Path(".data.tmp"), folder.Path("0badcafe.tmp"),
                                      folder.Path(".0badcafe.krd"), folder.Path(".0badcafe1.tmp")})
        EXPECT_FALSE(IsUncommittedSafeFile(other)) << glo::ToUtf8(other);
}

/// A folder below the maker's data folder, which only our programs write.
testing::TestFolder_t MakeOwnFolder()
{
    // The number gives each call a folder of its own, so that one test's files and sweeps do not
    // meddle with another's.
    static int count = 0;
    return testing::TestFolder_t{win::ToFilesystemPath(GetMakerAppDataFolder(L"Sweep")) / std::to_string(++count)};
}

TEST_F(Files, WhatAWriterCutShortLeftBesideItsTargetGoesAtTheNextWriteUnlessItIsInUse)
{
    const testing::TestFolder_t own = MakeOwnFolder();
    const std::wstring target = own.Write("backup.krd", "old");
    // A copy that a process killed in its middle left, an hour ago, and another like it that one still writes.
    const std::wstring left = own.Write(".0badcafe.tmp", std::string(1 << 20, 'x'));
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours{1};
    fs::last_write_time(win::ToFilesystemPath(left), anHourAgo);
    SafeFile_t busy{own.Path("other.krd")};
    // As old as the leftover and named like it, so that only its being held by a writer can keep
    // it.
    fs::last_write_time(win::ToFilesystemPath(busy.GetPath()), anHourAgo);
    const std::wstring young = own.Write(".1badcafe.tmp", "a writer that has only just made it");
    const std::wstring notOurs = own.Write(".0badcafe.krd", "the user's");
    fs::last_write_time(win::ToFilesystemPath(notOurs), anHourAgo);

    // The write itself sweeps the target's folder. Age, name and the hold of a writer each decide:
    // only the file that is old, named like ours and held by nobody goes.
    WriteFileSafely(target, "new");
    EXPECT_FALSE(fs::exists(win::ToFilesystemPath(left)));
    EXPECT_TRUE(fs::exists(win::ToFilesystemPath(busy.GetPath()))) << "a file that a writer holds is never removed";
    EXPECT_TRUE(fs::exists(win::ToFilesystemPath(young)));
    EXPECT_TRUE(fs::exists(win::ToFilesystemPath(notOurs)));
    EXPECT_EQ(own.Read("backup.krd"), "new");
}

TEST_F(Files, AFolderIsSweptOfLeftoversOnceAMinuteAndAtOnceWhenNoOtherWriterCanBeThere)
{
    // Listing the folder at each save made many saves into one folder take time with the square of their number.
    const testing::TestFolder_t own = MakeOwnFolder();
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours{1};
    // This write sweeps the folder and starts its minute. The leftover is put there afterwards, so
    // the three writes that follow must leave it alone.
    WriteFileSafely(own.Path("first"), "swept");
    const std::wstring left = own.Write(".0badcafe.tmp", "left an hour ago");
    fs::last_write_time(win::ToFilesystemPath(left), anHourAgo);
    for (int file = 0; file < 3; ++file)
        WriteFileSafely(own.Path("entry" + std::to_string(file)), "x");
    EXPECT_TRUE(fs::exists(win::ToFilesystemPath(left))) << "swept again within the minute";

    const std::wstring young = own.Write(".1badcafe.tmp", "left by a process killed just now");
    // A file system may date a file written a moment ago a little ahead of the clock.
    const std::wstring ahead = own.Write(".2badcafe.tmp", "dated ahead of the clock");
    fs::last_write_time(win::ToFilesystemPath(ahead), fs::file_time_type::clock::now() + std::chrono::seconds{5});
    const SafeFile_t busy{own.Path("other")};
    // An explicit sweep looks neither at the minute nor at the age of a file, so the young one and
    // the one dated ahead go as well. A writer's hold still counts.
    RemoveUncommittedFiles(own.Path());
    EXPECT_FALSE(fs::exists(win::ToFilesystemPath(left)));
    EXPECT_FALSE(fs::exists(win::ToFilesystemPath(young)));
    EXPECT_FALSE(fs::exists(win::ToFilesystemPath(ahead)));
    EXPECT_TRUE(fs::exists(win::ToFilesystemPath(busy.GetPath()))) << "a file that a writer holds is never removed";
    EXPECT_EQ(own.Read("entry2"), "x");
    EXPECT_NO_THROW(RemoveUncommittedFiles(own.Path("missing")));
}

TEST_F(Files, WhatSqliteLeftBesideACopyCutShortGoesWithItAndOnlyThen)
{
    // A restore opens its copy as a database before it commits it; killed then, it leaves the copy's journal too.
    const testing::TestFolder_t own = MakeOwnFolder();
    const std::vector<std::wstring> left{own.Write(".0badcafe.tmp", "a copy"),
                                         own.Write(".0badcafe.tmp-journal", "its journal"),
                                         own.Write(".0badcafe.tmp-wal", "its log")};
    const SafeFile_t busy{own.Path("other")};
    const std::vector<std::wstring> kept{
        own.Write(win::ToFilesystemPath(busy.GetPath()).filename().string() + "-journal",
                  "the journal of a copy that a writer holds"),
        // Without its copy, a journal may be another program's hot journal.
        own.Write(".3badcafe.tmp-wal", "of a copy that is gone"),
        own.Write(".3badcafe.tmp-shm", "of a copy that is gone"), own.Write("notes.tmp-journal", "the user's"),
        own.Write(".0badcafe.krd-journal", "the user's"), own.Write(".4badcafe.tmp-old", "the user's")};
    // A journal or log goes only together with the copy whose name it extends. Those of
    // ".0badcafe.tmp" go with it, those of ".3badcafe.tmp" have no copy to go with, and the one of
    // the held copy stays as its copy does. "-old" is no ending of SQLite's.
    RemoveUncommittedFiles(own.Path());
    for (const std::wstring& path : left)
        EXPECT_FALSE(fs::exists(win::ToFilesystemPath(path))) << glo::ToUtf8(path);
    for (const std::wstring& path : kept)
        EXPECT_TRUE(fs::exists(win::ToFilesystemPath(path))) << glo::ToUtf8(path);
}

TEST_F(Files, AnotherProgramsFilesOfOurNamesSurviveInAFolderThatIsNotOurs)
{
    // A folder that the user chose for backups or exports, where another program keeps its own temporary files.
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours{1};
    const std::vector<std::wstring> others{
        folder.Write(".deadbeef.tmp", std::string(1 << 16, 'x')), folder.Write(".0badcafe.tmp", "another program's"),
        folder.Write(".0badcafe.tmp-wal", "its log"), folder.Write(".12345678.tmp-journal", "a hot journal")};
    // Old enough and named like ours, so that neither age nor name can be what keeps them. What
    // they lack is a note.
    for (const std::wstring& path : others)
        fs::last_write_time(win::ToFilesystemPath(path), anHourAgo);

    // Ours, left by a writer killed before its commit, with the journal that a restore's open left beside it.
    const std::wstring ours = testing::LeaveUncommitted(folder.Path("backup.krd"));
    ASSERT_TRUE(IsUncommittedSafeFile(ours)) << glo::ToUtf8(ours);
    const std::wstring journal =
        folder.Write(win::ToFilesystemPath(ours).filename().string() + "-journal", "its journal");
    // And one that its writer left, whose name another file took after it was gone.
    const std::wstring renamed = testing::LeaveUncommitted(folder.Path("export.kwx"));
    // The rename puts a different file under the noted name. A sweep that went by the name in the
    // note alone would delete it, so the note has to identify the file itself.
    fs::rename(win::ToFilesystemPath(folder.Write("new", "another program's, by chance of our name")),
               win::ToFilesystemPath(renamed));

    WriteFileSafely(folder.Path("backup.krd"), "new");
    RemoveUncommittedFiles(folder.Path());
    EXPECT_TRUE(fs::exists(win::ToFilesystemPath(ours))) << "younger than a minute";
    // Goes by the notes and does not wait for a minute to pass. A note is dropped even when the
    // file it names has been replaced, as the empty folder at the end shows.
    RemoveNotedUncommittedFiles();
    for (const std::wstring& path : others)
        EXPECT_TRUE(fs::exists(win::ToFilesystemPath(path))) << glo::ToUtf8(path);
    EXPECT_FALSE(fs::exists(win::ToFilesystemPath(ours)));
    EXPECT_FALSE(fs::exists(win::ToFilesystemPath(journal)));
    EXPECT_EQ(folder.Read(win::ToFilesystemPath(renamed).filename().string()),
              "another program's, by chance of our name");
    EXPECT_EQ(folder.Read("backup.krd"), "new");
    EXPECT_TRUE(fs::is_empty(win::ToFilesystemPath(GetMakerAppDataFolder(L"Uncommitted"))))
        << "every note is gone with its file";
}

TEST_F(Files, AWriterKilledAtAnyOfItsStepsLeavesNothingInAFolderNotOursThatItsNoteCannotRemove)
{
    const std::wstring target = folder.Path("export.kwx");
    const testing::TestFolder_t notes{ToFilesystemPath(GetMakerAppDataFolder(L"Uncommitted"))};
    const auto write = [&] { WriteFileSafely(target, "exported"); };
    // Runs after each child that was stopped, with the number of file changes it had made. The
    // target is taken off the list before the check, since a child stopped after its commit has
    // rightly left it.
    const auto sweptClean = [&](int changes) {
        // Aged, the notes that a child was killed while writing go too: each child starts from none, and meets the
        // steps of its write at the same counts as the one before.
        testing::AgeFiles(folder.Native());
        testing::AgeFiles(notes.Native());
        RemoveNotedUncommittedFiles();
        std::set<std::string> left = folder.List();
        left.erase("export.kwx");
        ASSERT_THAT(left, IsEmpty()) << "killed after " << changes << " changes of files";
        ASSERT_THAT(notes.List(), IsEmpty()) << "killed after " << changes << " changes of files";
    };
    // Seeded here, the children's generator of names makes no calls of its own.
    glo::NewUuidText();
    // The helper stops a child before its first change, the next before its second, and so on,
    // with a sweep and check after each. It returns false when tracing is not permitted, and the
    // test then fails instead of passing unchecked.
    if (!testing::StopBeforeEachChange(write, sweptClean))
        FAIL() << "this process may not trace its children, which the check of every step needs";
    EXPECT_EQ(folder.Read("export.kwx"), "exported");
}

TEST_F(Files, ASweepWhileAWriterIsAtAnyOfItsStepsLeavesItsFileNoted)
{
    const std::wstring target = folder.Path("export.kwx");
    const testing::TestFolder_t notes{ToFilesystemPath(GetMakerAppDataFolder(L"Uncommitted"))};
    // Made, and left when its writer ends without a commit.
    const auto leave = [&] {
        SafeFile_t file{target};
        file.Write("cut short");
        // Ends the child without destructors. Otherwise the file object would remove its own file
        // and there would be nothing left to sweep.
        _exit(0);
    };
    const auto sweptClean = [&](int changes) {
        testing::AgeFiles(folder.Native());
        testing::AgeFiles(notes.Native());
        RemoveNotedUncommittedFiles();
        ASSERT_THAT(folder.List(), IsEmpty()) << "swept after " << changes << " changes of files";
        ASSERT_THAT(notes.List(), IsEmpty()) << "swept after " << changes << " changes of files";
    };
    glo::NewUuidText();
    // The third function sweeps while the writer is halted in the middle of its work. If that
    // sweep dropped the note of a living writer, the file left at its end would have no note, and
    // the check after it would find the file still there.
    if (!testing::StopBeforeEachChange(leave, sweptClean, [] { RemoveNotedUncommittedFiles(); }))
        FAIL() << "this process may not trace its children, which the check of every step needs";
}

/// Runs the work in a child process whose system call of the number given fails with the error given whenever its
/// argument of the index given has any of the bits of the mask, as on a file system that cannot do what it asks.
/// The child's status: 0 when the work returned, 1 when it threw, 2 where no such filter can be set here.
int RunRefusing(long call, unsigned argument, std::uint32_t mask, int error, const std::function<void()>& work)
{
    // A filter of system calls cannot be taken off a process again, so it is set in a child and
    // ends with it.
    const pid_t child = fork();
    if (child == 0) {
#if defined(__x86_64__)
        // System call numbers differ between architectures, so the filter compares numbers only
        // for the one it was built for and allows calls of another.
        constexpr std::uint32_t Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        constexpr std::uint32_t Arch = AUDIT_ARCH_AARCH64;
#else
        _exit(2);
#endif
        // The low half of the argument, on a little-endian machine.
        const auto argumentAt = static_cast<std::uint32_t>(offsetof(seccomp_data, args) + argument * sizeof(__u64));
        // The last two numbers of a jump are the instructions to skip when it holds and when it
        // does not. Counted from 0, a matching architecture goes from 1 to 3, another call from 4
        // to 8, which allows it, and an argument without the bits from 6 to 8. Only a call with
        // the bits reaches 7 and gets the error. Arguments start at byte 16 and take 8 each, so
        // argument 2 is read at 32.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argumentAt),
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, mask, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        // Without the first setting, a process that lacks privileges may not install a filter.
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit(2);
        // Must not return, or the child would go on to the wait below and then run the rest of the
        // tests.
        win::testing::RunAndExit(work);
    }
    int status = 0;
    // A child ended by a signal, or a wait that fails, gives -1, which no exit status can equal.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Files, ASafeFileWorksWhereTheFileSystemMakesNoUnnamedFilesOrCannotNameOneByItsHandle)
{
    const std::wstring target = folder.Path("export.kwx");
    const std::filesystem::path notes = ToFilesystemPath(GetMakerAppDataFolder(L"Uncommitted"));
    // One way a file system can refuse: the system call, the index of its flags argument, the flag
    // bits that trigger the refusal, and the error it returns.
    struct Refusal_t {
        const char* what;
        long call;
        unsigned argument;
        std::uint32_t mask;
        int error;
    };
    // The mask is __O_TMPFILE because O_TMPFILE also contains the O_DIRECTORY bit. The filter
    // reacts to any bit of the mask, so the full constant would refuse ordinary opens of folders
    // too.
    for (const auto& [what, call, argument, mask, error] :
         {Refusal_t{"no unnamed files", SYS_openat, 2, __O_TMPFILE, EOPNOTSUPP},
          Refusal_t{"no links by handle", SYS_linkat, 4, AT_SYMLINK_FOLLOW, EPERM}}) {
        SCOPED_TRACE(what);
        const int status = RunRefusing(call, argument, mask, error, [&] {
            // The refusal is in force: the write takes the other way.
            if (call == SYS_openat &&
                (open(folder.Native().c_str(), O_TMPFILE | O_WRONLY, 0600) >= 0 || errno != error))
                _exit(3);
            // The source does not exist, so without the filter the error would be ENOENT. EPERM
            // shows that the filter answered first.
            if (call == SYS_linkat &&
                (linkat(AT_FDCWD, "/nothing here", AT_FDCWD, "/tmp/x", AT_SYMLINK_FOLLOW) == 0 || errno != error))
                _exit(3);
            WriteFileSafely(target, "first");
            // The first write creates the target and this one replaces it, so both forms of commit
            // run under the refusal. The text tells the two rounds apart.
            WriteFileSafely(target, std::string{what});
        });
        if (status == 2)
            FAIL() << "no filter of system calls can be set here, which the check needs";
        ASSERT_EQ(status, 0);
        EXPECT_THAT(folder.List(), ElementsAre("export.kwx"));
        EXPECT_EQ(folder.Read("export.kwx"), what);
        EXPECT_TRUE(std::filesystem::is_empty(notes)) << "every note is gone with its file";
    }
}

TEST_F(Files, ASafeFileRespectsLinksAndPermissions)
{
    constexpr fs::perms Private = fs::perms::owner_read | fs::perms::owner_write;
    const std::wstring target = folder.Write("data", "old");
    fs::permissions(win::ToFilesystemPath(target), Private);
    fs::create_symlink("data", folder.Native("link"));
    // The write goes through to the file that the link names. The new file must also take over the
    // permissions of the old one, as the next check shows.
    WriteFileSafely(folder.Path("link"), "new");
    EXPECT_EQ(folder.Read("data"), "new");
    EXPECT_EQ(fs::status(win::ToFilesystemPath(target)).permissions(), Private);

    // Replacing a file needs rights on its folder only, so a read-only target would give way to a
    // plain rename. The write has to refuse it by itself.
    fs::permissions(win::ToFilesystemPath(target), fs::perms::owner_read);
    for (const std::wstring& refused : {target, folder.Path(), folder.Path("missing/data")})
        EXPECT_THROW(WriteFileSafely(refused, "x"), FileError_t);
}

TEST_F(Files, AHandleWritesTruncatesAndKnowsItsRights)
{
    File_t file{folder.Path("log"), File_t::Access_t::ReadWrite, File_t::Disposition_t::OpenAlways};
    file.Write("long text", 9);
    // Empties the file and also goes back to its start: had the position stayed at 9, the two
    // bytes written next would make the size 11.
    file.Truncate();
    file.Write("ab", 2);
    EXPECT_EQ(file.GetSize(), 2u);
    file.Close();
    // Closing a second time has no effect and raises nothing.
    file.Close();
    EXPECT_EQ(glo::AsText(ReadWholeFile(folder.Path("LOG"))), "ab");
    // Opened without a stated access, a file may only be read, and writing to it is an assertion
    // failure, not a file error. Setting its time, as done below, still works.
    EXPECT_THROW(File_t{folder.Path("log")}.Write("x", 1), glo::Assert_t);
    EXPECT_THROW(File_t{folder.Path()}, FileError_t);

    const glo::Time_t written{2009, 3, 8, 17, 4, 5};
    File_t{folder.Path("log")}.SetLastWriteTime(written);
    File_t{folder.Write("copy", "ab"), File_t::Access_t::Write}.CopyTimesFrom(File_t{folder.Path("log")});
    EXPECT_EQ(FoundFile_t{folder.Path("copy")}.GetLastWriteTime(), written);
}

TEST_F(Files, OnlyARegularFileIsReadAndNothingWaitsOnAFifoOrADevice)
{
    // The alarm's signal ends the process that it reaches, so the work runs in one of its own.
    support::InFreshProcess([&] {
        // A read that waits is ended, and fails the test.
        alarm(20);
        // Opening a pipe to read normally waits until someone opens it to write, and /dev/zero
        // never comes to an end. A reader must therefore find out what it has before it reads,
        // whatever the extension promises.
        ASSERT_EQ(mkfifo(folder.Native("pipe.png").c_str(), 0600), 0);
        fs::create_symlink("/dev/zero", folder.Native("zero.fit"));
        fs::create_directory(folder.Native("folder.gpx"));
        const std::pair<const char*, int> refused[] = {
            {"pipe.png", EINVAL}, {"zero.fit", EINVAL}, {"folder.gpx", EISDIR}};
        for (const auto& [name, code] : refused) {
            SCOPED_TRACE(name);
            const std::wstring path = folder.Path(name);
            EXPECT_FALSE(IsRegularFile(path));
            try {
                ReadWholeFile(path);
                ADD_FAILURE() << "read";
            } catch (const FileError_t& error) {
                EXPECT_EQ(error.GetCode(), code);
            }
            EXPECT_THROW(File_t{path}, FileError_t);
            EXPECT_THROW((File_t{path, File_t::Access_t::ReadWrite}), FileError_t);
            errno = 0;
            // The stream reports failure by its state and errno, where ReadWholeFile and File_t
            // throw. The code is the same either way.
            EXPECT_FALSE(*OpenInputStream(path));
            EXPECT_EQ(errno, code);
        }

        // A link to a file is read as the file, and a device may still be written to.
        folder.Write("real.txt", "bytes");
        fs::create_symlink(folder.Native("real.txt"), folder.Native("link.txt"));
        EXPECT_TRUE(IsRegularFile(folder.Path("link.txt")));
        EXPECT_EQ(glo::AsText(ReadWholeFile(folder.Path("link.txt"))), "bytes");
        std::string read;
        *OpenInputStream(folder.Path("link.txt")) >> read;
        EXPECT_EQ(read, "bytes");
        File_t{L"/dev/null", File_t::Access_t::Write}.Write("x", 1);
    });
}

TEST_F(Files, Md5ReportsEachBlockAndCanBeCancelled)
{
    struct Progress_t : BytesProcessedIntf_t {
        void OnBytesProcessed(std::uint64_t count) override { counts.push_back(count); }
        std::vector<std::uint64_t> counts;
    } progress;

    EXPECT_EQ(CreateMD5Sum(folder.Write("abc", "abc")), L"900150983cd24fb0d6963f7d28e17f72");
    const std::wstring large = folder.Write("large", std::string(70000, 'x'));
    // Blocks are 32768 bytes: 70000 is two of them and 4464 more.
    CreateMD5Sum(large, progress, [] { return false; });
    // Adds the fourth entry of the list below: the block is reported first and the request to
    // cancel is asked about afterwards, so a cancelled run still counts one block.
    EXPECT_THROW(CreateMD5Sum(large, progress, [] { return true; }), glo::Terminate_t);
    EXPECT_THAT(progress.counts, ElementsAre(32768, 32768, 4464, 32768));
}

TEST_F(Files, TheTemporaryFolderIsPrivateEvenWhenItsNameWasTaken)
{
    const support::ScopedVariable_t temp{"TMPDIR", folder.Native()};
    const fs::path usual = win::ToFilesystemPath(GetTempDirectory()).parent_path();
    EXPECT_EQ(fs::status(usual).permissions(), fs::perms::owner_all);

    fs::remove(usual);
    // The usual name now leads to a folder elsewhere, as if someone had taken it. The function
    // must neither follow the link nor fail, but choose a private folder that does not lie below
    // TMPDIR.
    fs::create_symlink(support::MakeFolder(), usual);
    EXPECT_FALSE(GetTempDirectory().starts_with(folder.Path()));
    EXPECT_EQ(fs::status(win::ToFilesystemPath(GetTempDirectory())).permissions(), fs::perms::owner_all);
}

TEST_F(Files, DataFoldersAreMadeBelowTheDesktopsOwn)
{
    const support::ScopedVariable_t user{"XDG_DATA_HOME", folder.Native("user")};
    const support::ScopedVariable_t machine{"XDG_DATA_DIRS", folder.Native("machine")};
    folder.Write("machine/Velmor/Maps/x");
    EXPECT_EQ(GetMakerAppDataFolder(L"Korrimo\\Users"), folder.Path("user/Velmor/Korrimo/Users/"));
    EXPECT_TRUE(fs::is_directory(folder.Native("user/Velmor/Korrimo/Users")));
    // The machine's folder is used because "Maps" exists there. "Other" does not, and so falls
    // back to the user's data folder.
    EXPECT_EQ(GetMakerCommonAppDataFolder(L"Maps"), folder.Path("machine/Velmor/Maps/"));
    EXPECT_EQ(GetMakerCommonAppDataFolder(L"Other"), folder.Path("user/Velmor/Other/"));
    EXPECT_TRUE(GetUserDocumentsAppFolder(L"Backups").ends_with(L"/My Velmor/Backups/"));
}

TEST(SmartTempFile, LivesAsLongAsItsHolders)
{
    SmartTempFiles_t files;
    const std::wstring first = AddSmartTempFile(files, L"tmp");
    const std::wstring second = AddSmartTempFile(files, L"tmp");
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsFile(AddSmartTempFile(files, L"tmp", 7)));
    // Removing the holder from the container deletes its file, while the second file still has its
    // own holder.
    files.erase(files.begin());
    EXPECT_FALSE(IsFile(first));
    EXPECT_TRUE(IsFile(second));
}

TEST(ByteSize, PicksUnitAndDecimals)
{
    // 1536 bytes are 1.5 KB and round up to 2. Larger units show three significant digits, so 5 MB
    // gets two decimals and 15 GB one. In whole digits the value is cut instead: one byte short of
    // 16 GB gives 15.
    EXPECT_EQ(FormatByteSize(1536), L"2 KB");
    EXPECT_EQ(FormatByteSize(5 << 20), L"5.00 MB");
    EXPECT_EQ(FormatByteSize(15ull << 30), L"15.0 GB");
    EXPECT_EQ(FormatByteSize((16ull << 30) - 1, SizeDigits_t::Whole), L"15 GB");
    for (const char* locale : support::OtherLocales) {
        // These locales write a decimal comma, and the text has to follow the locale in force at
        // the call.
        const support::ScopedLocale_t local{locale};
        EXPECT_EQ(FormatByteSize(5 << 20), L"5,00 MB") << locale;
        EXPECT_EQ(FormatByteSize(15ull << 30), L"15,0 GB") << locale;
    }
}

} // namespace
} // namespace win
