#pragma once

#include "glo/Exception.h"

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

// The store's failures. Each carries the place of the throw and an empty SubId.
namespace zgb {

class Key_t;

/// "Route: Trip does not exist."
class KeyNotFound_t : public glo::Exception_t {
public:
    explicit KeyNotFound_t(std::wstring_view description, std::source_location where = std::source_location::current());
};

/// "Waypoint: Home already exists."
class KeyExists_t : public glo::Exception_t {
public:
    explicit KeyExists_t(const Key_t& key, std::source_location where = std::source_location::current());
};

/// "Route: Trip is invalid": a route that names no waypoint.
class InvalidRoute_t : public glo::Exception_t {
public:
    explicit InvalidRoute_t(const Key_t& key, std::source_location where = std::source_location::current());
};

/// A store file, or a record in one, that cannot be read. One made without a message has none; the store's readers
/// give theirs one that says what was wrong and in which record, so that wherever the failure is shown or logged it
/// names the damaged record, which an empty text would not. Callers catch the class and never compare the text.
class BadStream_t : public glo::Exception_t {
public:
    explicit BadStream_t(std::source_location where = std::source_location::current()) : glo::Exception_t(where) {}
    explicit BadStream_t(std::wstring_view message, std::source_location where = std::source_location::current())
        : glo::Exception_t(message, where)
    {
    }

    /// "The record of type 'W' at offset 40 " and what was wrong with it.
    static BadStream_t InRecord(char type, std::int64_t offset, std::wstring_view what,
                                std::source_location where = std::source_location::current());
};

/// A ground overlay whose image cannot be found.
class InvalidOverlay_t : public glo::Exception_t {
public:
    explicit InvalidOverlay_t(std::wstring_view message, std::source_location where = std::source_location::current())
        : glo::Exception_t(message, where)
    {
    }
};

} // namespace zgb
