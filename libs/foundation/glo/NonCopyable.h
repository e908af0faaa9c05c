#pragma once

namespace glo {

/// Base of classes whose objects have an identity: they can be neither copied nor moved.
class NonCopyable_t {
public:
    NonCopyable_t(const NonCopyable_t&) = delete;
    NonCopyable_t& operator=(const NonCopyable_t&) = delete;

protected:
    NonCopyable_t() = default;
    ~NonCopyable_t() = default;
};

} // namespace glo
