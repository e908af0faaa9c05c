/*
 * Packs and unpacks real files in a sandbox folder and checks the results through the file system,
 * the archive's raw bytes and the progress calls. All tests but the last share a fixture whose
 * packer and unpacker use the same archive path, so a test creates an archive, or writes handmade
 * bytes there, and then extracts it into a folder beside it. Handmade archives supply unusual
 * names and damage, and a small directory reader checks what the packer wrote without relying on
 * the unpacker. The fixture fixes the time zone, because zip entries hold local time.
 */
#include "glo/win/Error.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "glo/win/testing/FolderListings.h"
#include "glo/win/testing/Uncommitted.h"
#include "support/Environment.h"
#include "support/Sandbox.h"
#include "zip/Checksum.h"
#include "zip/DosTime.h"
#include "zip/Exception.h"
#include "zip/UnzipFile.h"
#include "zip/ZipFile.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace zip {
namespace {

namespace fs = std::filesystem;
using support::ReadFile;
using support::WriteFile;
using testing::Each;
using testing::ElementsAre;
using testing::Gt;
using testing::HasSubstr;
using testing::ThrowsMessage;

/// 14:30:10 on 15 July 2009, and that time in Berlin as seconds since 1970.
constexpr std::uint32_t SummerDay = 0x3AEF73C5;
// Berlin is two hours ahead of UTC in July, so this is 12:30:10 UTC. The DOS form holds the date
// 0x3AEF above the time 0x73C5: year 29 from 1980, month 7, day 15, then 14 hours, 30 minutes and
// 5 steps of two seconds.
constexpr std::time_t SummerDayInBerlin = 1247661010;

/// An archive of stored entries that each hold "hello", built without the library. A name outside ASCII is marked as
/// UTF-8, as an archive made here marks it, unless it is in the code page of the computer that made the archive.
std::string MakeArchive(const std::vector<std::string>& names, bool utf8 = true)
{
    // Takes the low `size` bytes as they lie in memory, which matches the zip format on a
    // little-endian machine: 10 in two bytes is 0A 00.
    const auto number = [](std::size_t value, std::size_t size) {
        return std::string(reinterpret_cast<char*>(&value), size);
    };
    constexpr std::uint32_t CrcOfHello = 0x3610A686;
    std::string entries;
    std::string directory;
    for (const std::string& name : names) {
        constexpr std::size_t Utf8Name = 0x0800;
        const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
        // The 26 bytes that both records of an entry share. The flags are written as four bytes,
        // so the upper two, which stay zero, fill the method field and mean stored. Compressed and
        // full size are both 5.
        const std::string header = number(10, 2) + number(ascii || !utf8 ? 0 : Utf8Name, 4) + number(SummerDay, 4) +
                                   number(CrcOfHello, 4) + number(5, 4) + number(5, 4) + number(name.size(), 2) +
                                   number(0, 2);
        // Must come before the entry is appended: `entries.size()` is still the offset of this
        // entry's own header. With one-letter names that is 0 for the first and 30 + 1 + 5 = 36
        // for the second.
        directory += "PK\1\2" + number(10, 2) + header + std::string(10, '\0') + number(entries.size(), 4) + name;
        entries += "PK\3\4" + header + name + "hello";
    }
    // The directory follows the entries at once, so its offset equals their total size.
    return entries + directory + "PK\5\6" + number(0, 4) + number(names.size(), 2) + number(names.size(), 2) +
           number(directory.size(), 4) + number(entries.size(), 4) + number(0, 2);
}

/// An entry's record in an archive's directory.
struct Record_t {
    std::uint32_t flags;
    std::uint32_t method;
    std::uint32_t dosDateTime;
    std::string name;

