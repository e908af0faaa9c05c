/*
 * Supplies the tool bar commands, message look and combo selection that a graph view needs,
 * without knowing the view itself. The commands reach their owner through three callbacks and ask
 * for the plot window on each use, since a rebuild replaces it. A switch stores its setting and
 * has the graph rebuilt, while a zoom acts on the existing window. AddGraphCommands has to run
 * before FillGraphToolBar, which fetches the commands by their ids.
 */
#include "graphs/GraphCommands.h"

#include "afx/drawing/Icon.h"
#include "glo/Assert.h"
#include "graphs/Strings.h"
#include "plt/window/Window.h"

#include <algorithm>
#include <memory>

namespace ko {
namespace {

/// The message's text height in pixels.
constexpr int MessagePixels = 20;

// The name is a file in the Qt resources: "ZoomIn" gives ":/graphs/ZoomIn.svg".
QIcon Icon(const char* name)
{
    return afx::LoadIcon(QString{":/graphs/%1.svg"}.arg(name));
}

} // namespace

void AddGraphCommands(afx::CommandSet_t& commands, const GraphSwitches_t& switches, GraphCommandOwner_t owner)
{
    // The callbacks are moved into one shared object that each lambda below co-owns, so they live
    // as long as the last command that uses them.
    const auto shared = std::make_shared<GraphCommandOwner_t>(std::move(owner));
    const auto window = [shared] { return shared->plotWindow(); };
    const auto hasGraph = [shared] { return shared->plotWindow() != nullptr; };
    const auto zoom = [&commands, shared](void (plt::Window_t::*operation)()) {
        return [&commands, shared, operation] {
            plt::Window_t* plot = shared->plotWindow();
            glo::Assert(plot != nullptr);
            (plot->*operation)();
            commands.Update();
        };
    };
    // The new value is stored before the rebuild, because the owner reads the setting while it
    // builds. The setting is captured by reference and must outlive the commands.
    const auto flip = [shared](win::RegValue_t<bool>& setting) {
        return [shared, &setting] {
            glo::Assert(shared->plotWindow() != nullptr);
            setting.Set(!setting.Get());
            shared->rebuild();
        };
    };

    using namespace commands::graph;
    // The switches report checked only while there is a graph: with ShowZones stored as true and
    // no plot window, the button is both disabled and unchecked. The struct of references may be a
    // temporary, as the lambdas bind to the settings themselves.
    const afx::CommandDeclaration_t table[]{
        {.id = ShowSelector,
         .text = strings::ShowSelector,
         .run = flip(switches.showSelector),
         .enabled = hasGraph,
         .checked = [hasGraph, &setting = switches.showSelector] { return hasGraph() && setting.Get(); },
         .icon = Icon("ShowSelector"),
         .prompt = strings::ShowSelector},
        {.id = ShowZones,
         .text = strings::ShowZones,
         .run = flip(switches.showZones),
         .enabled = [hasGraph, shared] { return hasGraph() && shared->canShowZones(); },
         .checked = [hasGraph, shared,
                     &setting = switches.showZones] { return hasGraph() && shared->canShowZones() && setting.Get(); },
         .icon = Icon("ShowZones"),
         .prompt = strings::ShowZones},
        {.id = SmoothData,
         .text = strings::SmoothData,
         .run = flip(switches.smoothData),
         .enabled = hasGraph,
         .checked = [hasGraph, &setting = switches.smoothData] { return hasGraph() && setting.Get(); },
         .icon = Icon("SmoothData"),
         .prompt = strings::SmoothData},
        {.id = ZoomIn,
         .text = strings::ZoomIn,
         .run = zoom(&plt::Window_t::ZoomIn),
         .enabled = [window] { return window() && window()->CanZoomIn(); },
         .icon = Icon("ZoomIn"),
         .prompt = strings::ZoomIn},
        {.id = ZoomOut,
         .text = strings::ZoomOut,
         .run = zoom(&plt::Window_t::ZoomOut),
         .enabled = [window] { return window() && window()->CanZoomOut(); },
         .icon = Icon("ZoomOut"),
         .prompt = strings::ZoomOut},
        {.id = ZoomToFit,
         .text = strings::ZoomToFit,
         .run = zoom(&plt::Window_t::ZoomToFit),
         .enabled = hasGraph,
         .icon = Icon("ZoomToFit"),
         .prompt = strings::ZoomToFit},
    };
    commands.AddAll(table);
}

void FillGraphToolBar(afx::DialogToolBar_t& toolBar, afx::CommandSet_t& commands, QWidget* middle)
{
    using namespace commands::graph;
    toolBar.Add({&commands.Get(ShowSelector), &commands.Get(ShowZones), &commands.Get(SmoothData)});
    toolBar.addSeparator();
    // Without a middle widget a single separator stands between switches and zooms; with one there
    // are two.
    if (middle) {
        toolBar.addWidget(middle);
        toolBar.addSeparator();
    }
    toolBar.Add({&commands.Get(ZoomIn), &commands.Get(ZoomOut), &commands.Get(ZoomToFit)});
}

void SetUpGraphMessage(afx::Static_t& message)
{
    QFont big = message.font();
    big.setPixelSize(MessagePixels);
    message.setFont(big);
    message.setAlignment(Qt::AlignCenter);
    message.setWordWrap(true);
    // The colours of a list or a text field, which are white and black unless the desktop's scheme says otherwise.
    message.setAutoFillBackground(true);
    // Roles rather than fixed colours, so the message follows a change of palette.
    message.setBackgroundRole(QPalette::Base);
    message.setForegroundRole(QPalette::Text);
}

void SelectText(QComboBox& combo, const std::wstring& text)
{
    // findText gives -1 for a missing text, which max turns into 0; a text found at 3 stays 3. An
    // empty combo remains without a current entry.
    combo.setCurrentIndex(std::max(0, combo.findText(afx::Text_t{text}, Qt::MatchExactly | Qt::MatchCaseSensitive)));
}

} // namespace ko
