#pragma once

#include "mpl/Criteria.h"

#include <vector>

// The fixed selections of feature types that the map module shares: the area classes of the nearest search and
// the zoom tables, the chart frames, contours, roads, service and depth points, and the feature sets of the map
// window's queries. Each is built on the first call of its accessor and kept to the end of the process; the tile
// workers build them all at their start under the global lock (`BuildStaticCriteria`), after which any thread may
// read them. Callers copy one before they merge anything into it.
namespace map {

const mpl::TypeFilter_t& Type29FilterA();
const mpl::TypeFilter_t& Type29FilterB();

const mpl::Criteria_t& AreaClass131Criteria();
const mpl::Criteria_t& AreaClass129Criteria();
const mpl::Criteria_t& AreaClass147Criteria();
const mpl::Criteria_t& AreaClass137Criteria();
const mpl::Criteria_t& AreaClass134Criteria();
const mpl::Criteria_t& ChartFrameCriteria();
const mpl::Criteria_t& AreaClass20Criteria();
const mpl::Criteria_t& AreaClass142Criteria();
const mpl::Criteria_t& AreaClass40Criteria();
const mpl::Criteria_t& AreaClass80Criteria();
const mpl::Criteria_t& AreaClass1Criteria();
const mpl::Criteria_t& MinorContourCriteria();
const mpl::Criteria_t& IntermediateContourCriteria();
const mpl::Criteria_t& MajorContourCriteria();
/// The lines that the map window asks about.
const mpl::Criteria_t& WindowQueryCriteria();
/// Roads: the lines of the intersection search.
const mpl::Criteria_t& RoadCriteria();
const mpl::Criteria_t& WindowExclusionCriteria();
/// Exclude mode: fuel, food, lodging and the like.
const mpl::Criteria_t& ServicePointCriteria();
const mpl::Criteria_t& WideExclusionCriteria();
const mpl::Criteria_t& Types9To13ExclusionCriteria();
/// Exclude mode: soundings and depth points.
const mpl::Criteria_t& DepthPointCriteria();
const mpl::Criteria_t& Type29ExclusionCriteria();
const mpl::Criteria_t& Type29ACriteria();
const mpl::Criteria_t& Type29BCriteria();
const mpl::Criteria_t& FullLayerCriteria();
const mpl::Criteria_t& ReducedLayerCriteria();
/// Exclude mode: every type from 0 to 315, so that only extended types pass.
const mpl::Criteria_t& ExtendedTypesOnlyCriteria();
const mpl::Criteria_t& Type315ExclusionCriteria();
const mpl::Criteria_t& Type315Criteria();

/// The 15 area classes of products whose layering kind is neither 0 nor 1, in drawing order.
const std::vector<mpl::Criteria_t>& ChartAreaClasses();

/// Builds every constant above; a repeated call builds nothing new.
void BuildStaticCriteria();

} // namespace map
