#pragma once

#include "glo/Exception.h"

#include <set>
#include <string>

namespace fdx {

/// A send of workouts that left some out: the others went to the unit.
class UnsupportedWorkouts_t : public glo::Exception_t {
public:
    explicit UnsupportedWorkouts_t(std::set<std::wstring> names,
                                   std::source_location where = std::source_location::current())
        : glo::Exception_t(where), names_(std::move(names))
    {
    }

    const std::set<std::wstring>& GetNames() const { return names_; }

private:
    std::set<std::wstring> names_;
};

/// A send of courses that left some out because each one's file would have replaced that of a course sent before
/// it: the others went to the unit.
class UnsentCourses_t : public glo::Exception_t {
public:
    explicit UnsentCourses_t(std::set<std::wstring> names, std::source_location where = std::source_location::current())
        : glo::Exception_t(where), names_(std::move(names))
    {
    }

    const std::set<std::wstring>& GetNames() const { return names_; }

private:
    std::set<std::wstring> names_;
};

} // namespace fdx
