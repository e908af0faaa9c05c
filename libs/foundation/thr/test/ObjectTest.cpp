/*
 * Checks that calls between threads run on the object's own thread, and what becomes of them when
 * the object refuses calls, fails or goes away. Jobs travel through a proxy: Start posts one and
 * goes on, Ask waits for its number, and the job is handed the object it runs on. The fixture
 * keeps one peer running on a worker until its last proxy detaches. Objects made on the test's own
 * thread get their calls only while that thread waits for an answer or pumps messages.
 */
#include "thr/Object.h"

#include "glo/Encoding.h"
#include "glo/Nonfatal.h"
#include "glo/Optional.h"
#include "glo/testing/OnAnotherThread.h"
#include "thr/Exception.h"
#include "thr/Mailbox.h"
#include "thr/MessageLoop.h"
#include "thr/Proxy.h"
#include "thr/Thread.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace thr {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class PeerProxy_t;
class PeerIntf_t;
using Peer_t = glo::SmartPtr_t<PeerIntf_t>;
using Job_t = std::function<int(Object_t&)>;

class PeerIntf_t : public Interface_t {
public:
    using RemoteProxy_t = PeerProxy_t;
    virtual void Start(const Job_t& job) = 0;
    virtual int Ask(const Job_t& job) = 0;
    /// Calls back and forth, and returns the number of calls.
    virtual int Bounce(const Peer_t& other, int times) = 0;
};

class PeerProxy_t : public ProxyOf_t<PeerIntf_t> {
public:
    using ProxyOf_t::ProxyOf_t;
    // The job is copied into the message, so the caller's own may go at once, but what it captures
    // by reference must live until it has run.
    void Start(const Job_t& job) override { Post<&PeerIntf_t::Start>(job); }
    int Ask(const Job_t& job) override { return Call<&PeerIntf_t::Ask>(job); }
    int Bounce(const Peer_t& other, int times) override { return Call<&PeerIntf_t::Bounce>(other, times); }
};

class RealPeer_t : public ObjectOf_t<PeerIntf_t> {
public:
    void Start(const Job_t& job) override { job(*this); }
    int Ask(const Job_t& job) override { return job(*this); }
    int Bounce(const Peer_t& other, int times) override
    {
        // Each hop passes this object as the next partner, so the calls nest across both threads
        // and each side must serve the other while it waits. From 2 the calls go to 1 and 0, and
        // the results come back as 0, 1 and 2.
        return other && times > 0 ? other->Bounce(this, times - 1) + 1 : 0;
    }
};

Job_t Answering(int answer)
{
    return [answer](Object_t&) { return answer; };
}

/// A peer on a thread of its own, and a record of nonfatal errors.
class ThreadObject : public testing::Test {
protected:
    // Blocks until the worker has made its peer and handed over the address.
    ThreadObject() { remote_ = glo::MakeSmart<PeerProxy_t>(address_.get_future().get()); }
    ~ThreadObject() override
    {
        // The worker must end before the log is put back and the members go, since its procedure
        // and the log function both use this fixture.
        EndWorker();
        glo::SetNonfatalLog(previousLog_);
    }

    void EndWorker()
    {
        // Run ends only when the last proxy has gone, so a test that makes another must drop it
        // before this wait. Calling this twice is harmless: the ended event stays set.
        remote_.Reset();
        worker_.GetEndedEvent().Wait();
    }

    std::mutex mutex_;
    std::vector<std::wstring> errors_;
    glo::NonfatalLog_t previousLog_ = glo::SetNonfatalLog([this](const glo::NonfatalError_t& error) {
        const std::lock_guard lock{mutex_};
        errors_.push_back(error.message);
    });
    std::promise<Address_t<PeerIntf_t>> address_;
    // Declared after the log and the promise, because the thread starts during member
    // initialisation and may use both at once.
    win::WorkerThread_t worker_{[this](const win::Event_t&) {
        const auto peer = glo::MakeSmart<RealPeer_t>();
        address_.set_value(AddressOf<PeerIntf_t>(*peer));
        peer->Run();
    }};
    Peer_t remote_;
};

