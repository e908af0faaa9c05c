#pragma once

#include "afx/dialog/PropertySheet.h"
#include "afx/list/Header.h"
#include "afx/list/ListCtrlBase.h"
#include "fds/views/TotalsInfo.h"
#include "ftx/Sport.h"
#include "glo/Optional.h"
#include "glo/win/RegKey.h"

#include <QLabel>
#include <QStackedWidget>

#include <memory>
#include <string>
#include <vector>

namespace ko {

/// The list page: the totals of the selected item and of its parts, one row each, in the user's units; below them,
/// when the graph pane supplies them, the time and distance spent in each zone.
class ListDialog_t : public afx::PropertyPage_t {
public:
    /// One table of zone statistics: a row of texts for each zone.
    using ZoneTable_t = std::vector<std::wstring>;

    /// `settingsName` keeps the columns of this list apart from those of the other layout's.
    explicit ListDialog_t(const std::wstring& settingsName);
    ~ListDialog_t() override;

    /// Shows these rows, the first being the selected item's own. `emptyText` is shown in place of an empty list.
    /// Where the columns do not all fit, a run keeps its pace before its speed, and any other sport its speed.
    void SetRows(const std::vector<fds::TotalsInfo_t>& rows, const std::wstring& emptyText = {},
                 glo::Optional_t<ftx::Sport_t> sport = {});
    /// Shows the rows again, as after a change of units.
    void Reformat();

    /// Fills the zone rows from the tables that are not empty, one column per zone, whose tool tip is its text of
    /// `ranges`.
    void SetZoneStatistics(const ZoneTable_t& heartRateByTime, const ZoneTable_t& heartRateByDistance,
                           const ZoneTable_t& speedByTime, const ZoneTable_t& speedByDistance,
                           const ZoneTable_t& ranges = {});

    /// Keeps the columns' order and widths in the settings.
    void StoreColumns();

    const QTreeWidget& GetList() const { return list_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The hint of an empty list: dimmer than text, and as easily read in a dark scheme as in a light one.
    void ColourHint();
    void SetColumnTitles();
    /// Until the user sizes a column, the columns share the width of the list, and those that matter least give way
    /// where it is too narrow for all of them.
    void FitColumns();

    std::unique_ptr<afx::Header_t> header_;
    win::RegKey_t settingsKey_;
    QStackedWidget stack_; ///< Before the pages that it holds, so that it goes after them.
    afx::ListCtrlBase_t list_{"totalsList"};
    afx::ListCtrlBase_t zones_{"zoneList"};
    QLabel empty_;
    std::vector<fds::TotalsInfo_t> rows_;
    glo::Optional_t<ftx::Sport_t> sport_;
    bool fitColumns_ = false;
    bool fitting_ = false;
};

} // namespace ko
