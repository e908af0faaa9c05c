/*
 * Exercises program starts, system queries, the read-write mutex and the out-of-memory handler on
 * the running platform. The process tests run small system tools and judge them by exit code,
 * files left in a test folder or the error thrown. The mutex test orders its threads through the
 * lock itself, and the memory test calls the installed handler by hand while a mocked cache
 * answers it.
 */
#include "glo/win/Process.h"

#include "glo/testing/Thrown.h"
#include "glo/win/Error.h"
#include "glo/win/MemoryManager.h"
#include "glo/win/ReadWriteMutex.h"
#include "glo/win/SystemInfo.h"
#include "glo/win/testing/TestFolder.h"

#include <gmock/gmock.h>

#include <thread>

namespace win {
namespace {

using ::testing::ElementsAre;
using ::testing::Return;

TEST(Process, ArgumentsArriveUntouchedByAnyShell)
{
    const testing::TestFolder_t folder;
    EXPECT_EQ(RunProgram(L"touch", {L"a b; touch $(c)"}, folder.Path()), 0);
    EXPECT_THAT(folder.List(), ElementsAre("a b; touch $(c)"));
    EXPECT_EQ(RunProgram(L"false"), 1);
}

TEST(Process, AProgramThatCannotStartIsAnError)
{
    const testing::TestFolder_t folder;
    EXPECT_NO_THROW(StartProgram(L"true"));
    EXPECT_THROW(StartProgram(folder.Write("text", "not a program")), FileError_t);
    EXPECT_THROW(RunProgram(folder.Path("missing")), FileError_t);
}

TEST(SystemInfo, KnowsWhichLibrariesThereAre)
{
    EXPECT_TRUE(IsLibraryLoadable(L"libm.so.6"));
    EXPECT_FALSE(IsLibraryLoadable(L"libmissing.so"));
}

TEST(SystemInfo, ANativeBuildDoesNotRunInCompatibilityMode)
{
    if constexpr (sizeof(void*) == 8)
        EXPECT_FALSE(IsWow64());
}

TEST(ReadWriteMutex, NewReadersQueueBehindAWaitingWriter)
{
    ReadWriteMutex_t mutex;
    int data = 0;
    mutex.AcquireRead();
    const std::jthread writer{[&] {
        const WriteLock_t lock{mutex};
        data = 1;
    }};
    // Reading succeeds until the writer is queued, so the first refusal shows that it waits, with
    // no sleep to guess when.
    while (mutex.TryAcquireRead()) {
        mutex.ReleaseRead();
        std::this_thread::yield();
    }

    const std::jthread lateReader{[&] {
        const ReadLock_t lock{mutex};
        EXPECT_EQ(data, 1);
    }};
    EXPECT_EQ(data, 0);
    // Must come before the threads go out of scope: their destructors join, and both threads wait
    // for this lock.
    mutex.ReleaseRead();
}

struct Cache_t : MemoryManagerListener_t {
    Cache_t() { MemoryManager_t::Get().AddListener(this); }
    ~Cache_t() override { MemoryManager_t::Get().RemoveListener(this); }

    MOCK_METHOD(bool, ReleaseSome, (), (override));
    MOCK_METHOD(bool, ReleaseAll, (), (override));
    MOCK_METHOD(bool, Trim, (), (override));
};

TEST(OutOfMemory, CachesAreEmptiedBeforeTheReserveIsGivenUp)
{
    const std::new_handler before = std::get_new_handler();
    ::testing::StrictMock<Cache_t> cache;
    InstallNewHandler();
    const std::new_handler onFailure = std::get_new_handler();
    // No call is expected yet, so the strict mock fails the test if the handler touches the cache
    // from another thread.
    std::jthread{[&] { EXPECT_THROW(onFailure(), BadAllocation_t); }}.join();

    // Each run of the handler takes the next answer: the first is content with ReleaseSome, the
    // second meets its exception and goes on to ReleaseAll, the third gets false from both and
    // throws.
    EXPECT_CALL(cache, ReleaseSome)
        .WillOnce(Return(true))
        .WillOnce(::testing::Throw(std::runtime_error{"busy"}))
        .WillOnce(Return(false));
    EXPECT_CALL(cache, ReleaseAll).WillOnce(Return(true)).WillOnce(Return(false));
    onFailure();
    onFailure();
    EXPECT_THAT(glo::testing::Thrown<BadAllocation_t>(onFailure).what(), ::testing::StartsWith("Bad allocation: "));
    EXPECT_EQ(std::get_new_handler(), before);
}

} // namespace
} // namespace win
