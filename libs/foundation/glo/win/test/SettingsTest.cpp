/*
 * Tests the settings keys and their typed values against the text file behind them, from both
 * sides. The fixture points the configuration folder at a test folder, so that a test can write
 * the file directly, as another program would, and read it through a key, or change a key and look
 * at the file. Covered are types and defaults, odd names, damaged or huge files, paths that hold
 * no file, and sharing between threads and processes. Names match in any case, and a typed value
 * keeps what it last held until it is read or set again.
 */
#include "glo/Char.h"
#include "glo/NumberText.h"
#include "glo/testing/Thrown.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "glo/win/Registry.h"
#include "glo/win/impl/SettingsFile.h"
#include "glo/win/testing/TestFolder.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace win {
namespace {

using glo::Bytes_t;
using ::testing::ElementsAre;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

constexpr auto Create = RegKey_t::Access_t::Create;
constexpr std::string_view FileName = "Velmor/settings.conf";

class Settings : public ::testing::Test {
protected:
    // Replaces the whole file behind the registry's back. The lines land in the section that the
    // key stands for, unless they open sections of their own.
    void Store(const std::string& lines) const
    {
        folder.Write(FileName, "[Software\\Velmor\\Korrimo\\Settings]\n" + lines);
    }

    // The order of these members matters: the variable needs the folder's path, and the key is
    // made only once the variable points there.
    testing::TestFolder_t folder;
    support::ScopedVariable_t home{"XDG_CONFIG_HOME", folder.Native()};
    RegKey_t key = ApplicationSettingsKey();
};

TEST_F(Settings, ADefaultIsWrittenAtOnceAndOtherProcessesShareIt)
{
    RegValue_t<bool> value{key, L"Maximized", false};
    EXPECT_THAT(folder.Read(FileName), HasSubstr("Maximized=hex:00\n"));

    // Runs in a child process, so its change can reach the parent only through the file. _Exit
    // ends the child without running the destructors of the objects it shares in copy with the
    // parent.
    const auto flip = [&] {
        RegValue_t<bool> same{key, L"MAXIMIZED"};
        same.Set(!same.Get());
        std::_Exit(0);
    };
    EXPECT_EXIT(flip(), ExitedWithCode(0), "");
    // The parent still holds the false it wrote; only Read looks at the file again.
    EXPECT_FALSE(value.Get());
    value.Read();
    EXPECT_TRUE(value.Get());
}

TEST_F(Settings, AValueOfAnotherTypeOrSizeCountsAsMissingAndIsReplacedOnlyWhereThereIsADefault)
{
    // Zoom is stored as a Dword of 4 bytes and Name as a single binary byte. An int is also 4
    // bytes but is stored as Binary, so Zoom does not count as an int although the size fits.
    Store("Zoom=dword:3\nName=hex:41\nShowDebug=hex:01\n");
    EXPECT_EQ((ConstRegValue_t<Dword_t>{key, L"Zoom"}.Get()), 3u);
    const ConstRegValue_t<int> asInt{key, L"Zoom"};
    EXPECT_FALSE(asInt.IsPresent());
    EXPECT_TRUE(asInt.HasOtherType());
    EXPECT_FALSE((ConstRegValue_t<Dword_t>{key, L"Zoom"}.HasOtherType()));
    EXPECT_FALSE((ConstRegValue_t<Dword_t>{key, L"Missing"}.HasOtherType()));
    EXPECT_FALSE((RegValue_t<std::wstring>{key, L"Zoom"}.IsPresent()));
    EXPECT_FALSE((ConstRegValue_t<std::wstring>{key, L"Name"}.IsPresent()));
    // The optional value answers with its default and writes nothing, unlike the RegValue_t with a
    // default further down.
    EXPECT_EQ((OptionalRegValue_t<unsigned>{key, L"Zoom", 5}.Get()), 5u);
    EXPECT_EQ(key.FindValue(L"Zoom")->type, RegType_t::Dword) << "left as it is without a default";
    EXPECT_THROW(key.ReadString(L"Zoom"), RegError_t);

    EXPECT_EQ((RegValue_t<int>{key, L"Zoom", 7}.Get()), 7);
    // The int 7 has replaced the Dword: its 4 bytes, lowest first, under the Binary type.
    EXPECT_EQ(*key.FindValue(L"Zoom"), (RegData_t{RegType_t::Binary, {7, 0, 0, 0}}));
    // The type fits now but the size does not: 4 bytes are stored and a short has 2.
    EXPECT_FALSE((ConstRegValue_t<short>{key, L"Zoom"}.IsPresent()));

    // A read that finds another type keeps what was held before.
    RegValue_t<std::wstring> name{key, L"Name", std::wstring{L"x"}};
    key.WriteRaw(L"Name", RegType_t::Dword, Bytes_t{1, 0, 0, 0});
    name.Read();
    EXPECT_EQ(name.Get(), L"x");
    EXPECT_TRUE(name.HasOtherType());
}

TEST_F(Settings, ARawReadSaysWhetherTheValueWasMissingLongerOrOfAnotherTypeOrSize)
{
    Store("Zoom=dword:3\n");
    // Gives -1 when nothing was thrown, because 0 is itself a code that the error carries when the
    // value is shorter or of another type.
    const auto codeOf = [&](std::wstring_view name, RegType_t type, std::size_t size) {
        std::vector<std::uint8_t> buffer(size);
        try {
            key.ReadRaw(name, type, buffer);
        } catch (const RegError_t& failure) {
            return failure.GetCode();
        }
        return -1;
    };
    EXPECT_EQ(codeOf(L"Zoom", RegType_t::Dword, 4), -1);
    EXPECT_EQ(codeOf(L"Missing", RegType_t::Dword, 4), ENOENT);
    EXPECT_EQ(codeOf(L"Zoom", RegType_t::Dword, 2), EOVERFLOW) << "a stored value longer than the buffer";
    EXPECT_EQ(codeOf(L"Zoom", RegType_t::Binary, 2), EOVERFLOW) << "longer comes before the type";
    EXPECT_EQ(codeOf(L"Zoom", RegType_t::Dword, 8), 0) << "shorter";
    EXPECT_EQ(codeOf(L"Zoom", RegType_t::Binary, 4), 0) << "another type";
}

TEST_F(Settings, AValueOfAnotherTypeOrSizeIsNamedInTheDebugLog)
{
    support::InFreshProcess([&] {
        Store("ShowDebug=hex:01\nZoom=dword:3\nName=hex:41\n");
        (void)ConstRegValue_t<int>{key, L"Zoom"};
        (void)ConstRegValue_t<short>{key, L"ZOOM"};
        (void)RegValue_t<std::wstring>{key, L"Name", std::wstring{}};
        // Read only after the three values above were made, since making them is what writes the
        // lines.
        const std::string log = support::ReadFile(win::ToFilesystemPath(DebugServer_t::MakeFilePath({})));
        EXPECT_THAT(log, HasSubstr("Setting HKEY_CURRENT_USER\\Software\\Velmor\\Korrimo\\Settings\\Zoom taken as "
                                   "missing: a dword, not 4 bytes\n"));
        // The name appears as the caller spelled it, not as the file does, and the size is that of
        // the type asked for: 4 bytes for the int, 2 for the short.
        EXPECT_THAT(log, HasSubstr("\\ZOOM taken as missing: a dword, not 2 bytes\n"));
        EXPECT_THAT(log, HasSubstr("\\Name taken as missing: 1 byte, not a text\n"));
    });
}

TEST_F(Settings, AValueWithoutADefaultMayBeAbsent)
{
    RegValue_t<std::wstring> path{key, L"Path"};
    EXPECT_THROW(path.Get(), RegException_t);
    path.Set(L"here");
    // Takes the value out of the key only; the object keeps the text it held, as the last check
    // shows.
    path.Reset();
    EXPECT_FALSE(key.HasValue(L"Path"));
    EXPECT_EQ(path.Get(), L"here");
}

TEST_F(Settings, AnyNameAndTextSurviveTheFileInTheirOrder)
{
    // The key's own name is hard to store: a bracket that could close the section header early, a
    // line break, and %41, which would come back as A if it were taken for a percent escape.
    const RegKey_t odd{key, L"a]b\n%41", Create};
    // An empty name, one that looks like a comment with a value, one that looks like a section,
    // and one with spaces at the start and a backslash at the end.
    const std::vector<std::wstring> names{L"z", L"", L"#a=b", L"[x]", L" Ж\\ "};
    // Spaces at both ends would be lost to trimming, the line break would split the entry, and the
    // lone surrogate has no valid UTF-8 form.
    const std::wstring text = L" C:\\a%20\r\n[b]\xDCE9 ";
    for (const std::wstring& name : names)
        odd.WriteString(name, text);
    // The order is that of writing, not an alphabetical one.
    EXPECT_EQ(odd.GetValueNames(), names);
    for (const std::wstring& name : names)
        EXPECT_EQ(odd.ReadString(name), text);

    // A text ends at its first NUL, whichever way it is read.
    odd.WriteString(L"Nul", std::wstring{L"a\0b", 3});
    EXPECT_EQ(odd.ReadString(L"Nul"), L"a");
    EXPECT_EQ((ConstRegValue_t<std::wstring>{odd, L"Nul"}.Get()), L"a");
}

TEST_F(Settings, DamagedLinesDoNotCostTheOthers)
{
    // Only B survives: the first line has no value, A's number has no digits, and C follows a
    // broken header, so it must not fall into the section before it. The carriage return after B's
    // text is not part of it.
    Store("nonsense\nA=dword:x\nB=text:kept\r\n[unclosed\nC=text:astray\n");
    EXPECT_THAT(key.GetValueNames(), ElementsAre(L"B"));
    EXPECT_EQ(key.ReadString(L"b"), L"kept");
}

TEST_F(Settings, AFileOfManyValuesAndSectionsIsReadWhole)
{
    // One section of 100,000 values, and as many sections of one value each, as a hostile or runaway writer leaves.
    // Looked up one by one as they were read, they took more than two minutes; the benchmark settings-parse holds
    // the reading to time in proportion to the file.
    constexpr int Count = 100'000;
    std::string lines;
    std::string sections;
    for (int number = 0; number < Count; ++number) {
        lines += "V" + std::to_string(number) + "=dword:" + std::to_string(number) + "\n";
        sections += "[Software\\Velmor\\Many\\K" + std::to_string(number) + "]\nA=text:x\n";
    }
    // The extra v7 matches V7, so it changes a value and leaves the count at 100,000.
    Store(lines + "v7=dword:70\n" + sections);
    EXPECT_EQ(key.GetValueNames().size(), static_cast<std::size_t>(Count));
    EXPECT_EQ((ConstRegValue_t<Dword_t>{key, L"V7"}.Get()), 70u) << "a later value of the same name replaces it";
    EXPECT_EQ(RegKey_t(MakerUserKey(), L"Many").GetSubKeyNames().size(), static_cast<std::size_t>(Count));
}

TEST_F(Settings, EveryValueAndKeyOfAHugeSectionCanBeWalkedOneByOne)
{
    // As a program that lists a key's values by index and reads each does; a search through the section for each
    // one made the walk of 50,000 values and as many keys take many minutes.
    constexpr int Count = 50'000;
    std::string lines;
    std::string sections;
    for (int number = 0; number < Count; ++number) {
        lines += "V" + std::to_string(number) + "=dword:" + std::to_string(number) + "\n";
        sections +=
            "[Software\\Velmor\\Many\\K" + std::to_string(number) + "]\nA=dword:" + std::to_string(number) + "\n";
    }
    Store(lines + "v7=dword:70\n" + sections);
    ASSERT_EQ(key.GetValueCount(), static_cast<std::size_t>(Count));
    std::uint64_t sum = 0;
    for (std::size_t index = 0; index < key.GetValueCount(); ++index) {
        const std::wstring name = key.GetValueName(index);
        // Looks the name up in capitals, so that the walk by index and the search by name are both
        // used at each step.
        sum += ConstRegValue_t<Dword_t>{key, glo::ToUpper(name)}.Get();
    }
    // The numbers 0 to 49,999 add up to 1,249,975,000, and V7 gives 70 instead of 7, which makes
    // 1,249,975,063. The product before halving is 2,499,950,000, too large for a 32-bit int,
    // hence the 64-bit factor.
    EXPECT_EQ(sum, std::uint64_t{Count} * (Count - 1) / 2 + 70 - 7) << "a later value of the same name replaces it";
    // One past the last name written, V49999.
    EXPECT_FALSE(key.HasValue(L"V50000"));

    const RegKey_t many{MakerUserKey(), L"Many"};
    ASSERT_EQ(many.GetSubKeyCount(), static_cast<std::size_t>(Count));
    sum = 0;
    // Opens each key by its index, then reads the value stored as A under a small letter.
    for (std::size_t index = 0; index < many.GetSubKeyCount(); ++index)
        sum += ConstRegValue_t<Dword_t>{RegKey_t{many, index}, L"a"}.Get();
    EXPECT_EQ(sum, std::uint64_t{Count} * (Count - 1) / 2);
    EXPECT_FALSE(many.HasSubKey(L"K50000"));
}

TEST_F(Settings, AFileThatCannotBeReadIsKeptAsideOnceAndTheSettingsStartAgain)
{
    // The text alone is 2 MiB, all on one line.
    const std::string huge = "A=text:" + std::string(2 << 20, 'x') + "\n";
    const std::pair<const char*, std::string> damaged[] = {
        {"a line longer than any we write", "B=text:lost\n" + huge},
        {"a file larger than any we write", std::string(17 << 20, '#')},
    };
    for (const auto& [what, text] : damaged) {
        SCOPED_TRACE(what);
        Store(text);
        // In the first case B stands whole before the long line and is still not taken: the file
        // is given up as one, not line by line.
        EXPECT_FALSE(key.HasValue(L"B"));
        const RegValue_t<bool> fresh{key, L"Fresh", true}; // writes its default into the fresh file
        // Asking also clears the notice, so the path has to be kept here for the checks below.
        const std::wstring aside = TakeKeptAsideSettings();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(TakeKeptAsideSettings(), L"") << "told once";
        // 21 is the length of the expected start of the name; what may follow it is left open.
        EXPECT_EQ(aside.substr(aside.rfind(L'/') + 1).substr(0, 21), L"settings.conf.damaged");
        EXPECT_THAT(folder.Read(FileName), HasSubstr("Fresh=hex:01"));
        // Read takes names relative to the test folder, so the full path is cut down to that
        // first.
        EXPECT_EQ(folder.Read(win::ToFilesystemPath(aside).lexically_relative(folder.Native()).string()),
                  "[Software\\Velmor\\Korrimo\\Settings]\n" + text)
            << "nothing of the damaged file is lost";
    }
}

TEST_F(Settings, APathThatHoldsNoFileIsLeftAsItIsAndTheSettingsGoOnInMemory)
{
    namespace fs = std::filesystem;
    const fs::path path = folder.Native() / FileName;
    // Each entry puts something at the settings path that opens badly: it never ends, waits for a
    // writer, is no file at all, or cannot be resolved.
    const std::pair<const char*, std::function<void()>> kinds[] = {
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", path); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(path); }},
        {"a link that leads to itself", [&] { fs::create_symlink(path.filename(), path); }},
    };
    for (const auto& [what, make] : kinds) {
        SCOPED_TRACE(what);
        support::InFreshProcess([&] {
            // A read that waits or never ends is ended, and fails the test.
            alarm(20);
            // Clears what the kind before left. For a link this removes the link itself, not what
            // it points to.
            fs::remove_all(path);
            fs::create_directories(path.parent_path());
            make();
            // symlink_status looks at the link and does not follow it, so a link replaced by a
            // regular file would show up below.
            const auto before = fs::symlink_status(path).type();
            EXPECT_FALSE(key.HasValue(L"B"));
            RegValue_t<int> zoom{key, L"Zoom", 3};
            zoom.Set(5);
            // A new object has to find the 5 in the key; the zoom object would give it from its
            // own copy.
            EXPECT_EQ((ConstRegValue_t<int>{key, L"Zoom"}.Get()), 5) << "a change holds while the program runs";
            EXPECT_EQ(TakeSettingsThatAreNoFile(), FromSystemPath(path.string()));
            EXPECT_EQ(TakeSettingsThatAreNoFile(), L"") << "told once";
            EXPECT_EQ(TakeKeptAsideSettings(), L"");
            EXPECT_EQ(fs::symlink_status(path).type(), before);
            for (const auto& entry : fs::directory_iterator{path.parent_path()})
                EXPECT_THAT(entry.path().filename().string(), ::testing::AnyOf("settings.conf", "settings.lock"))
                    << "nothing kept aside or written beside";
        });
    }
}

TEST_F(Settings, AChangeOfAHugeFileSharesWhatItLeavesAloneAndTheFileHoldsAllOfIt)
{
    // Each change copied, wrote and read again the whole tree, so that a start on a file of 100,000 sections under a
    // list's key kept the window from coming for half a minute once the sections went in one change.
    constexpr int Count = 1'000;
    std::string sections;
    for (int number = 0; number < Count; ++number)
        sections += "[Software\\Velmor\\Korrimo\\Settings\\Big\\" + std::to_string(number) +
                    "]\nWidth=dword:" + std::to_string(number) + "\n";
    Store("A=text:a\n" + sections);
    const std::vector<std::wstring> path{L"Software", L"Velmor", L"Korrimo", L"Settings", L"Big"};
    // Kept through the change so that the trees from before and after can be compared node by
    // node.
    const impl::Settings_t before = impl::LoadUserSettings();
    key.WriteString(L"A", L"b");
    const impl::Settings_t after = impl::LoadUserSettings();
    ASSERT_NE(after.root, before.root);
    // Compares addresses, not contents: an equal copy would fail, only the same node in both trees
    // passes.
    EXPECT_EQ(&after.root->Find(path)->subKeys[0], &before.root->Find(path)->subKeys[0])
        << "the keys that the change left alone were copied or read again";

    // What the file holds is the tree as this process has it, whether a change went below the large key, took one
    // of its keys, or left it alone once or twice, and so could take its text as it was.
    const RegKey_t big{key, L"Big", Create};
    // Run in this order, each on the result of the one before: a value below the large key, a key
    // taken out, two changes elsewhere in a row, and a new empty key.
    const std::vector<std::function<void()>> changes{
        [&] {
            RegKey_t{big, L"5", Create}.WriteString(L"Name", L"five");
        },
        [&] { big.DeleteSubKey(L"7"); }, [&] { key.WriteString(L"A", L"c"); }, [&] { key.WriteString(L"A", L"d"); },
        [&] {
            RegKey_t{big, L"New", Create};
        }};
    for (std::size_t change = 0; change < changes.size(); ++change) {
        changes[change]();
        // Parses the file's text apart from the tree in memory, so that text carried over wrongly
        // shows as a difference after the very change that caused it.
        const glo::Optional_t<impl::SettingsKey_t> written = impl::ParseSettings(folder.Read(FileName));
        ASSERT_TRUE(written);
        EXPECT_TRUE(*written == *impl::LoadUserSettings().root) << "change " << change;
    }
    // Back at 1,000: key 7 went, New came, and 5 was there already.
    EXPECT_EQ(big.GetSubKeyCount(), std::size_t{Count});
    EXPECT_EQ(RegKey_t(big, L"5").ReadString(L"Name"), L"five");
    EXPECT_FALSE(big.HasSubKey(L"7"));
    EXPECT_EQ(key.ReadString(L"A"), L"d");
}

TEST_F(Settings, AnUnchangedValueIsNotWrittenAgain)
{
    Store("# my note\nA=text:same\n");
    key.WriteString(L"A", L"same");
    // The value would read the same either way; the note still being there is what shows that the
    // file was left alone.
    EXPECT_THAT(folder.Read(FileName), HasSubstr("my note"));
}

TEST_F(Settings, KeysAreOpenedListedAndDeleted)
{
    // The backslash at the end is dropped, while a doubled one within a path leaves a level
    // without a name and is refused below.
    EXPECT_EQ(RegKey_t(RegKey_t::CurrentUser(), L"Software\\Velmor\\").GetPath(),
              L"HKEY_CURRENT_USER\\Software\\Velmor");
    EXPECT_THROW(RegKey_t(key, L"a\\\\b", Create), glo::Assert_t);
    EXPECT_THROW(RegKey_t{}.HasValue(L"a"), glo::Assert_t);
    // 2 is ENOENT on Linux, the code for a thing that is not there.
    EXPECT_EQ(glo::testing::Thrown<RegError_t>([&] { RegKey_t(key, L"Gone"); }).GetSubId(), "2");
    // The message names the first level that is missing, not the whole path.
    EXPECT_THAT(glo::testing::Thrown<RegError_t>([&] {
                    RegKey_t(RegKey_t::CurrentUser(), L"Software\\Gone\\Deeper");
                }).GetMessage(),
                HasSubstr(L"Reg name: 'HKEY_CURRENT_USER\\Software\\Gone'; "));

    // Makes both levels, Tree and then Leaf. Tree therefore comes before Empty, and index 1 below
    // is Empty, although the alphabet would put it first.
    RegKey_t{key, L"Tree\\Leaf", Create}.WriteString(L"Name", L"x");
    const RegKey_t empty{key, L"Empty", Create};
    EXPECT_EQ(RegKey_t(key, 1).GetName(), L"Empty");
    // A failed write of a text names the value alone; one of bytes names the whole path down to it.
    EXPECT_THAT(glo::testing::Thrown<RegError_t>([&] { RegKey_t(key, L"Tree").WriteString(L"a", L"b"); }).GetMessage(),
                HasSubstr(L"Reg name: 'a'; "));
    EXPECT_THAT(glo::testing::Thrown<RegError_t>([&] {
                    RegKey_t(key, L"Tree").WriteRaw(L"a", RegType_t::Binary, Bytes_t{1});
                }).GetMessage(),
                HasSubstr(L"Reg name: 'HKEY_CURRENT_USER\\Software\\Velmor\\Korrimo\\Settings\\Tree\\a'; "));
    EXPECT_FALSE(key.HasSubKey(L"Tree\\Other"));

    // Takes Leaf along with Tree. Deleting a key that is absent, even below a level that is absent
    // too, passes without an error.
    key.DeleteSubKey(L"TREE");
    key.DeleteSubKey(L"Never\\There");
    EXPECT_THAT(key.GetSubKeyNames(), ElementsAre(L"Empty"));
}

TEST_F(Settings, TheMachinesFilesAreMergedAndOnlyRead)
{
    EXPECT_FALSE(HasMakerMachineKey());
    folder.Write("a/Velmor/settings.conf", "[Software\\Velmor]\nBoth=text:first\n");
    folder.Write("b/Velmor/settings.conf", "[Software\\Velmor]\nBoth=text:second\nOwn=text:b\n");
    // The folders are searched in the order listed: Both is in the two files and comes from a,
    // while Own is found only in b.
    const support::ScopedVariable_t machine{"XDG_CONFIG_DIRS",
                                            folder.Native("a").string() + ":" + folder.Native("b").string()};
    EXPECT_EQ(MakerMachineKey().ReadString(L"Both"), L"first");
    EXPECT_EQ(MakerMachineKey().ReadString(L"Own"), L"b");
    EXPECT_THROW(RegKey_t(MakerMachineKey(), L"New", Create), RegError_t);
}

TEST_F(Settings, WritersAtTheSameTimeLoseNothing)
{
    constexpr int Writers = 4;
    constexpr int ValuesEach = 5;
    std::vector<std::jthread> writers;
    writers.reserve(Writers);
    for (int writer = 0; writer < Writers; ++writer) {
        writers.emplace_back([this, writer] {
            // Gives each value a name of its own, so that none replaces another: writer 2 with
            // value 3 writes 13, and the names run from 0 to 19.
            for (int value = 0; value < ValuesEach; ++value)
                key.WriteString(glo::ToWString(writer * ValuesEach + value), L"x");
        });
    }
    // Destroying the threads joins them, so the count below is taken after the last write.
    writers.clear();
    EXPECT_EQ(key.GetValueCount(), std::size_t{Writers * ValuesEach});
}

TEST_F(Settings, AReadScopeHoldsOneLookUntilItsOwnThreadChangesSomething)
{
    // Makes a new value at each call; a kept one would repeat what it held and hide what the scope
    // does.
    const auto zoom = [&] { return ConstRegValue_t<Dword_t>{key, L"Zoom"}.Get().value; };
    Store("Zoom=dword:3\n");
    {
        const RegReadScope_t scope;
        EXPECT_EQ(zoom(), 3u);
        Store("Zoom=dword:40\n"); // as another program writes it
        {
            // Ends at once, and its end must not drop the look that the outer scope still holds.
            const RegReadScope_t inner;
        }
        EXPECT_EQ(zoom(), 3u) << "the outer scope holds the look";
        std::uint32_t elsewhere = 0;
        // The temporary thread is joined at the end of the statement, so elsewhere is set before
        // it is checked.
        std::jthread{[&] { elsewhere = zoom(); }}.join();
        EXPECT_EQ(elsewhere, 40u) << "another thread looks for itself";

        // A change by the scope's own thread renews the look. From then on it holds again, so the
        // 6000 written next stays unseen until the scope ends.
        RegValue_t<Dword_t>{key, L"Zoom"}.Set(500);
        EXPECT_EQ(zoom(), 500u);
        Store("Zoom=dword:6000\n");
        EXPECT_EQ(zoom(), 500u);
    }
    EXPECT_EQ(zoom(), 6000u);
}

TEST_F(Settings, TheCommonRecordMendsWhatItCannotUse)
{
    // None of these can be used: 2 is neither false nor true, the USB switch is a dword instead of
    // one byte, and the time zone is a byte instead of a text.
    Store("UseLocalTime=hex:02\nShowDebug=hex:02\nShowUsbDebug=dword:1\nUserTimeZoneId=hex:01\n");
    // Making the record is what mends the key; the checks below look at the key afterwards.
    const Registry_t registry{key};
    EXPECT_EQ(key.FindValue(L"UseLocalTime")->bytes, Bytes_t{1});
    EXPECT_FALSE(registry.IsDebugShown() || registry.IsUsbDebugShown() || registry.userTimeZoneId.IsPresent());
    // UseLocalTime was replaced by 1 and the other three were removed, while UserUtcOffset, not in
    // the file before, was added.
    EXPECT_THAT(key.GetValueNames(), ElementsAre(L"UseLocalTime", L"UserUtcOffset"));
}

} // namespace
} // namespace win
