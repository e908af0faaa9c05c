#pragma once

#include "afx/controls/Static.h"
#include "afx/core/Guard.h"
#include "shell/Document.h"

#include <QTextBrowser>
#include <QWidget>

#include <string>

namespace ko {

/// The steps of the workout selected in the workouts tree, numbered as the workout editor numbers them, each with
/// what it asks for; read only. Below the workouts tree.
class WorkoutSteps_t final : public afx::Guarded_t<QWidget>, private ViewIntf_t {
public:
    explicit WorkoutSteps_t(QWidget* parent = nullptr);
    ~WorkoutSteps_t() override;

    void OnUpdate() override;

    /// The steps as shown, a line each.
    std::wstring GetStepsText() const { return steps_.toPlainText().toStdWString(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    afx::Static_t title_{"workoutStepsTitle"};
    QTextBrowser steps_;
};

} // namespace ko
