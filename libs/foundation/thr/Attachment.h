#pragma once

#include "thr/Task.h"

#include <memory>

namespace thr {

class Interface_t;
class LocalReference_t;

/// A claim on an object of some thread, which counts among that object's proxies for as long as it exists. It is the
/// untyped core of `ProxyOf_t`.
class Attachment_t {
public:
    using Operation_t = Task_t<Interface_t&>;

    explicit Attachment_t(std::shared_ptr<LocalReference_t> reference);
    Attachment_t(Attachment_t&&) = default;
    ~Attachment_t();

    /// Another claim on the same object.
    Attachment_t Duplicate() const { return Attachment_t{reference_}; }

    void RequestExit() const;
    /// `signature` names the operation in error records, and must be a literal.
    void Post(const char* signature, Operation_t operation) const;
    void Call(const char* signature, Operation_t operation) const;

private:
    std::shared_ptr<LocalReference_t> reference_;
};

} // namespace thr
