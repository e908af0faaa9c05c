/*
 * Holds the shared selections of map feature types, each built once and handed out by reference.
 * An accessor keeps its selection in a function-local static, made on the first call, so
 * selections may use one another whatever their order here. Most are put together by Make from
 * whole types and from filters that name subtypes of one type. BuildStaticCriteria calls the
 * accessors in advance, so that later calls find finished objects.
 */
#include "map/StaticCriteria.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace map {

namespace {

using mpl::Criteria_t;
using mpl::TypeFilter_t;

constexpr std::uint32_t Include = Criteria_t::Include;
constexpr std::uint32_t Exclude = Criteria_t::Exclude;

/// The subtypes from `first` to `last` of a type.
TypeFilter_t Range(std::uint32_t type, std::uint8_t first, std::uint8_t last)
{
    // Starts with no subtypes and sets one bit for each: 7 to 10 sets bits 7, 8, 9 and 10, which
    // is 0x780.
    TypeFilter_t filter{type, 0};
    // The counter is wider than the 8-bit bounds, so a last subtype of 255 would still end the
    // loop. The mask by 31 keeps the shift within the 32-bit word; the ranges used here stop at 24
    // or below, so no two subtypes share a bit.
    for (unsigned subtype = first; subtype <= last; ++subtype)
        filter.subtypes |= std::uint32_t{1} << (subtype & 31);
    return filter;
}

TypeFilter_t Some(std::uint32_t type, std::initializer_list<std::uint8_t> subtypes)
{
    return TypeFilter_t::OfSubtypes(type, {subtypes.begin(), subtypes.size()});
}

/// Whole types and type ranges: pairs of first and last.
struct Types_t {
    // Both ends are included, so a single type is written twice, as in {19, 19}.
    std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> ranges;
};

// Adds the whole types one by one, then the filters. Empty ranges are allowed, for selections made
// of subtypes alone. The mode goes to the criteria unchanged, and the same lists serve both
// Include and Exclude.
Criteria_t Make(std::uint32_t mode, Types_t types, std::initializer_list<TypeFilter_t> filters = {})
{
    Criteria_t criteria{mode};
    for (const auto& [first, last] : types.ranges)
        for (auto type = first; type <= last; ++type)
            criteria.AddType(type);
    for (const auto& filter : filters)
        criteria.AddFilter(filter);
    return criteria;
}

} // namespace

const TypeFilter_t& Type29FilterA()
{
    // C++ initialises a local static once even when several threads arrive together, and the
    // reference stays good until the program shuts down.
    static const TypeFilter_t filter = Some(29, {0, 1, 2, 3, 6});
    return filter;
}

const TypeFilter_t& Type29FilterB()
{
    // Shares no subtype with Type29FilterA; between them they name 0 to 8, so moving a subtype
    // means editing both lists.
    static const TypeFilter_t filter = Some(29, {4, 5, 7, 8});
    return filter;
}

const Criteria_t& AreaClass131Criteria()
{
    static const Criteria_t criteria = Make(Include, {}, {Range(131, 0, 7)});
    return criteria;
}

const Criteria_t& AreaClass129Criteria()
{
    static const Criteria_t criteria = Make(Include, {}, {Range(129, 0, 3)});
    return criteria;
}

const Criteria_t& AreaClass147Criteria()
{
    // The same type and subtypes that SelectedFeatureLayer_t tests for picked areas, where 147 is
    // written 0x93. The numbers are separate constants, so a change here does not reach that
    // layer.
    static const Criteria_t criteria = Make(Include, {}, {Range(147, 7, 10)});
    return criteria;
}

const Criteria_t& AreaClass137Criteria()
{
    // Type 137 is divided by subtype: 0 to 10 here, 11 in AreaClass142Criteria, 12 to 14 in
    // AreaClass20Criteria and 15 in an entry of its own in ChartAreaClasses. A subtype moved
    // between them must leave its old list, or two classes will name it.
    static const Criteria_t criteria = Make(Include, {{{4, 13}, {19, 19}}}, {Range(137, 0, 10)});
    return criteria;
}

const Criteria_t& AreaClass134Criteria()
{
    static const Criteria_t criteria = Make(Include, {}, {Some(134, {1, 10, 18})});
    return criteria;
}

const Criteria_t& ChartFrameCriteria()
{
    // Names other subtypes of type 134 than AreaClass134Criteria does, and is not among the
    // ChartAreaClasses.
    static const Criteria_t criteria = Make(Include, {}, {Some(134, {19, 21})});
    return criteria;
}

const Criteria_t& AreaClass20Criteria()
{
    static const Criteria_t criteria = Make(Include, {{{20, 26}, {30, 32}, {138, 138}}}, {Range(137, 12, 14)});
    return criteria;
}

