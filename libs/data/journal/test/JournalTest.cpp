/*
 * Checks the journals by the order in which actions are undone, discarded or handed over. A
 * journal keeps clones, and these write to the same Log_t as the originals, so a test can read
 * what happened after the actions are gone. Where a journal's destructor is the subject, an inner
 * block ends its life and the checks follow the block. Logs and observers are declared before the
 * journals that use them, because a journal being destroyed still discards its actions and tells
 * its observer.
 */
#include "journal/Journal.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace journal {
namespace {

/// A data set whose actions write what happens to them into a shared log.
class Log_t : public Database_t {
public:
    std::vector<std::string> events;
};

class LoggedAction_t : public Action_t {
public:
    enum class Kind_t { Plain, Start, Complete };

    LoggedAction_t(Log_t& log, std::string name, Kind_t kind = Kind_t::Plain)
        : log_(&log), name_(std::move(name)), kind_(kind)
    {
    }

    void Undo() override
    {
        // Logged ahead of the check, so a journal left installed shows up as one more event and
        // breaks the exact comparisons in the tests.
        log_->events.push_back("undo " + name_);
        // Recording during an undo would be a bug: the data set must have no journal.
        if (log_->GetJournal())
            log_->events.push_back("journal installed");
    }
    bool IsTransactionStart() const override { return kind_ == Kind_t::Start; }
    bool IsTransactionComplete() const override { return kind_ == Kind_t::Complete; }
    void Discard() override { log_->events.push_back("discard " + name_); }
    // Copies as a LoggedAction_t: a subclass that doesn't override this loses its own behaviour as
    // soon as Add clones it.
    std::unique_ptr<Action_t> Clone() const override { return std::make_unique<LoggedAction_t>(*this); }
    const std::string& GetName() const { return name_; }

private:
    Log_t* log_;
    std::string name_;
    Kind_t kind_;
};

using Kind_t = LoggedAction_t::Kind_t;

class CountingObserver_t : public JournalObserverIntf_t {
public:
    void JournalChanged(Journal_t&) override { ++calls; }
    int calls = 0;
};

// The cast is unchecked, so this is only for journals whose actions are LoggedAction_t or derived
// from it.
std::vector<std::string> Names(const Journal_t& journal)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < journal.GetSize(); ++i)
        names.push_back(static_cast<const LoggedAction_t&>(journal.GetAction(i)).GetName());
    return names;
}

TEST(UndoJournalTest, RollbackUndoesOnlyTheOpenTransactionNewestFirst)
{
    Log_t log;
    UndoJournal_t journal{log};
    journal.Add(LoggedAction_t{log, "start1", Kind_t::Start});
    journal.Add(LoggedAction_t{log, "a1"});
    journal.Add(LoggedAction_t{log, "complete1", Kind_t::Complete});
    // The newest action is a completion marker, so no transaction is open and Rollback returns
    // before it touches anything.
    journal.Rollback();
    EXPECT_TRUE(log.events.empty());

    journal.Add(LoggedAction_t{log, "start2", Kind_t::Start});
    journal.Add(LoggedAction_t{log, "a2"});
    journal.Add(LoggedAction_t{log, "b2"});
    journal.Rollback();
    // Undoing stops after the nearest start marker, start2, which is itself undone; the completed
    // transaction below it stays.
    EXPECT_EQ(log.events, (std::vector<std::string>{"undo b2", "undo a2", "undo start2"}));
    EXPECT_EQ(Names(journal), (std::vector<std::string>{"start1", "a1", "complete1"}));
    EXPECT_EQ(log.GetJournal(), &journal);
    EXPECT_EQ(log.GetJournalBeingUndone(), nullptr);
}

TEST(UndoJournalTest, AFailedUndoEndsTheRollbackAndPutsBothJournalsBack)
{
    class Failing_t : public LoggedAction_t {
    public:
        using LoggedAction_t::LoggedAction_t;
        void Undo() override
        {
            LoggedAction_t::Undo();
            throw std::runtime_error{"cannot"};
        }
        // Without this override Add would store a plain LoggedAction_t, whose Undo doesn't throw.
        std::unique_ptr<Action_t> Clone() const override { return std::make_unique<Failing_t>(*this); }
    };
    Log_t log;
    Journal_t other;
    UndoJournal_t journal{log};
    journal.Add(LoggedAction_t{log, "start", Kind_t::Start});
    journal.Add(LoggedAction_t{log, "a"});
    journal.Add(Failing_t{log, "b"});
    // With another journal installed, the test can tell that Rollback restores the one it found
    // and not simply itself.
    log.SetJournal(&other);
    EXPECT_THROW(journal.Rollback(), std::runtime_error);
    EXPECT_EQ(log.events, std::vector<std::string>{"undo b"});
    // "b" is missing although its undo failed, since an action is taken off the journal before its
    // Undo runs.
    EXPECT_EQ(Names(journal), (std::vector<std::string>{"start", "a"}));
    EXPECT_EQ(log.GetJournal(), &other);
    EXPECT_EQ(log.GetJournalBeingUndone(), nullptr);
}

