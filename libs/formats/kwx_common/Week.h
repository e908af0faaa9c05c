#pragma once

#include "xml/Element.h"

namespace kwx::common {

/// The notes of one calendar week of a history folder.
struct Week_t {
    glo::Optional_t<std::wstring> notes;
    glo::Date_t startDay;

    void Members(auto& bind)
    {
        bind.Child("Notes", notes);
        bind.Attribute("StartDay", startDay);
    }
};

} // namespace kwx::common
