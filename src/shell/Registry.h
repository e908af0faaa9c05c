#pragma once

#include "glo/Bytes.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ko {

/// The program's settings, each a value of the key "Settings", read when the object is made and written at once
/// when it is set. User-interface thread only.
class Registry_t {
    // First, as the values below are bound to it.
    win::RegKey_t key_ = win::ApplicationSettingsKey();

public:
    /// The three layouts of the main window, and the trees that they show. Stored in "View".
    enum class ViewType_t : std::int32_t { History = 0, Workouts = 1, Courses = 2 };

    static Registry_t& Instance();

    ViewType_t GetView() const;
    void SetView(ViewType_t view);

    win::RegValue_t<std::wstring> lastUserAccount{key_, L"Last User Account"};
    win::RegValue_t<bool> selectMostRecentActivityInitially{key_, L"SelectMostRecentActivityInitially", true};
    win::RegValue_t<std::wstring> backupFilePath{key_, L"BackupFilePath"};
    win::RegValue_t<bool> prependDateToBackupFileName{key_, L"PrependDateToBackupFileName", true};

    // The graph pane.
    win::RegValue_t<std::wstring> leftScale;
    win::RegValue_t<std::wstring> rightScale;
    win::RegValue_t<std::wstring> rideRightScale; ///< That of rides, which tell their speed rather than their pace.
    win::RegValue_t<std::wstring> insideScale;
    win::RegValue_t<std::wstring> insideRightScale;
    win::RegValue_t<std::wstring> bottomScale;
    win::RegValue_t<bool> smoothData{key_, L"SmoothData", true};
    win::RegValue_t<bool> showZones{key_, L"ShowZones", true};
    win::RegValue_t<bool> showSelector{key_, L"ShowSelector", true};

    // The comparison of two activities.
    win::RegValue_t<std::wstring> compareLeftScale;
    win::RegValue_t<std::wstring> compareBottomScale;
    win::RegValue_t<bool> compareSmoothData{key_, L"CompareSmoothData", true};
    win::RegValue_t<bool> compareShowZones{key_, L"CompareShowZones", true};
    win::RegValue_t<bool> compareShowSelector{key_, L"CompareShowSelector", true};

    // The file type last chosen when saving each kind of export, counted from 1.
    win::RegValue_t<std::int16_t> historyExportFilter{key_, L"HistoryExportFilter", std::int16_t{1}};
    win::RegValue_t<std::int16_t> workoutExportFilter{key_, L"WorkoutExportFilter", std::int16_t{1}};
    win::RegValue_t<std::int16_t> courseExportFilter{key_, L"CourseExportFilter", std::int16_t{1}};

    /// The program that shows a KML file, given the file's path as its one argument.
    win::RegValue_t<std::wstring> earthViewer{key_, L"EarthViewer", std::wstring{L"xdg-open"}};
    /// Where to get one, offered when it is missing.
    win::RegValue_t<std::wstring> earthViewerSite{key_, L"EarthViewerSite", std::wstring{L"https://earth.google.com/"}};
    /// The hosts of the icons that a KML file refers to.
    win::RegValue_t<std::wstring> kmlIconHost{key_, L"KmlIconHost", std::wstring{L"http://maps.google.com"}};
    win::RegValue_t<std::wstring> kmlStartIconHost{key_, L"KmlStartIconHost", std::wstring{L"http://velmor.example"}};

    /// The placement of the main window and of its panes: opaque bytes, empty when none is stored.
    glo::Bytes_t GetWindowState(std::wstring_view name) const;
    void SetWindowState(std::wstring_view name, glo::ByteView_t state) const;

private:
    Registry_t();

    win::RegKey_t windowKey_;
    win::RegValue_t<win::Dword_t> view_{key_, L"View", win::Dword_t{0}};
};

} // namespace ko
