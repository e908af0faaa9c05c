/*
 * Plays both sides of a call from a worker to a window. The test's own thread acts as the window's
 * thread and serves messages by hand, while a UIThread_t runs the worker and calls through a
 * proxy. A test starts the worker, waits until its call is queued, and then either dispatches the
 * call or closes the server.
 */
#include "dio/Server.h"

#include "dio/Exception.h"
#include "dio/Proxy.h"
#include "dio/UIThread.h"
#include "glo/Optional.h"
#include "glo/testing/OnAnotherThread.h"
#include "glo/win/DebugServer.h"
#include "glo/win/Path.h"
#include "support/Environment.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/MessageLoop.h"

#include <gmock/gmock.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace dio {
namespace {

using namespace std::chrono_literals;

class PromptIntf_t {
public:
    virtual ~PromptIntf_t() = default;
    virtual std::wstring Ask(const std::wstring& question) = 0;
};

class PromptProxy_t : public Proxy_t<PromptIntf_t> {
public:
    using Proxy_t::Proxy_t;
    std::wstring Ask(const std::wstring& question) override { return Call<&PromptIntf_t::Ask>(question); }
};

// The fixture is the window and also the object it offers, so a call through the proxy ends in its
// own Ask.
class Window : public testing::Test, public PromptIntf_t {
protected:
    Window() { server_->Register<PromptIntf_t>(key_, *this); }

    std::wstring Ask(const std::wstring& question) override
    {
        EXPECT_EQ(std::this_thread::get_id(), uiThread_);
        // An empty question is the way a test makes the operation fail.
        if (question.empty())
            throw glo::OutOfRange_t{};
        return question + L" Yes.";
    }

    /// Returns when the worker's first call is waiting in the mailbox.
    void StartWorker(std::function<void(PromptIntf_t&)> work)
    {
        // The thread starts at once. The proxy is built on the worker from the key and the access
        // point, and does not touch the server itself.
        worker_.Emplace(
            [this, work = std::move(work)](const UIAccessPoint_t& window, const win::Event_t&) {
                PromptProxy_t prompt{{key_, window}};
                work(prompt);
            },
            server_->GetAccessPoint());
        // The descriptor becomes readable once a message is posted. Without this wait a test could
        // dispatch before the worker has called. The timeout of -1 waits without limit.
        pollfd wake{thr::GetWakeDescriptor(), POLLIN, 0};
        ASSERT_EQ(::poll(&wake, 1, -1), 1);
    }

