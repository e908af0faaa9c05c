#pragma once

#include "glo/Optional.h"
#include "glo/win/RegKey.h"

#include <cstdint>
#include <string>
#include <vector>

class QTreeWidget;

namespace afx {

/// The order, widths and alignment of a list's columns, kept in the settings from one run to the next.
///
/// The owner adds the columns, gives the header to the list (ListCtrlBase_t::SetHeader, or Apply), and calls Store
/// before the list goes away. The settings are written when the header is destroyed.
class Header_t {
public:
    enum class Format_t : std::int32_t { Left = 0, Right = 1, Center = 2 };

    struct Column_t {
        std::wstring title;
        std::int32_t position = 0; ///< 0 is leftmost.
        Format_t format = Format_t::Left;
        std::int32_t width = 0; ///< In pixels; 0 hides the column.
        int minimumWidth = 0;   ///< A column that has one cannot be hidden.
        bool autosize = false;  ///< Asks to be sized to its contents, once.
    };

    /// Settings that were stored for another number of columns are dropped.
    Header_t(const win::RegKey_t& parentKey, const std::wstring& name, int columnCount);
    virtual ~Header_t();
    Header_t(const Header_t&) = delete;
    Header_t& operator=(const Header_t&) = delete;

    /// Columns are added in the order of their index. The optional values are defaults for what is not stored;
    /// without them a column stands at its index, is left-aligned and has a standard width.
    void AddColumn(int index, glo::Optional_t<std::int32_t> position, std::wstring title,
                   glo::Optional_t<Format_t> format, glo::Optional_t<std::int32_t> width, int minimumWidth = 0);

    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    /// Whether the settings held these columns when it was made, as they do once the program has ended once.
    bool HasStoredColumns() const { return hasStoredColumns_; }
    Column_t& GetColumn(int index);

    /// Gives the list these columns. Stored positions that are no order of the columns give way to the defaults.
    void Apply(QTreeWidget& list);

    /// Takes over the order and widths that the list has now.
    void Store(const QTreeWidget& list);

private:
    win::RegKey_t GetColumnKey(int index) const;
    void RepairPositions();
    void Write() const;

    win::RegKey_t key_;
    std::vector<Column_t> columns_;
    std::vector<std::int32_t> defaultPositions_;
    bool hasStoredColumns_ = false;
};

} // namespace afx
