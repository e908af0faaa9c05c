#pragma once

#include "glo/Exception.h"

#include <set>
#include <string>

namespace fdx {

/// A send that left out the items that it names: the others went to the unit. Each kind of item has its own type.
class ItemsLeftOut_t : public glo::Exception_t {
public:
    const std::set<std::wstring>& GetNames() const { return names_; }

protected:
    ItemsLeftOut_t(std::set<std::wstring> names, std::source_location where)
        : glo::Exception_t(where), names_(std::move(names))
    {
    }

private:
    std::set<std::wstring> names_;
};

/// A send of workouts that left some out.
class UnsupportedWorkouts_t final : public ItemsLeftOut_t {
public:
    explicit UnsupportedWorkouts_t(std::set<std::wstring> names,
                                   std::source_location where = std::source_location::current())
        : ItemsLeftOut_t(std::move(names), where)
    {
    }
};

/// A send of courses that left some out because each one's file would have replaced that of a course sent before
/// it.
class UnsentCourses_t final : public ItemsLeftOut_t {
public:
    explicit UnsentCourses_t(std::set<std::wstring> names, std::source_location where = std::source_location::current())
        : ItemsLeftOut_t(std::move(names), where)
    {
    }
};

} // namespace fdx