    const ObjectKey_t key_{"PromptClass"};
    const std::thread::id uiThread_ = std::this_thread::get_id();
    glo::Optional_t<Server_t> server_{std::in_place};
    // Destroyed before the server, as members go in reverse order. A test must therefore have
    // served or released the worker's call by its end, or the destructor waits for a blocked
    // thread.
    glo::Optional_t<afx::UIThread_t> worker_;
};

TEST_F(Window, OnlyTheMainLoopServesAWorkersCall)
{
    StartWorker([](PromptIntf_t& prompt) { EXPECT_EQ(prompt.Ask(L"Go on?"), L"Go on? Yes."); });
    // The call is already waiting, yet this pump leaves it alone; the main loop's dispatch then
    // runs it.
    EXPECT_FALSE(thr::PumpOneMessage());
    EXPECT_TRUE(thr::DispatchNextMessage());
}

TEST_F(Window, FailingOperationRaisesOnBothThreads)
{
    // The worker gets an Exception_t with the failure's message, while the original exception goes
    // on out of the dispatch on the window's thread.
    StartWorker([](PromptIntf_t& prompt) { EXPECT_THROW(prompt.Ask(L""), Exception_t); });
    EXPECT_THROW(thr::DispatchNextMessage(), glo::OutOfRange_t);
}

// Only debug and sanitizer builds check the calling thread, so only they hold this test.
#ifdef KORRIMO_CHECK_THREADS
TEST_F(Window, AnotherThreadThatRegistersOrAsksForTheAccessPointFailsAnAssertion)
{
    const ObjectKey_t other{"OtherClass"};
    EXPECT_TRUE(glo::testing::FailsAnAssertionOnAnotherThread([&] { server_->Register<PromptIntf_t>(other, *this); }));
    EXPECT_TRUE(glo::testing::FailsAnAssertionOnAnotherThread([&] { server_->Unregister(key_); }));
    EXPECT_TRUE(glo::testing::FailsAnAssertionOnAnotherThread([&] { server_->GetAccessPoint(); }));
    EXPECT_EQ(server_->Unregister(other), 0u) << "nothing was registered from the other thread";
    // The removal tried from the other thread did not take effect, so the key is still there.
    EXPECT_EQ(server_->Unregister(key_), 1u);
}
#endif

TEST_F(Window, UnknownKeyFailsOnTheWorkerAlone)
{
    try {
        server_->Register<PromptIntf_t>(key_, *this);
        ADD_FAILURE() << "a taken key was registered again";
    } catch (const Exception_t& error) {
        EXPECT_NE(error.GetMessage().find(L"PromptClass"), std::wstring::npos) << error.what();
    }
    // The instance is part of the key. The registered one has the default 1, so asking for 2
    // removes nothing.
    EXPECT_EQ(server_->Unregister({key_.name, 2}), 0u);
    EXPECT_EQ(server_->Unregister(key_), 1u);
    StartWorker([](PromptIntf_t& prompt) {
        try {
            prompt.Ask(L"Go on?");
            ADD_FAILURE() << "a call for an unregistered key ran";
        } catch (const Exception_t& error) {
            EXPECT_NE(error.GetMessage().find(L"PromptClass"), std::wstring::npos) << error.what();
        }
    });
    // The dispatch returns normally, because a key that is not found is reported to the worker
    // without raising here.
    EXPECT_TRUE(thr::DispatchNextMessage());
}

TEST_F(Window, ClosingReleasesWaitingAndLaterCalls)
{
    StartWorker([](PromptIntf_t& prompt) {
        EXPECT_THROW(prompt.Ask(L"Waiting?"), WindowsError_t);
        EXPECT_THROW(prompt.Ask(L"Later?"), WindowsError_t);
    });
    // Destroying the server discards the queued message, which releases the first call. The second
    // finds the access point closed, so its message is destroyed at once.
    server_.Reset();
    // The worker can end only if neither call still blocks it.
    EXPECT_TRUE(worker_->Stop(win::Infinite));
    EXPECT_FALSE(thr::DispatchNextMessage());
}

TEST(UIThread, AThreadThatOutlivesItsStopLeavesOneLineNamingItsKind)
{
    const auto config = support::MakeFolder();
    support::WriteFile(config / "Velmor/settings.conf", "[Software\\Velmor\\Korrimo\\Settings]\nShowDebug=hex:01");
    // The variable leads to the settings written above and is set before the fresh process starts.
    const support::ScopedVariable_t home{"XDG_CONFIG_HOME", config};
    support::InFreshProcess([] {
        {
            const Server_t server;
            const afx::UIThread_t stubborn{[](const UIAccessPoint_t&, const win::Event_t& stop) {
                                               // The thread heeds the stop but then sleeps 300 ms
                                               // longer than the destructor waits, so that wait
                                               // runs out. The server is declared first and thus
                                               // outlives the thread object.
                                               stop.Wait();
                                               std::this_thread::sleep_for(afx::UIThread_t::StopTimeout + 300ms);
                                           },
                                           server.GetAccessPoint()};
        }
        std::vector<std::string> lines;
        std::istringstream log{support::ReadFile(win::ToFilesystemPath(win::DebugServer_t::MakeFilePath({})))};
        for (std::string line; std::getline(log, line);) {
            // The log may hold other lines, so just those about a thread that did not end are
            // kept; exactly one is expected.
            if (const auto at = line.find("Thread did not"); at != std::string::npos)
                lines.push_back(line);
        }
        EXPECT_THAT(
            lines, ::testing::ElementsAre(::testing::EndsWith("afx::UIThread_t: Thread did not terminate in 3000 ms")));
    });
}

} // namespace
} // namespace dio
