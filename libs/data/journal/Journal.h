#pragma once

#include "glo/NonCopyable.h"

#include <memory>
#include <vector>

// Undo for data sets held in memory.
//
// A data set (`Database_t`) may have a journal installed on it. Each change that it journals is an `Action_t`
// that knows how to reverse itself; changes come in transactions, a run of actions from a start marker to a
// completion marker. A journal owns its actions; a data set never owns its journal. An action that a journal drops
// without undoing it is told so (`Discard`): that is when the files that only an undo could still want go.
//
// Nothing here has a lock: a data set, its journal and their actions belong to one thread at a time.
//
// The namespace is spelt out because the C library declares a Bessel function `jnl` at global scope (math.h), and a
// namespace of that name would clash with it in every file that includes both.
namespace journal {

class Journal_t;

class Action_t {
public:
    virtual ~Action_t() = default;

    /// Reverses the change on its data set. Whatever the data set throws passes.
    virtual void Undo() = 0;
    virtual bool IsTransactionComplete() const { return false; }
    virtual bool IsTransactionStart() const { return false; }
    /// The journal drops the action without undoing it.
    virtual void Discard() {}
    /// A deep copy, owned by the caller.
    virtual std::unique_ptr<Action_t> Clone() const = 0;
};

/// Told after each action that a journal adds or discards.
class JournalObserverIntf_t {
public:
    virtual ~JournalObserverIntf_t() = default;
    virtual void JournalChanged(Journal_t& journal) = 0;
};

class Database_t : glo::NonCopyable_t {
public:
    virtual ~Database_t() = default;

    /// Takes no ownership; null removes the journal.
    void SetJournal(Journal_t* journal) { journal_ = journal; }
    Journal_t* GetJournal() const { return journal_; }
    /// The journal whose `UndoTransaction` runs on this data set, else null.
    Journal_t* GetJournalBeingUndone() const { return journalBeingUndone_; }
    /// Runs the journal's `UndoTransaction` with it as the journal being undone.
    void Undo(Journal_t& journal);

protected:
    Database_t() = default;
    /// A copy of a data set starts without a journal: the actions in a journal undo changes on the data set that
    /// they were made on, not on its copy.
    Database_t(const Database_t&) : glo::NonCopyable_t() {}

private:
    Journal_t* journal_ = nullptr;
    Journal_t* journalBeingUndone_ = nullptr;
};

class Journal_t : glo::NonCopyable_t {
public:
    explicit Journal_t(JournalObserverIntf_t* observer = nullptr) : observer_(observer) {}
    /// Discards every action, newest first, ignoring what they throw.
    virtual ~Journal_t();

    /// Keeps a clone of the action, then tells the observer.
    void Add(const Action_t& action);
    bool IsEmpty() const { return actions_.empty(); }
    /// Asserts that the journal is not empty.
    Action_t& Back() const;
    std::size_t GetSize() const { return actions_.size(); }
    const Action_t& GetAction(std::size_t index) const { return *actions_.at(index); }

    /// Undoes the actions newest first, up to and including the nearest start marker (all of them when there is
    /// none). Tells nobody. An exception from an `Undo` stops it: that action is gone, the older ones stay.
    void UndoTransaction();

    /// Discards the actions newest first, telling the observer after each. An exception from a `Discard` passes,
    /// leaving the actions not yet reached in place.
    void Clear();

protected:
    void Append(std::unique_ptr<Action_t> action);
    std::vector<std::unique_ptr<Action_t>>& GetActions() { return actions_; }
    void Notify();

private:
    std::vector<std::unique_ptr<Action_t>> actions_;
    JournalObserverIntf_t* observer_;
};

/// A journal that installs itself on a data set for its lifetime. When it goes, the data set gets its previous
/// journal back, and that journal receives everything done meanwhile as one transaction.
class UndoJournal_t : public Journal_t {
public:
    UndoJournal_t(Database_t& database, JournalObserverIntf_t* observer = nullptr);
    /// Never throws; what cannot be handed over is discarded.
    ~UndoJournal_t() override;

    /// Undoes the open transaction, if any, recording nothing. The data set's journal is this one again
    /// afterwards, also when an undo throws.
    void Rollback();

private:
    Database_t& database_;
    Journal_t* previous_;
};

} // namespace journal
