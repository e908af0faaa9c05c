#include "journal/Journal.h"

#include "glo/Assert.h"
#include "glo/Saver.h"

#include <utility>

namespace journal {

void Database_t::Undo(Journal_t& journal)
{
    const utl::Saver_t<Journal_t*> saver{journalBeingUndone_};
    journalBeingUndone_ = &journal;
    journal.UndoTransaction();
}

Journal_t::~Journal_t()
{
    try {
        Clear();
    } catch (...) {
        // Nothing may escape a destructor; what cannot be cleared goes with the journal.
    }
}

void Journal_t::Add(const Action_t& action)
{
    Append(action.Clone());
}

void Journal_t::Append(std::unique_ptr<Action_t> action)
{
    actions_.push_back(std::move(action));
    Notify();
}

void Journal_t::Notify()
{
    if (observer_)
        observer_->JournalChanged(*this);
}

Action_t& Journal_t::Back() const
{
    glo::Assert(!actions_.empty());
    return *actions_.back();
}

void Journal_t::UndoTransaction()
{
    while (!actions_.empty()) {
        const std::unique_ptr<Action_t> action = std::move(actions_.back());
        actions_.pop_back();
        action->Undo();
        if (action->IsTransactionStart())
            return;
    }
}

void Journal_t::Clear()
{
    while (!actions_.empty()) {
        std::unique_ptr<Action_t> action = std::move(actions_.back());
        actions_.pop_back();
        action->Discard();
        action.reset();
        Notify();
    }
}

UndoJournal_t::UndoJournal_t(Database_t& database, JournalObserverIntf_t* observer)
    : Journal_t(observer), database_(database), previous_(database.GetJournal())
{
    database_.SetJournal(this);
}

UndoJournal_t::~UndoJournal_t()
{
    auto& actions = GetActions();
    // Everything is handed over as one transaction: the first start marker and every action after it but the
    // other start markers, oldest first.
    bool merging = false;
    std::size_t handed = 0;
    try {
        database_.SetJournal(previous_);
        if (previous_ && !actions.empty()) {
            glo::Assert(actions.front()->IsTransactionStart());
            merging = true;
            for (; handed < actions.size(); ++handed)
                if (handed == 0 || !actions[handed]->IsTransactionStart())
                    previous_->Add(*actions[handed]);
        }
    } catch (...) {
        // Called from a destructor: what was not handed over is discarded below.
    }
    if (merging) {
        // What went over, and the start markers left out, go without being discarded, in one sweep rather than one
        // by one from the front.
        std::size_t kept = 0;
        for (std::size_t i = handed; i < actions.size(); ++i)
            if (i == 0 || !actions[i]->IsTransactionStart())
                actions[kept++] = std::move(actions[i]);
        actions.resize(kept);
    }
    // Whatever was not handed over is discarded by the base.
}

void UndoJournal_t::Rollback()
{
    if (IsEmpty() || Back().IsTransactionComplete())
        return;
    Journal_t* const installed = database_.GetJournal();
    database_.SetJournal(nullptr);
    try {
        database_.Undo(*this);
    } catch (...) {
        // The journal is put back on any failure, which then goes on to the caller.
        database_.SetJournal(installed);
        throw;
    }
    database_.SetJournal(installed);
}

} // namespace journal
