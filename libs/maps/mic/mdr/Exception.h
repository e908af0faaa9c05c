#pragma once

#include <exception>
#include <source_location>
#include <string>

namespace mdr {

/// A failure of the search-index code: bad input, or a read or write that failed. It carries the source file and
/// line where it was raised and a message, which may be empty. Unlike the program's other exceptions it is a
/// standard exception only; the callers in map image creation turn it into one of theirs with the same text.
class Exception_t : public std::exception {
public:
    explicit Exception_t(std::string message = {}, std::source_location where = std::source_location::current())
        : message_(std::move(message)), where_(where)
    {
    }

    const char* what() const noexcept override { return message_.c_str(); }
    std::source_location GetLocation() const { return where_; }

private:
    std::string message_;
    std::source_location where_;
};

/// An input that breaks what the index promises (a map it does not hold, a width above 4 bytes, sizes that do not
/// add up). A check that knows what it found says so in the message; the others leave it empty.
class Assert_t : public Exception_t {
public:
    explicit Assert_t(std::source_location where = std::source_location::current()) : Exception_t({}, where) {}
    explicit Assert_t(std::string message, std::source_location where = std::source_location::current())
        : Exception_t(std::move(message), where)
    {
    }
};

/// Raises `Assert_t` at the caller's place when the condition is false.
inline void Assert(bool condition, std::source_location where = std::source_location::current())
{
    if (!condition)
        throw Assert_t{where};
}

/// A pass stopped because its progress callback asked it to. Not an `Exception_t`: a caller that turns index
/// failures into messages lets it pass.
struct Abort_t : std::exception {
    const char* what() const noexcept override { return "Search index pass stopped"; }
};

} // namespace mdr
