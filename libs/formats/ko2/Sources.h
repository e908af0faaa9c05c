/*
 * Describes what produced a record: either a device with its unit and product numbers, or a
 * program with its build, language and part number. AbstractSourcePtr_t holds one of the two, and
 * the activities, workouts, courses and root of v2 use it. Text fields with a fixed form take it
 * from the xml text types.
 */
#pragma once

#include "ko2/Values.h"
#include "kwx_common/Version.h"
#include "xml/Element.h"
#include "xml/Holder.h"

namespace ko2 {

using kwx::common::Version_t;

using BuildType_t = xml::TokenOf_t<L"Internal", L"Alpha", L"Beta", L"Release">;
using LangID_t = xml::Text_t<xml::Length_t<2, 2>>;
using PartNumber_t = xml::Text_t<xml::Pattern_t<LR"([\p{Lu}\d]{3}-[\p{Lu}\d]{5}-[\p{Lu}\d]{2})">>;

struct Build_t {
    Version_t version;
    // One of Internal, Alpha, Beta and Release, or empty when the build does not say.
    glo::Optional_t<BuildType_t> type;
    glo::Optional_t<Token_t> time; ///< As the compiler words it.
    glo::Optional_t<Token_t> builder;

    void Members(auto& bind)
    {
        bind.Child("Version", version);
        bind.Child("Type", type);
        bind.Child("Time", time);
        bind.Child("Builder", builder);
    }
};

struct Device_t {
    // Has to stay different from the name in Application_t, the other alternative of the holder.
    static constexpr std::wstring_view TypeName = L"Device_t";

    Token_t name;
    // Set to 0 because a plain integer would otherwise start with an indeterminate value.
    std::uint32_t unitId = 0;
    std::uint16_t productId = 0;
    Version_t version;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("UnitId", unitId);
        // Written with "ID" in capitals, unlike UnitId above; both spellings belong to the file
        // format.
        bind.Child("ProductID", productId);
        bind.Child("Version", version);
    }
};

struct Application_t {
    static constexpr std::wstring_view TypeName = L"Application_t";

    Token_t name;
    Build_t build;
    // Exactly two characters, such as "en".
    LangID_t langId;
    // Groups of three, five and two capital letters or digits, as in "ABC-12345-00".
    PartNumber_t partNumber;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Build", build);
        bind.Child("LangID", langId);
        bind.Child("PartNumber", partNumber);
    }
};

/// The device or program that made a record or a file.
using AbstractSourcePtr_t = xml::Holder_t<Device_t, Application_t>;

} // namespace ko2
