#pragma once

#include "xml/Element.h"

namespace re1 {

/// What the dispatch service answers to a report. A code of 0 means that it took it.
struct ErrorResponseElement : xml::Root_t<ErrorResponseElement, xml::NoNamespace> {
    static constexpr std::wstring_view RootName = L"ErrorResponse";

    std::int32_t responseCode = 0;
    glo::Optional_t<std::wstring> responseMessage;

    void Members(auto& bind)
    {
        bind.Child("ResponseCode", responseCode);
        bind.Child("ResponseMessage", responseMessage);
    }
};

} // namespace re1