TEST(OwnedThread, OwnerThatRefusesCallsStillAnswersAThreadThatWaitsForOne)
{
    struct Owner_t : RealPeer_t {
        using Object_t::RefuseCalls;
    };
    const auto owner = glo::MakeSmart<Owner_t>();
    const win::Event_t asking;
    bool refused = false;
    Thread_t thread{[address = AddressOf<PeerIntf_t>(*owner), asking, &refused]() mutable {
        PeerProxy_t peer{std::move(address)};
        asking.Set();
        try {
            peer.Ask(Answering(1));
        } catch (const AbortThread_t&) {
            refused = true;
        }
    }};
    asking.Wait();
    // This thread has pumped nothing since the proxy was made, so the call cannot have been
    // answered yet, even if it is already queued.
    owner->RefuseCalls();
    // A plain Join would never return: the other thread waits for an answer that only this one can
    // give. Serving the queued call finds no interface and so turns it into an abort.
    thread.JoinServingCalls();
    EXPECT_TRUE(refused);
}

TEST(OwnedThread, DestructionWaitsForALateDetachAtMostThreeSeconds)
{
    using namespace std::chrono_literals;
    for (const bool detaches : {true, false}) {
        SCOPED_TRACE(detaches ? "detaches after 300 ms" : "stays attached");
        auto owner = glo::MakeSmart<RealPeer_t>();
        std::atomic<bool> attached = false;
        const win::Event_t leave;
        bool aborted = false;
        bool refusedWhileWaiting = false;
        Thread_t thread{[address = AddressOf<PeerIntf_t>(*owner), &attached, leave, detaches, &aborted,
                         &refusedWhileWaiting]() mutable {
            auto peer = std::make_unique<PeerProxy_t>(std::move(address));
            peer->Ask(Answering(1));
            attached = true;
            std::this_thread::sleep_for(300ms);
            if (detaches) {
                peer.reset();
                return;
            }
            try {
                // By now the owner is being destroyed on the other thread, which still takes
                // messages but must not run this job.
                peer->Ask(Answering(3));
            } catch (const AbortThread_t&) {
                refusedWhileWaiting = true;
            }
            leave.Wait();
            try {
                peer->Ask(Answering(2));
            } catch (const AbortThread_t&) {
                aborted = true;
            }
        }};
        // The first Ask needs this thread to serve it, so the wait pumps in slices of 10 ms
        // instead of blocking.
        while (!attached)
            PumpMessagesUntil(std::chrono::steady_clock::now() + 10ms);

        const auto start = std::chrono::steady_clock::now();
        owner.Reset();
        const auto took = std::chrono::steady_clock::now() - start;
        if (detaches) {
            // The bound is below 300 ms because the other thread may begin its sleep up to a slice
            // before the clock starts here: 10 ms late leaves about 290.
            EXPECT_GE(took, 250ms) << "the detach was waited for";
            EXPECT_LT(took, 3000ms) << "and ended the wait";
        } else {
            EXPECT_GE(took, 3000ms);
            // Set only after the owner has gone, so that the last Ask meets a missing object and
            // not one that is still ending.
            leave.Set();
            thread.JoinServingCalls();
            EXPECT_TRUE(refusedWhileWaiting) << "an object that is ending runs no call while it waits";
            EXPECT_TRUE(aborted) << "a call after the wait finds no object";
        }
    }
}

