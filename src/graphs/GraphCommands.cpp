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

QIcon Icon(const char* name)
{
    return afx::LoadIcon(QString{":/graphs/%1.svg"}.arg(name));
}

} // namespace

void AddGraphCommands(afx::CommandSet_t& commands, const GraphSwitches_t& switches, GraphCommandOwner_t owner)
{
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
    const auto flip = [shared](win::RegValue_t<bool>& setting) {
        return [shared, &setting] {
            glo::Assert(shared->plotWindow() != nullptr);
            setting.Set(!setting.Get());
            shared->rebuild();
        };
    };

    commands.Add("showSelector", strings::ShowSelector, flip(switches.showSelector))
        .EnabledWhen(hasGraph)
        .CheckedWhen([hasGraph, &setting = switches.showSelector] { return hasGraph() && setting.Get(); })
        .WithIcon(Icon("ShowSelector"))
        .WithPrompt(strings::ShowSelector);
    commands.Add("showZones", strings::ShowZones, flip(switches.showZones))
        .EnabledWhen([hasGraph, shared] { return hasGraph() && shared->canShowZones(); })
        .CheckedWhen([hasGraph, shared, &setting = switches.showZones] {
            return hasGraph() && shared->canShowZones() && setting.Get();
        })
        .WithIcon(Icon("ShowZones"))
        .WithPrompt(strings::ShowZones);
    commands.Add("smoothData", strings::SmoothData, flip(switches.smoothData))
        .EnabledWhen(hasGraph)
        .CheckedWhen([hasGraph, &setting = switches.smoothData] { return hasGraph() && setting.Get(); })
        .WithIcon(Icon("SmoothData"))
        .WithPrompt(strings::SmoothData);
    commands.Add("zoomIn", strings::ZoomIn, zoom(&plt::Window_t::ZoomIn))
        .EnabledWhen([window] { return window() && window()->CanZoomIn(); })
        .WithIcon(Icon("ZoomIn"))
        .WithPrompt(strings::ZoomIn);
    commands.Add("zoomOut", strings::ZoomOut, zoom(&plt::Window_t::ZoomOut))
        .EnabledWhen([window] { return window() && window()->CanZoomOut(); })
        .WithIcon(Icon("ZoomOut"))
        .WithPrompt(strings::ZoomOut);
    commands.Add("zoomToFit", strings::ZoomToFit, zoom(&plt::Window_t::ZoomToFit))
        .EnabledWhen(hasGraph)
        .WithIcon(Icon("ZoomToFit"))
        .WithPrompt(strings::ZoomToFit);
}

void FillGraphToolBar(afx::DialogToolBar_t& toolBar, afx::CommandSet_t& commands, QWidget* middle)
{
    toolBar.Add({&commands.Get("showSelector"), &commands.Get("showZones"), &commands.Get("smoothData")});
    toolBar.addSeparator();
    if (middle) {
        toolBar.addWidget(middle);
        toolBar.addSeparator();
    }
    toolBar.Add({&commands.Get("zoomIn"), &commands.Get("zoomOut"), &commands.Get("zoomToFit")});
}

void SetUpGraphMessage(afx::Static_t& message)
{
    QFont big = message.font();
    big.setPixelSize(MessagePixels);
    message.setFont(big);
    message.setAlignment(Qt::AlignCenter);
    message.setWordWrap(true);
    message.SetBackgroundColor(Qt::white);
    message.SetTextColor(Qt::black);
}

void SelectText(QComboBox& combo, const std::wstring& text)
{
    combo.setCurrentIndex(std::max(0, combo.findText(afx::Text_t{text}, Qt::MatchExactly | Qt::MatchCaseSensitive)));
}

} // namespace ko