const Criteria_t& AreaClass142Criteria()
{
    // Subtypes 8 and 17 of type 142 are absent because each has its own entry in ChartAreaClasses.
    static const Criteria_t criteria =
        Make(Include, {{{14, 14}}},
             {TypeFilter_t::OfSubtype(137, 11), Some(142, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16})});
    return criteria;
}

const Criteria_t& AreaClass40Criteria()
{
    static const Criteria_t criteria = Make(Include, {{{40, 40}, {50, 50}, {60, 68}, {70, 73}, {76, 76}, {139, 139}}});
    return criteria;
}

const Criteria_t& AreaClass80Criteria()
{
    // Only subtype 3 of type 140 belongs here; 0, 1, 2, 4, 5 and 6 are in an unnamed entry of
    // ChartAreaClasses.
    static const Criteria_t criteria = Make(Include, {{{80, 80}}}, {TypeFilter_t::OfSubtype(140, 3)});
    return criteria;
}

const Criteria_t& AreaClass1Criteria()
{
    static const Criteria_t criteria = Make(Include, {{{1, 3}, {136, 136}}});
    return criteria;
}

const Criteria_t& MinorContourCriteria()
{
    // The three contour selections follow one pattern: whole types 32, 33 and 34 go with subtypes
    // 0, 1 and 2 of type 73, so none overlaps another.
    static const Criteria_t criteria = Make(Include, {{{32, 32}}}, {TypeFilter_t::OfSubtype(73, 0)});
    return criteria;
}

const Criteria_t& IntermediateContourCriteria()
{
    static const Criteria_t criteria = Make(Include, {{{33, 33}}}, {TypeFilter_t::OfSubtype(73, 1)});
    return criteria;
}

const Criteria_t& MajorContourCriteria()
{
    static const Criteria_t criteria = Make(Include, {{{34, 34}}}, {TypeFilter_t::OfSubtype(73, 2)});
    return criteria;
}

const Criteria_t& WindowQueryCriteria()
{
    // The ranges step over 65 and 71 because those types are taken by subtype; adding either as a
    // whole type would undo that choice.
    static const Criteria_t criteria = Make(Include, {{{0, 43}, {64, 64}, {67, 70}, {72, 109}}},
                                            {Some(65, {0, 2, 3, 4, 5, 6, 7, 8, 9}), Some(71, {1, 2, 6, 7})});
    return criteria;
}

const Criteria_t& RoadCriteria()
{
    static const Criteria_t criteria = Make(Include, {{{1, 19}}}, {Range(72, 0, 11)});
    return criteria;
}

const Criteria_t& WindowExclusionCriteria()
{
    static const Criteria_t criteria = Make(Exclude, {{{20, 21}, {30, 31}, {261, 262}}},
                                            {TypeFilter_t::OfSubtype(259, 2), TypeFilter_t::OfSubtype(264, 1)});
    return criteria;
}

const Criteria_t& ServicePointCriteria()
{
    static const Criteria_t criteria = [] {
        // Clearing bit 4 of a full mask gives 0xFFFFFFEF, that is each of the 32 subtype bits
        // except the one for subtype 4.
        constexpr std::uint32_t AllButFour = ~(std::uint32_t{1} << 4);
        // Types 47 and 272 are the gaps between 46 and 48 and between 271 and 273: they are left
        // out of the ranges because the filters name them without subtype 4.
        return Make(Exclude, {{{41, 46}, {48, 49}, {64, 64}, {69, 70}, {77, 77}, {267, 271}, {273, 273}, {309, 311}}},
                    {TypeFilter_t{47, AllButFour}, TypeFilter_t{272, AllButFour}});
    }();
    return criteria;
}

const Criteria_t& WideExclusionCriteria()
{
    static const Criteria_t criteria = Make(Exclude, {{{100, 101}}}, {Range(102, 0, 24)});
    return criteria;
}

const Criteria_t& Types9To13ExclusionCriteria()
{
    static const Criteria_t criteria = Make(Exclude, {{{9, 13}}}, {Some(276, {0, 10, 11, 12})});
    return criteria;
}

const Criteria_t& DepthPointCriteria()
{
    static const Criteria_t criteria = Make(Exclude, {{{98, 98}}}, {Some(259, {1, 2})});
    return criteria;
}

const Criteria_t& Type29ExclusionCriteria()
{
    // Calling the accessor here builds the filter first if nothing has used it yet.
    // Type29ACriteria uses the same filter in the opposite mode, so the two change together.
    static const Criteria_t criteria{Type29FilterA(), Exclude};
    return criteria;
}

const Criteria_t& Type29ACriteria()
{
    static const Criteria_t criteria{Type29FilterA(), Include};
    return criteria;
}

const Criteria_t& Type29BCriteria()
{
    static const Criteria_t criteria{Type29FilterB(), Include};
    return criteria;
}

