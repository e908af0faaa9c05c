#pragma once

#include "fdi/tables/TotalsTable.h"
#include "fdi/track/Track.h"
#include "glo/Time.h"

#include <span>

// Each of these returns totals that are not stored and carry no start or end time. None touches the database.

namespace fdi {

/// The totals of the points from `start` to `end`, both included, leaving out those marked deleted.
///
/// The time is that of the interval; the gaps between its track segments are pauses. Averages are plain means
/// of the samples that are not 0 (but for AveragePowerZeroInc, which counts them), rounded to the nearest whole
/// number.
Totals_t ComputeIntervalTotals(const Track_t& track, glo::Time_t start, glo::Time_t end);

/// The totals of the track between two laps that follow each other within a second or two: those of
/// ComputeIntervalTotals, except that where the points have no recorded distance, as those of a GPX file, the
/// distance is measured along their positions within each track segment.
Totals_t ComputeSeamlessGapTotals(const Track_t& track, glo::Time_t start, glo::Time_t end);

/// The totals of a whole made of `parts`. Each average is weighted by time over the parts that have it, and
/// its fraction is cut.
Totals_t SumTotals(std::span<const Totals_t> parts);

/// What the device reported, completed by what we computed. The two power averages that say how they treat
/// samples of 0 are always ours.
Totals_t MergeTotals(const Totals_t& device, const Totals_t& computed);

} // namespace fdi
