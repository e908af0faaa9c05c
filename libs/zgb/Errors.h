#pragma once

#include "glo/Exception.h"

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

/// A store file, or a record in one, that cannot be read. The message is empty.
class BadStream_t : public glo::Exception_t {
public:
    explicit BadStream_t(std::source_location where = std::source_location::current()) : glo::Exception_t(where) {}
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