const Criteria_t& FullLayerCriteria()
{
    static const Criteria_t criteria =
        Make(Include, {{{0, 40}, {42, 43}, {64, 64}, {77, 79}}},
             {Range(65, 0, 10), Range(67, 0, 7), Range(68, 0, 12), Range(69, 0, 8), Range(70, 0, 18), Range(71, 0, 7),
              Range(72, 0, 13), Range(73, 0, 5), Range(74, 0, 5), Some(76, {0, 1, 2, 3, 5})});
    return criteria;
}

const Criteria_t& ReducedLayerCriteria()
{
    // Not simply a part of FullLayerCriteria: it names subtype 8 of type 67, where that selection
    // names 0 to 7. The other entries stay within it.
    static const Criteria_t criteria =
        Make(Include, {{{13, 19}, {21, 21}, {23, 25}, {28, 28}, {30, 31}, {38, 40}, {42, 43}, {77, 79}}},
             {TypeFilter_t::OfSubtype(65, 1), TypeFilter_t::OfSubtype(67, 8), Some(68, {4, 9}), Range(69, 1, 8),
              Some(70, {4, 7, 8, 10}), Range(71, 0, 7), Range(74, 0, 3)});
    return criteria;
}

const Criteria_t& ExtendedTypesOnlyCriteria()
{
    static const Criteria_t criteria{0, 315, Exclude};
    return criteria;
}

const Criteria_t& Type315ExclusionCriteria()
{
    static const Criteria_t criteria = Make(Exclude, {}, {Some(315, {0, 1})});
    return criteria;
}

const Criteria_t& Type315Criteria()
{
    // Repeats the list of Type315ExclusionCriteria with the opposite mode; a change of subtypes
    // has to be made in both to keep them complementary.
    static const Criteria_t criteria = Make(Include, {}, {Some(315, {0, 1})});
    return criteria;
}

const std::vector<Criteria_t>& ChartAreaClasses()
{
    // The vector holds copies of the named selections, not references to them. Type 129 is spread
    // over three entries: subtype 4 comes first, 0 to 3 third and 5 last.
    static const std::vector<Criteria_t> classes = {
        Make(Include, {}, {TypeFilter_t::OfSubtype(129, 4)}),
        AreaClass131Criteria(),
        AreaClass129Criteria(),
        AreaClass1Criteria(),
        AreaClass20Criteria(),
        AreaClass80Criteria(),
        AreaClass137Criteria(),
        AreaClass40Criteria(),
        Make(Include, {}, {TypeFilter_t::OfSubtype(142, 8)}),
        AreaClass142Criteria(),
        Make(Include, {}, {TypeFilter_t::OfSubtype(142, 17)}),
        Make(Include, {}, {TypeFilter_t::OfSubtype(137, 15)}),
        AreaClass134Criteria(),
        Make(Include, {{{77, 79}, {81, 83}}}, {Range(135, 1, 3), Some(140, {0, 1, 2, 4, 5, 6})}),
        Make(Include, {}, {TypeFilter_t::OfSubtype(129, 5)}),
    };
    return classes;
}

void BuildStaticCriteria()
{
    // The results are dropped, since the calls matter only for making the statics; running this
    // again builds nothing new. A new criteria accessor needs adding to the list, otherwise it is
    // built at its first use.
    for (const auto accessor : {&AreaClass131Criteria,
                                &AreaClass129Criteria,
                                &AreaClass147Criteria,
                                &AreaClass137Criteria,
                                &AreaClass134Criteria,
                                &ChartFrameCriteria,
                                &AreaClass20Criteria,
                                &AreaClass142Criteria,
                                &AreaClass40Criteria,
                                &AreaClass80Criteria,
                                &MinorContourCriteria,
                                &IntermediateContourCriteria,
                                &MajorContourCriteria,
                                &WindowQueryCriteria,
                                &RoadCriteria,
                                &WindowExclusionCriteria,
                                &ServicePointCriteria,
                                &WideExclusionCriteria,
                                &Types9To13ExclusionCriteria,
                                &DepthPointCriteria,
                                &Type29ExclusionCriteria,
                                &Type29ACriteria,
                                &Type29BCriteria,
                                &FullLayerCriteria,
                                &ReducedLayerCriteria,
                                &ExtendedTypesOnlyCriteria,
                                &Type315ExclusionCriteria,
                                &Type315Criteria,
                                &AreaClass1Criteria})
        accessor();
    // The two filter accessors return another type and so cannot stand in the list above.
    Type29FilterA();
    Type29FilterB();
    // The chart area classes are not one of the constants above, but the tile workers need them made under the same
    // lock at their start: building them here lets that start make one call for all the shared selections.
    ChartAreaClasses();
}

} // namespace map
