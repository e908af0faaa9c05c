#include "journal/Journal.h"

#include "glo/Assert.h"

#include <utility>

namespace journal {
namespace {

/// Puts a pointer back when the scope ends, however it ends.
class PointerSaver_t {
public:
    PointerSaver_t(Journal_t*& variable, Journal_t* value) : variable_(variable), saved_(std::exchange(variable, value))
    {
    }
    ~PointerSaver_t() { variable_ = saved_; }
    PointerSaver_t(const PointerSaver_t&) = delete;
    PointerSaver_t& operator=(const PointerSaver_t&) = delete;

private:
    Journal_t*& variable_;
    Journal_t* saved_;
};

} // namespace

void Database_t::Undo(Journal_t& journal)
{
    const PointerSaver_t saver{journalBeingUndone_, &journal};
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
    try {
        database_.SetJournal(previous_);
        auto& actions = GetActions();
        if (previous_ && !actions.empty()) {
            glo::Assert(actions.front()->IsTransactionStart());
            std::vector<std::unique_ptr<Action_t>> merged;
            merged.push_back(std::move(actions.front()));
            for (std::size_t i = 1; i < actions.size(); ++i)
                if (!actions[i]->IsTransactionStart())
                    merged.push_back(std::move(actions[i]));
            actions = std::move(merged);
            while (!actions.empty()) {
                previous_->Add(*actions.front());
                actions.erase(actions.begin());
            }
        }
    } catch (...) {
        // Called from a destructor: what was not handed over is discarded below.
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
