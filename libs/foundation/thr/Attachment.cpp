#include "thr/Attachment.h"

#include "glo/Optional.h"
#include "thr/Exception.h"
#include "thr/Mailbox.h"
#include "thr/MessageLoop.h"
#include "thr/impl/LocalReference.h"

#include <string>
#include <utility>

namespace thr {
namespace {

struct Outcome_t {
    enum class Kind_t { Done, Failed, ObjectGone };

    Kind_t kind;
    std::wstring message{};
};

/// Answers one call exactly once, through the caller's mailbox, however the message that carries it ends.
class Reply_t {
public:
    explicit Reply_t(std::shared_ptr<glo::Optional_t<Outcome_t>> slot) : slot_{std::move(slot)} {}
    Reply_t(Reply_t&&) = default;
    ~Reply_t() { Send({Outcome_t::Kind_t::ObjectGone}); }

    void Send(Outcome_t outcome)
    {
        if (slot_)
            caller_->Post([slot = std::move(slot_), outcome = std::move(outcome)] { *slot = outcome; });
    }

private:
    std::shared_ptr<glo::Optional_t<Outcome_t>> slot_;
    std::shared_ptr<Mailbox_t> caller_ = Mailbox_t::Get();
};

} // namespace

Attachment_t::Attachment_t(std::shared_ptr<LocalReference_t> reference) : reference_{std::move(reference)}
{
    reference_->AddProxy();
}

Attachment_t::~Attachment_t()
{
    if (reference_)
        reference_->Post([reference = reference_] { reference->RemoveProxy(); });
}

void Attachment_t::RequestExit() const
{
    reference_->Post([reference = reference_] { reference->RequestExit(); });
}

void Attachment_t::Post(const char* signature, Operation_t operation) const
{
    reference_->Post([reference = reference_, signature, operation = std::move(operation)]() mutable {
        reference->Dispatch(signature, operation);
    });
}

void Attachment_t::Call(const char* signature, Operation_t operation) const
{
    using enum Outcome_t::Kind_t;

    // Shared, because a call that is served during the wait may raise and end it early.
    const auto outcome = std::make_shared<glo::Optional_t<Outcome_t>>();
    reference_->Post(
        [reference = reference_, signature, operation = std::move(operation), reply = Reply_t{outcome}]() mutable {
            try {
                if (reference->Dispatch(signature, operation))
                    reply.Send({Done});
            } catch (...) {
                // The waiting caller learns of any failure, which then goes on to this thread's loop.
                reply.Send({Failed, GetCurrentExceptionMessage()});
                throw;
            }
        });

    while (!outcome->IsPresent())
        WaitForMessage();
    if ((*outcome)->kind == ObjectGone)
        throw AbortThread_t{};
    if ((*outcome)->kind == Failed)
        throw Exception_t{(*outcome)->message};
}

} // namespace thr