    bool operator==(const Record_t&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Record_t& record)
    {
        return out << std::hex << record.flags << " " << record.method << " " << record.dosDateTime << " "
                   << record.name;
    }
};

// Finds the end record from the back, takes the directory's offset from it and walks the records.
// The bytes must hold a complete archive, since the end record is not checked for.
std::vector<Record_t> ReadDirectory(const std::string& archive)
{
    const auto number = [&](std::size_t at, std::size_t size) {
        // Starts at zero so that a two-byte field leaves the upper half clear.
        std::uint32_t value = 0;
        archive.copy(reinterpret_cast<char*>(&value), size, at);
        return value;
    };
    std::vector<Record_t> records;
    const std::size_t end = archive.rfind("PK\5\6");
    // Stops at the first bytes that are not a directory record, which after the last one is the
    // end record itself.
    for (std::size_t at = number(end + 16, 4); archive.compare(at, 4, "PK\1\2") == 0;) {
        const std::size_t nameSize = number(at + 28, 2);
        records.push_back(
            {number(at + 8, 2), number(at + 10, 2), number(at + 12, 4), archive.substr(at + 46, nameSize)});
        // A record is 46 fixed bytes, then the name, the extra field and the comment. Leaving out
        // either of the last two would miss the next record whenever one is present.
        at += 46 + nameSize + number(at + 30, 2) + number(at + 32, 2);
    }
    return records;
}

// Gives seconds since 1970, to be compared with `SummerDayInBerlin`.
std::time_t GetWriteTime(const fs::path& path)
{
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mtime;
}

// Records what the library reports and can ask it to stop after a chosen number of entries. The
// log holds only the preparation and the outcome, so a cancelled run shows as a log with neither
// "finished" nor "failed".
struct Monitor_t : ProgressMonitorIntf_t {
    bool IsCancelled() override { return entriesLeft == 0; }
    void OnPrepared(std::int32_t entries, std::uint64_t total) override
    {
        log.push_back(std::to_string(entries) + "/" + std::to_string(total));
    }
    void OnBytes(std::int32_t count) override
    {
        bytes += count;
        blocks.push_back(count);
    }
    void OnEntryDone() override { --entriesLeft; }
    void OnFinished() override { log.push_back("finished"); }
    void OnFailed() override { log.push_back("failed"); }

    // Counts down with each finished entry, and zero means cancelled. Starting at -1 it moves away
    // from zero, so a test that leaves it alone is not cancelled.
    int entriesLeft = -1;
    int bytes = 0;
    std::vector<int> blocks;
    std::vector<std::string> log;
};

// Gives each test its own folder, with the packer and unpacker set to one archive that does not
// exist yet. Only the packer reports to the monitor from the start; a test that wants progress
// from unpacking must ask for it.
class Zip : public testing::Test {
protected:
    Zip()
    {
        fs::create_directory(out_);
        zip_.SetProgressMonitor(&monitor_);
    }

    // Writes a source file beside the archive, outside the output folder, and returns its path in
    // the form that `AddFile` takes.
    std::wstring Source(const fs::path& name, const std::string& content)
    {
        return win::FromFilesystemPath(WriteFile(root_ / name, content));
    }
    void Extract() { unzip_.ExtractTo(win::FromFilesystemPath(out_)); }