// Only debug and sanitizer builds check the calling thread, so only they hold this test.
#ifdef KORRIMO_CHECK_THREADS
TEST(OwnedThread, AnotherThreadThatCallsTheObjectOrTakesItsMessagesFailsAnAssertion)
{
    struct Owner_t : RealPeer_t {
        using Object_t::CheckOwnThread;
        using Object_t::RefuseCalls;
    };
    const auto owner = glo::MakeSmart<Owner_t>();
    // Fetched here because Get gives the calling thread its own mailbox; inside the lambda it
    // would be the wrong one.
    const std::shared_ptr<Mailbox_t> mailbox = Mailbox_t::Get();
    const std::vector<std::pair<const char*, std::function<void()>>> calls{
        {"Run", [&] { owner->Run(); }},
        {"PollCancel", [&] { owner->PollCancel(); }},
        {"RequestExit", [&] { owner->RequestExit(); }},
        {"GetCancel", [&] { owner->GetCancel(); }},
        {"RefuseCalls", [&] { owner->RefuseCalls(); }},
        {"a derived object's own member", [&] { owner->CheckOwnThread(); }},
        {"the owner's mailbox", [&] { mailbox->DispatchOne(Mailbox_t::Filter_t::All); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_TRUE(glo::testing::FailsAnAssertionOnAnotherThread(call)) << name;
    EXPECT_NO_THROW(owner->CheckOwnThread());
    EXPECT_NO_THROW(owner->PollCancel()) << "the owner itself may poll";
}
#endif

TEST_F(ThreadObject, TwoThreadsCallEachOtherWhileBothWait)
{
    const auto local = glo::MakeSmart<RealPeer_t>();
    EXPECT_EQ(remote_->Bounce(local, 10), 10);
    EXPECT_EQ(remote_->Bounce(nullptr, 10), 0);
}

TEST_F(ThreadObject, RunEndsAtTheLastDetachAndNotAtAnExitRequest)
{
    const auto second = std::make_unique<PeerProxy_t>(AddressOf(*remote_));
    remote_->RequestExit();
    remote_.Reset();
    // The second proxy alone keeps the peer running. The answer is 0 because each dispatched call
    // first clears an earlier cancel request.
    EXPECT_EQ(second->Ask([](Object_t& self) { return self.GetCancel().IsCancelRequested(); }), 0);
}

TEST_F(ThreadObject, ExitRequestCancelsOnlyTheRunningOperation)
{
    // Posted, since an Ask would hold this thread until the job ended and the exit request below
    // would never be sent.
    remote_->Start([](Object_t& self) {
        EXPECT_EQ(self.GetCancel().CloneConst()->Wait(win::Infinite).kind, WaitResult_t::Kind_t::Cancelled);
        EXPECT_TRUE(self.GetCancel().IsCancelRequested());
        return 0;
    });
    remote_->RequestExit();
    EXPECT_EQ(remote_->Ask([](Object_t& self) { return self.GetCancel().IsCancelRequested(); }), 0);
}

TEST_F(ThreadObject, LosingTheLastProxyCancelsTheRunningOperation)
{
    bool cancelled = false;
    remote_->Start([&](Object_t& self) {
        return cancelled = self.GetCancel().Wait(win::Infinite).kind == WaitResult_t::Kind_t::Cancelled;
    });
    // The flag is read only after the worker has ended, so the job is finished with it.
    EndWorker();
    EXPECT_TRUE(cancelled);
}

TEST_F(ThreadObject, FailingOperationReleasesItsCallerAndIsRecorded)
{
    EXPECT_THAT([&] { remote_->Ask([](Object_t&) -> int { throw std::runtime_error{"disk full"}; }); },
                testing::ThrowsMessage<Exception_t>(testing::StrEq("disk full")));
    // The answer shows that the worker has got past the failed call, so its records are complete
    // when they are read below.
    EXPECT_EQ(remote_->Ask(Answering(5)), 5);

    // The first record adds the place and the call to the message; the second is the bare message.
    // The call's names are cut from the operation's signature, after the last ampersand.
    ASSERT_THAT(errors_, ElementsAre(testing::_, L"disk full"));
    EXPECT_THAT(std::string(errors_[0].begin(), errors_[0].end()), HasSubstr("PeerIntf_t, Function Ask"));
}

TEST_F(ThreadObject, AFailureOfTheStandardKindKeepsItsLettersOutsideAsciiForTheCallerAndTheRecord)
{
    try {
        // The last five letters are missing from Latin-1, so a detour through a code page of that
        // kind would lose them.
        remote_->Ask(
            [](Object_t&) -> int { throw std::runtime_error{"Ger\u00e4t voll: \u0130\u015f\u0131\u011f\u0131"}; });
        ADD_FAILURE() << "returned";
    } catch (const Exception_t& failure) {
        EXPECT_EQ(failure.GetMessage(), L"Ger\u00e4t voll: \u0130\u015f\u0131\u011f\u0131");
    }
    remote_->Ask(Answering(0));
    ASSERT_FALSE(errors_.empty());
    EXPECT_TRUE(errors_[0].starts_with(L"Ger\u00e4t voll: \u0130\u015f\u0131\u011f\u0131\n"))
        << glo::ToUtf8(errors_[0]);
}

TEST_F(ThreadObject, CallToAnObjectThatHasGoneAborts)
{
    glo::Optional_t<Address_t<PeerIntf_t>> address;
    remote_->Ask([&](Object_t&) {
        const RealPeer_t shortLived;
        // The address outlives its object, which goes when this job returns, while the worker's
        // thread lives on.
        address.Emplace(AddressOf<PeerIntf_t>(shortLived));
        return 0;
    });
    PeerProxy_t orphan{std::move(*address)};
    // A posted call to a missing object is dropped without a word; had it run, its failure would
    // show up in the records checked at the end.
    orphan.Start([](Object_t&) -> int { throw std::logic_error{"must not run"}; });
    EXPECT_THROW(orphan.Ask(Answering(1)), AbortThread_t);

    // The first Ask found the thread alive without the object; now the thread has ended too, and
    // the outcome must be the same.
    EndWorker();
    EXPECT_THROW(orphan.Ask(Answering(1)), AbortThread_t);
    EXPECT_THAT(errors_, testing::IsEmpty());
}

TEST_F(ThreadObject, NestedWaitDoesNotTakeTheOuterReply)
{
    RealPeer_t local;
    int inner = 0;
    // Only queued here: it runs once the Ask below waits and serves this thread. Its own Ask then
    // waits inside the outer one, and the reply of 1 may arrive first, yet must be kept for the
    // outer call.
    PeerProxy_t{AddressOf<PeerIntf_t>(local)}.Start([&](Object_t&) { return inner = remote_->Ask(Answering(2)); });
    EXPECT_EQ(remote_->Ask(Answering(1)), 1);
    EXPECT_EQ(inner, 2);
}

TEST_F(ThreadObject, WaitLeftByAnExceptionLeavesLaterCallsIntact)
{
    RealPeer_t local;
    PeerProxy_t{AddressOf<PeerIntf_t>(local)}.Start([](Object_t&) -> int { throw glo::OutOfRange_t{}; });
    // The posted failure breaks out of the wait, so the answer 1 may still arrive with nobody
    // waiting. The next Ask must return 2 and not that late reply.
    EXPECT_THROW(remote_->Ask(Answering(1)), glo::OutOfRange_t);
    EXPECT_EQ(remote_->Ask(Answering(2)), 2);
}

TEST_F(ThreadObject, MessageForAnotherObjectDoesNotEndRunEarly)
{
    RealPeer_t other;
    // The temporary proxy detaches at once, so the other object's call and the loss of its last
    // proxy are both queued ahead of the local object's call. Neither may end the local Run.
    PeerProxy_t{AddressOf<PeerIntf_t>(other)}.Start(Answering(0));

    RealPeer_t local;
    bool served = false;
    PeerProxy_t{AddressOf<PeerIntf_t>(local)}.Start([&](Object_t&) { return served = true; });
    local.Run();
    EXPECT_TRUE(served);
}

TEST_F(ThreadObject, FailureOfAThreadProcedureIsRecorded)
{
    // The failure is logged before the ended event is set, so the record is there once the wait
    // returns.
    win::WorkerThread_t{[](const win::Event_t&) { throw std::runtime_error{"no memory"}; }}.GetEndedEvent().Wait();
    EXPECT_THAT(errors_, ElementsAre(L"no memory"));
}

} // namespace
} // namespace thr
