#pragma once

#include "afx/commands/Command.h"
#include "afx/commands/ToolBar.h"
#include "afx/controls/Static.h"
#include "glo/win/RegValue.h"

#include <QComboBox>

#include <functional>
#include <string>

namespace plt {
class Window_t;
}

namespace ko::commands::graph {

// The commands of the graph pane and of the comparison, on their tool bars.
inline constexpr afx::CommandId_t ShowSelector{"showSelector"};
inline constexpr afx::CommandId_t ShowZones{"showZones"};
inline constexpr afx::CommandId_t SmoothData{"smoothData"};
inline constexpr afx::CommandId_t ZoomIn{"zoomIn"};
inline constexpr afx::CommandId_t ZoomOut{"zoomOut"};
inline constexpr afx::CommandId_t ZoomToFit{"zoomToFit"};

} // namespace ko::commands::graph

// What the graph pane and the comparison share: the six commands of their tool bars and the look of their message.
namespace ko {

/// The three settings that the switches of a tool bar flip.
struct GraphSwitches_t {
    win::RegValue_t<bool>& smoothData;
    win::RegValue_t<bool>& showZones;
    win::RegValue_t<bool>& showSelector;
};

/// What the commands ask of their owner.
struct GraphCommandOwner_t {
    /// The plot window, or null while there is no graph; all six are disabled then.
    std::function<plt::Window_t*()> plotWindow;
    /// Whether the graph could show zones at all.
    std::function<bool()> canShowZones;
    /// Builds the graph anew after a switch has been flipped and stored.
    std::function<void()> rebuild;
};

/// Adds the six commands of `commands::graph`. Each zoom brings the set up to date at once, as what can be zoomed
/// changes with it.
void AddGraphCommands(afx::CommandSet_t& commands, const GraphSwitches_t& switches, GraphCommandOwner_t owner);

/// The switches, then `middle` when there is one, then the zoom commands, with separators between.
void FillGraphToolBar(afx::DialogToolBar_t& toolBar, afx::CommandSet_t& commands, QWidget* middle = nullptr);

/// Large black text, centred on white, where the graph would be.
void SetUpGraphMessage(afx::Static_t& message);

/// Selects the entry whose text is exactly `text`, or else the first.
void SelectText(QComboBox& combo, const std::wstring& text);

} // namespace ko