    // The order of these members matters: the paths are built from `root_`, the packer and
    // unpacker from `archive_`, and the monitor is declared before the packer that points to it,
    // so it is destroyed later.
    const support::ScopedTimeZone_t zone_{"Europe/Berlin"};
    const fs::path root_ = support::MakeFolder();
    const fs::path archive_ = root_ / "archive.zip";
    const fs::path out_ = root_ / "out";
    Monitor_t monitor_;
    ZipFile_t zip_{win::FromFilesystemPath(archive_)};
    UnzipFile_t unzip_{win::FromFilesystemPath(archive_)};
};

TEST_F(Zip, FilesComeBackWithTheirFoldersNamesAndTimes)
{
    const std::string large(40000, 'x');
    const std::wstring document = Source("doc.kml", large);
    SetFileTimesFromDos(document, SummerDay);
    WriteFile(root_ / "карта.png", "image");
    zip_.AddFile(document);
    zip_.AddFile(win::FromFilesystemPath(root_) + L"/карта.png", L"files\\");
    zip_.AddFile(win::FromFilesystemPath(root_) + L"/missing");
    // Set after the missing file was added, yet it still applies, as sources are looked for in
    // `Create`.
    zip_.SetSkipMissingFiles(true);
    zip_.Create();
    // The missing file counts neither as an entry nor in the total: 40,000 bytes and the 5 of
    // "image".
    EXPECT_THAT(monitor_.log, ElementsAre("2/40005", "finished"));
    // Progress counts the bytes of the sources, not the compressed ones, which the next check
    // shows to be under 1,000.
    EXPECT_EQ(monitor_.bytes, 40005);
    EXPECT_LT(fs::file_size(archive_), 1000u);

    Extract();
    EXPECT_EQ(ReadFile(out_ / "doc.kml"), large);
    EXPECT_EQ(GetWriteTime(out_ / "doc.kml"), SummerDayInBerlin);
    EXPECT_EQ(ReadFile(out_ / "files/карта.png"), "image");
}

TEST_F(Zip, EntriesAreNamedDatedFlaggedAndCompressedAsAsked)
{
    const std::string content(1000, 'x');
    const std::wstring document = Source("doc.kml", content);
    const std::wstring image = Source("карта.png", "image");
    SetFileTimesFromDos(document, SummerDay);
    SetFileTimesFromDos(image, SummerDay);
    constexpr std::uint32_t Stored = 0;
    constexpr std::uint32_t Deflated = 8;
    constexpr std::uint32_t Encrypted = 0x0001;
    constexpr std::uint32_t Utf8Name = 0x0800;
    const struct {
        int level;
        const wchar_t* password;
        std::uint32_t method;
        std::uint32_t flags;
    } cases[] = {
        {ZipFile_t::StoreOnly, L"", Stored, 0},
        {ZipFile_t::DefaultLevel, L"", Deflated, 0},
        {ZipFile_t::StoreOnly, L"right", Stored, Encrypted},
        {ZipFile_t::DefaultLevel, L"right", Deflated, Encrypted},
    };
    // Each round packs with one pair of level and password, checks the raw directory and then
    // unpacks. The packer is new each time, while the unpacker is reused and takes the new
    // password.
    for (const auto& [level, password, method, flags] : cases) {
        ZipFile_t zip{win::FromFilesystemPath(archive_)};
        zip.SetOverwrite(true);
        zip.SetCompressionLevel(level);
        zip.SetPassword(password);
        zip.AddFile(document);
        zip.AddFile(image, L"files");
        zip.Create();
        const std::string bytes = ReadFile(archive_);
        // Flags are compared whole, so any extra bit fails the test. Only the name outside ASCII
        // carries the UTF-8 mark: with a password its flags are 0x0801, and those of "doc.kml"
        // 0x0001.
        EXPECT_THAT(ReadDirectory(bytes), ElementsAre(Record_t{flags, method, SummerDay, "doc.kml"},
                                                      Record_t{flags | Utf8Name, method, SummerDay, "files/карта.png"}))
            << level << (*password ? " with a password" : "");
        // The run of 1,000 letters can be found in the archive only when it was neither compressed
        // nor encrypted.
        EXPECT_EQ(bytes.find(content) != std::string::npos, level == ZipFile_t::StoreOnly && !*password);

        unzip_.SetPassword(password);
        // Without a fresh folder, files left by the round before would satisfy the reads below
        // even if nothing were unpacked.
        fs::remove_all(out_);
        fs::create_directory(out_);
        Extract();
        EXPECT_EQ(ReadFile(out_ / "doc.kml"), content);
        EXPECT_EQ(ReadFile(out_ / "files/карта.png"), "image");
    }
}

TEST_F(Zip, NamesComeWholeAndInTheirCodePage)
{
    // Longer than the 260 bytes of a Windows path, and a name that the computer which made the archive wrote in its
    // own code page, unmarked.
    const std::string deep = std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c') + ".png";
    // The first name has 306 bytes. The second holds the single byte E9, which is "é" in the
    // Windows code page 1252 but not valid UTF-8 here, so taking it for UTF-8 would lose the
    // letter.
    WriteFile(archive_, MakeArchive({deep, "caf\xE9.txt"}, false));
    Extract();
    EXPECT_EQ(ReadFile(out_ / deep), "hello");
    EXPECT_EQ(ReadFile(out_ / "café.txt"), "hello");
}

TEST_F(Zip, ProgressHearsOfEachBlockCopiedAndOfNoEmptyOne)
{
    zip_.AddFile(Source("doc.kml", std::string(20000, 'x')));
    zip_.Create();
    // The sizes of the blocks read while packing are left open; they must only be positive and add
    // up to the file.
    EXPECT_THAT(monitor_.blocks, Each(Gt(0)));
    EXPECT_EQ(monitor_.bytes, 20000);

    // The monitor still holds the blocks from packing, which would otherwise precede those of
    // unpacking.
    monitor_.blocks.clear();
    unzip_.SetProgressMonitor(&monitor_);
    Extract();
    // Unpacking copies 8,192 bytes at a time, and 20,000 - 2 * 8,192 leaves 3,616 for the last
    // block. A further call with 0 would fail the match.
    EXPECT_THAT(monitor_.blocks, ElementsAre(8192, 8192, 3616));
}

TEST_F(Zip, NothingOutsideTheFolderIsTouched)
{
    // The file that the escaping names aim at: "../x" and "..\x" by climbing, "link/x" through the
    // link to `root_`, and one by its absolute path.
    const fs::path outside = WriteFile(root_ / "x", "mine");
    fs::create_directory_symlink(root_, out_ / "link");
    // The last name begins with the text of the output folder but lies in its sibling "outer", so
    // comparing paths as plain strings would wrongly let it through. The absolute path to
    // "in/place.png" does lie inside and is unpacked where it says.
    WriteFile(archive_, MakeArchive({"files/", "files/a.png", "../x", "..\\x", "link/x", (out_ / "../x").string(),
                                     "/abs", "C:\\drive", (out_ / "in/place.png").string(), out_.string() + "er/y"}));
    Extract();
    EXPECT_EQ(ReadFile(out_ / "in/place.png"), "hello");
    EXPECT_FALSE(fs::exists(root_ / "outer"));

    EXPECT_EQ(ReadFile(out_ / "files/a.png"), "hello");
    EXPECT_EQ(GetWriteTime(out_ / "files/a.png"), SummerDayInBerlin);
    // Creating "a.png" changes the time of its folder, so this holds only if the folder's time is
    // set after its files are written.
    EXPECT_EQ(GetWriteTime(out_ / "files"), SummerDayInBerlin);
    // A leading slash or drive is dropped, and the rest of the name is placed under the output
    // folder.
    EXPECT_TRUE(fs::exists(out_ / "abs"));
    EXPECT_TRUE(fs::exists(out_ / "drive"));
    EXPECT_EQ(ReadFile(outside), "mine");
    // Catches a change of the time alone, which the content would not show.
    EXPECT_NE(GetWriteTime(outside), SummerDayInBerlin);
}

TEST_F(Zip, ManyEntriesListTheirFolderOnceForTheSpellingsOfTheirNames)
{
    // Each new name once had its folder listed for other spellings of it, so that unpacking took time with the
    // square of the entries: 10,000 took from 53 s to 170 s.
    constexpr int Entries = 500;
    std::vector<std::string> names;
    names.reserve(Entries + 1);
    for (int number = 0; number < Entries; ++number)
        names.push_back("tiles/" + std::to_string(number) + ".png");
    // Differs from the first name only in case, so the 501 entries must give 500 files.
    names.push_back("TILES/0.PNG");
    WriteFile(archive_, MakeArchive(names));
    // Made beforehand so that there is a folder to observe while unpacking.
    fs::create_directory(out_ / "tiles");
    win::testing::FolderListings_t listings{out_ / "tiles"};
    Extract();
    // Once for the spellings; the safe writes sweep the folder of what writers cut short left once a minute.
    EXPECT_LE(listings.Count(), 3);
    // Names that differ only in case are still one file, in the folder first made.
    EXPECT_EQ(std::distance(fs::directory_iterator{out_ / "tiles"}, {}), Entries);
    EXPECT_EQ(std::distance(fs::directory_iterator{out_}, {}), 1);
    EXPECT_EQ(ReadFile(out_ / "tiles/499.png"), "hello");
}

TEST_F(Zip, DamagedArchiveWritesNothingAndSaysWhatWasWrong)
{
    std::string flipped = MakeArchive({"a", "b"});
    // Turns the "h" of the second entry into "i". The first entry stays intact, yet the test
    // expects that it is not written either.
    flipped[flipped.rfind("hello")] ^= 1;
    std::string longer = MakeArchive({"a", "b"});
    // The first entry's own header and its record in the directory give 4 bytes, of which its data holds 5: the
    // 4 that are read are not the content that the CRC is of.
    longer[22] = longer[72 + 24] = 4;
    const struct {
        std::string bytes;
        std::string named;
    } cases[] = {
        {flipped, "has 5 bytes and the CRC 0x0B708F36, its header gives 5 bytes and 0x3610A686: it is damaged, or the "
                  "password is wrong: entry 2, \"b\""},
        {longer, "has 4 bytes and the CRC 0x1C8600E3, its header gives 4 bytes and 0x3610A686: it is damaged, or the "
                 "password is wrong: entry 1, \"a\""},
        {flipped.substr(0, 50), "no zip archive's directory"},
        {std::string{}, "no zip archive's directory"},
    };
    for (const auto& [bytes, named] : cases) {
        WriteFile(archive_, bytes);
        EXPECT_THAT([&] { Extract(); }, ThrowsMessage<InvalidZipFileFormatException_t>(HasSubstr(named)));
        // The folder is shared by all rounds, so it must be empty after each.
        EXPECT_TRUE(fs::is_empty(out_));
    }
}

TEST_F(Zip, PasswordGuardsTheContent)
{
    zip_.AddFile(Source("a.txt", "secret words"));
    // Stored rather than compressed, so that the missing text below is the work of the encryption
    // alone.
    zip_.SetCompressionLevel(ZipFile_t::StoreOnly);
    zip_.SetPassword(L"right");
    zip_.Create();
    EXPECT_EQ(ReadFile(archive_).find("secret words"), std::string::npos);

    unzip_.SetPassword(L"wrong");
    // The message for a wrong CRC ends in the same words, so the test accepts a wrong password
    // that is noticed only after decryption.
    EXPECT_THAT([&] { Extract(); },
                ThrowsMessage<InvalidZipFileFormatException_t>(HasSubstr("the password is wrong: entry 1, \"a.txt\"")));
    unzip_.SetPassword(L"");
    EXPECT_THAT([&] { Extract(); }, ThrowsMessage<InvalidZipFileFormatException_t>(
                                        HasSubstr("encrypted, and no password was given: entry 1, \"a.txt\"")));
    // The same unpacker must still work after two failures.
    unzip_.SetPassword(L"right");
    Extract();
    EXPECT_EQ(ReadFile(out_ / "a.txt"), "secret words");
}

TEST_F(Zip, AnArchiveThatAnotherToolEncryptedOpensWithItsPassword)
{
    // "a.txt" deflated and encrypted by the password "right", with a data descriptor, as another program wrote it.
    constexpr std::string_view Hex =
        "504b0304140009000800c583ef3a2d768e9b200000002900000005000000612e747874f02b023ee73e50deb758e0fa09e4f5a78b49"
        "53d0047559defb11a45943f1a9a5504b07082d768e9b2000000029000000504b01021e03140009000800c583ef3a2d768e9b200000"
        "0029000000050000000000000001000000a48100000000612e747874504b0506000000000100010033000000530000000000";
    std::string bytes;
    for (std::size_t at = 0; at < Hex.size(); at += 2)
        bytes += static_cast<char>(std::stoi(std::string{Hex.substr(at, 2)}, nullptr, 16));
    WriteFile(archive_, bytes);

    unzip_.SetPassword(L"wrong");
    EXPECT_THAT([&] { Extract(); }, ThrowsMessage<InvalidZipFileFormatException_t>(HasSubstr("password is wrong")));
    EXPECT_TRUE(fs::is_empty(out_));
    unzip_.SetPassword(L"right");
    Extract();
    EXPECT_EQ(ReadFile(out_ / "a.txt"), "secret words, secret words, secret words\n");
}

TEST_F(Zip, BadPathsAreToldApart)
{
    // Has to run first, while no archive exists.
    EXPECT_THROW(Extract(), InvalidZipFileException_t);
    EXPECT_THROW(ZipFile_t{win::FromFilesystemPath(out_)}.Create(), InvalidZipFileException_t);
    EXPECT_THROW(ZipFile_t{win::FromFilesystemPath(root_ / "none/a.zip")}.Create(), InvalidZipFileException_t);

    // The first entry makes "a" a file, so the second cannot have a folder of that name.
    WriteFile(archive_, MakeArchive({"a", "a/b"}));
    EXPECT_THROW(unzip_.ExtractTo(win::FromFilesystemPath(root_ / "none")), InvalidOutputDirectoryException_t);
    EXPECT_THROW(Extract(), CreateDirectoryException_t);
    EXPECT_THROW(zip_.Create(), FileAlreadyExistsException_t);
    zip_.AddFile(win::FromFilesystemPath(root_ / "missing"));
    // The archive still exists and may not be overwritten, so this also shows that a missing
    // source is reported ahead of an existing target.
    EXPECT_THROW(zip_.Create(), InvalidFileException_t);
}

TEST_F(Zip, FailedWriteKeepsTheOldArchive)
{
    constexpr int UnknownLevel = 42;
    WriteFile(archive_, "old");
    // Without this, the existing file would be refused before any compression was tried.
    zip_.SetOverwrite(true);
    zip_.SetCompressionLevel(UnknownLevel);
    zip_.AddFile(Source("a", "1"));
    EXPECT_THAT([&] { zip_.Create(); }, ThrowsMessage<InvalidZipFileFormatException_t>(
                                            HasSubstr("The compression of an entry cannot begin at its level")));
    // The failure comes after the preparation, which announced one entry of one byte, and is
    // reported in place of "finished".
    EXPECT_THAT(monitor_.log, ElementsAre("1/1", "failed"));
    EXPECT_EQ(ReadFile(archive_), "old");
}

TEST_F(Zip, CancelKeepsTheEntriesWrittenSoFar)
{
    zip_.AddFile(Source("a", "1"));
    zip_.AddFile(Source("b", "2"));
    // Finishing "a" brings the count to 0, so the run stops before "b". What was written is still
    // a valid archive, which the extraction below relies on.
    monitor_.entriesLeft = 1;
    zip_.Create();
    EXPECT_THAT(monitor_.log, ElementsAre("2/2"));

    Extract();
    EXPECT_TRUE(fs::exists(out_ / "a"));
    EXPECT_FALSE(fs::exists(out_ / "b"));
}

TEST_F(Zip, ACancelBeforeAnyEntryIsNoFailureEvenWithASourceGone)
{
    zip_.AddFile(Source("a", "1"));
    zip_.AddFile(win::FromFilesystemPath(root_ / "missing"));
    monitor_.entriesLeft = 0;
    zip_.Create();
    // Nothing was counted, so the missing file was not looked for; otherwise `Create` would have
    // thrown `InvalidFileException_t`, as it does for a missing source elsewhere.
    EXPECT_THAT(monitor_.log, ElementsAre("0/0"));

    monitor_.entriesLeft = -1;
    Extract();
    EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(Zip, AWriterKilledAtAnyOfItsStepsLeavesNothingInAFolderNotOursThatTheNextSweepCannotRemove)
{
    const std::wstring source = Source("doc.kml", std::string(40000, 'x'));
    const fs::path exports = root_ / "exports";
    const fs::path notes = win::ToFilesystemPath(win::GetMakerAppDataFolder(L"Uncommitted"));
    fs::create_directories(exports);
    // One complete write over the target, with a new packer each time, so that no state is carried
    // from one run to the next.
    const auto write = [&] {
        ZipFile_t zip{win::FromFilesystemPath(exports / "acts.kwx")};
        zip.SetOverwrite(true);
        zip.AddFile(source);
        zip.Create();
    };
    // Ages the leftovers and the notes, sweeps once and then lists what remains. The target itself
    // is allowed, whether or not this run got as far as writing it. The assertion returns only
    // from this lambda, so the remaining steps are still tried.
    const auto sweptClean = [&](int changes) {
        win::testing::AgeFiles(exports);
        win::testing::AgeFiles(notes);
        win::RemoveNotedUncommittedFiles();
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator{exports})
            if (entry.path().filename() != "acts.kwx")
                left.push_back(entry.path().filename());
        ASSERT_THAT(left, testing::IsEmpty()) << "killed after " << changes << " changes of files";
    };
    if (!win::testing::StopBeforeEachChange(write, sweptClean))
        FAIL() << "this process may not trace its children, which the check of every step needs";
    // After all the interrupted runs the target must be a whole archive with the full content.
    UnzipFile_t{win::FromFilesystemPath(exports / "acts.kwx")}.ExtractTo(win::FromFilesystemPath(out_));
    EXPECT_EQ(ReadFile(out_ / "doc.kml"), std::string(40000, 'x'));
}

TEST_F(Zip, AFileIsDescribedByItsCrcAndItsLocalTime)
{
    const std::wstring hello = Source("hello", "hello");
    SetFileTimesFromDos(hello, SummerDay);
    EXPECT_EQ(Crc32OfFile(hello), 0x3610A686u);
    EXPECT_EQ(Crc32OfFile(Source("empty", "")), 0u);
    EXPECT_EQ(Crc32OfFile(Source("large", std::string(40000, 'x'))), 0x73CA5D47u);

    const FileTimeInfo_t info = GetFileTimeInfo(hello);
    EXPECT_EQ(info.dosDateTime, SummerDay);
    // The hour is 14 only because the fixture sets the zone to Berlin; in UTC it would be 12.
    EXPECT_EQ(info.localTime.tm_hour, 14);
    // A missing file gives a different exception from each function, so callers of both must
    // handle both.
    EXPECT_THROW(GetFileTimeInfo(hello + L"-gone"), InvalidFileException_t);
    EXPECT_THROW(Crc32OfFile(hello + L"-gone"), win::FileError_t);
}

TEST(DosTime, DatesCountFrom1980AndEarlierTimesBecomeItsStart)
{
    // Takes calendar numbers as people write them, whereas `std::tm` counts years from 1900 and
    // months from 0.
    const auto at = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm time{};
        time.tm_year = year - 1900;
        time.tm_mon = month - 1;
        time.tm_mday = day;
        time.tm_hour = hour;
        time.tm_min = minute;
        time.tm_sec = second;
        return time;
    };
    // The date fills the upper 16 bits: year 0 from 1980, month 1 shifted left by 5, plus day 1,
    // gives 33. Midnight leaves the lower half zero.
    EXPECT_EQ(ToDosDateTime(at(1980, 1, 1, 0, 0, 0)), 33u << 16);
    // DOS time counts in steps of two seconds, so 11 seconds is stored as 5 steps and reads back
    // as 10.
    EXPECT_EQ(ToDosDateTime(at(2009, 7, 15, 14, 30, 11)), SummerDay);
    EXPECT_EQ(ToDosDateTime(at(1979, 12, 31, 23, 59, 59)), 33u << 16);
    // An empty `std::tm` means the year 1900 with day 0, and is raised to the start of 1980 too.
    EXPECT_EQ(ToDosDateTime(std::tm{}), 33u << 16);
}

} // namespace
} // namespace zip
