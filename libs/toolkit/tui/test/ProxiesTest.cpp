#include "tui/Proxies.h"

#include "dio/Exception.h"
#include "dio/Server.h"
#include "dio/UIThread.h"
#include "thr/MessageLoop.h"
#include "tui/ProgressDlgIntf.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tui {
namespace {

using testing::ElementsAre;

/// Keeps what reached it of the bar, and fails the first time that it is moved to 7.
struct Bar_t : ProgressDlgIntf_t {
    void SetControlText(std::string_view, const std::wstring&) override {}
    void ShowControl(std::string_view, bool) override {}
    void SetPosition(int position) override
    {
        log.push_back(std::to_string(position));
        if (position == 7 && std::exchange(failAtSeven, false))
            throw std::runtime_error{"not now"};
    }
    void SetTitle(const std::wstring&) override {}
    void ShowDialog() override {}
    void HideDialog() override {}
    void ShowProgressBar() override {}
    void HideProgressBar() override {}
    void StartIndefinite() override { log.emplace_back("indefinite"); }
    void StopIndefinite() override {}
    void DisableCancel() override {}
    void EnableCancel() override {}
    void HideCancel() override {}
    void ShowCancel() override {}
    void ShowFinished() override {}
    void End() override {}

    bool failAtSeven = true;
    std::vector<std::string> log;
};

/// Runs the work on a worker of the window that shows the bar, serving its calls until it ends.
void RunWorker(dio::Server_t& server, const std::function<void(ProxyProgressDlg_t&)>& work)
{
    const afx::UIThread_t worker{[&](const dio::UIAccessPoint_t& window, const win::Event_t&) {
                                     ProxyProgressDlg_t progress{window};
                                     work(progress);
                                 },
                                 server.GetAccessPoint()};
    while (!worker.GetEndedEvent().Wait(std::chrono::milliseconds{0})) {
        try {
            thr::DispatchNextMessage();
        } catch (const std::runtime_error&) {
            // The bar's own failure, which its worker hears of too.
        }
    }
}

TEST(ProxyProgressDlg, SendsAPositionOnlyWhenItDiffersFromTheOneThatReachedTheBarLast)
{
    Bar_t bar;
    dio::Server_t server;
    server.Register<ProgressDlgIntf_t>(ProgressDlgKey, bar);
    bool failed = false;
    RunWorker(server, [&](ProxyProgressDlg_t& progress) {
        // None has been sent yet, which counts as -1.
        progress.SetPosition(-1);
        for (int call = 0; call < 10; ++call)
            progress.SetPosition(5);
        try {
            progress.SetPosition(7);
        } catch (const dio::Exception_t&) {
            failed = true;
        }
        progress.SetPosition(7);
        // The indefinite bar takes the place of the position, which the same one brings back.
        progress.StartIndefinite();
        progress.SetPosition(7);
    });
    EXPECT_TRUE(failed);
    EXPECT_THAT(bar.log, ElementsAre("5", "7", "7", "indefinite", "7"));
}

} // namespace
} // namespace tui
