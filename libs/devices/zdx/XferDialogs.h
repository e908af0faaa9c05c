#pragma once

#include "glo/Assert.h"
#include "glo/Hook.h"

namespace zdx {

/// The dialogs that follow a transfer of one kind of unit, which the dialogs' library sets: true when the transfer
/// ended with OK.
template <class Args>
using XferDialogs_t = glo::Hook_t<bool(const Args& args)>;

/// Runs the dialogs of a transfer, which must have been set.
template <class Args>
bool RunXferDialogs(const XferDialogs_t<Args>& dialogs, const Args& args)
{
    const auto run = dialogs.Get();
    glo::Assert(static_cast<bool>(run));
    return run(args);
}

} // namespace zdx