TEST(UndoJournalTest, HandsItsWorkToThePreviousJournalAsOneTransaction)
{
    Log_t log;
    CountingObserver_t observer;
    Journal_t previous{&observer};
    previous.Add(LoggedAction_t{log, "old"});
    log.SetJournal(&previous);
    {
        UndoJournal_t journal{log};
        for (const char* name : {"start", "a1", "complete"})
            journal.Add(LoggedAction_t{log, name,
                                       name == std::string{"start"}      ? Kind_t::Start
                                       : name == std::string{"complete"} ? Kind_t::Complete
                                                                         : Kind_t::Plain});
        // This second start marker is left out of the hand-over, which makes the two transactions
        // one; both completion markers go over.
        journal.Add(LoggedAction_t{log, "start", Kind_t::Start});
        journal.Add(LoggedAction_t{log, "a2"});
        journal.Add(LoggedAction_t{log, "complete", Kind_t::Complete});
    }
    EXPECT_EQ(log.GetJournal(), &previous);
    EXPECT_EQ(Names(previous), (std::vector<std::string>{"old", "start", "a1", "complete", "a2", "complete"}));
    // One call for "old" and five for the actions handed over. The inner journal has no observer,
    // so its own six additions don't count.
    EXPECT_EQ(observer.calls, 6);
    EXPECT_TRUE(log.events.empty()) << "nothing is discarded";
}

TEST(UndoJournalTest, WhatCannotBeHandedOverIsDiscardedWithoutTheLeftOutStartMarkers)
{
    static constexpr std::size_t Never = std::numeric_limits<std::size_t>::max();
    /// Fails once the previous journal holds the given number of actions.
    class FailingObserver_t : public JournalObserverIntf_t {
    public:
        void JournalChanged(Journal_t& journal) override
        {
            if (journal.GetSize() == failAt)
                throw std::runtime_error{"full"};
        }
        std::size_t failAt = Never;
    };
    Log_t log;
    FailingObserver_t observer;
    Journal_t previous{&observer};
    log.SetJournal(&previous);
    {
        UndoJournal_t journal{log};
        journal.Add(LoggedAction_t{log, "start1", Kind_t::Start});
        journal.Add(LoggedAction_t{log, "a1"});
        journal.Add(LoggedAction_t{log, "complete1", Kind_t::Complete});
        journal.Add(LoggedAction_t{log, "start2", Kind_t::Start});
        journal.Add(LoggedAction_t{log, "a2"});
        journal.Add(LoggedAction_t{log, "complete2", Kind_t::Complete});
        // Set once the inner journal is filled; the observer belongs to `previous`, so it is first
        // called during the hand-over.
        observer.failAt = 3;
    }
    // An action is stored before the observer is told, so `previous` already holds complete1 when
    // the third call throws.
    EXPECT_EQ(Names(previous), (std::vector<std::string>{"start1", "a1", "complete1"}));
    // The throw comes before the count of handed actions goes from 2 to 3, so complete1 is still
    // among the remaining ones. Of those, start2 is dropped silently and the base destructor
    // discards the rest, newest first.
    EXPECT_EQ(log.events, (std::vector<std::string>{"discard complete2", "discard a2", "discard complete1"}));
    observer.failAt = Never;
}

TEST(UndoJournalTest, WithoutPreviousJournalDiscardsNewestFirst)
{
    Log_t log;
    {
        UndoJournal_t journal{log};
        journal.Add(LoggedAction_t{log, "start", Kind_t::Start});
        journal.Add(LoggedAction_t{log, "erase"});
    }
    // With no previous journal the hand-over is skipped, and the start marker is discarded like
    // any other action.
    EXPECT_EQ(log.events, (std::vector<std::string>{"discard erase", "discard start"}));
    EXPECT_EQ(log.GetJournal(), nullptr);
}

TEST(JournalTest, ClearDiscardsAndTellsTheObserverOncePerAction)
{
    Log_t log;
    CountingObserver_t observer;
    Journal_t journal{&observer};
    for (const char* name : {"a", "b", "c"})
        journal.Add(LoggedAction_t{log, name});
    // The three additions were reported too; from here only Clear is counted.
    observer.calls = 0;
    journal.Clear();
    EXPECT_EQ(log.events, (std::vector<std::string>{"discard c", "discard b", "discard a"}));
    EXPECT_EQ(observer.calls, 3);
    EXPECT_TRUE(journal.IsEmpty());
}

} // namespace
} // namespace journal
