/*
 * Keeps the program's one pointer to the transfer dialogs, atomic so that threads may set and
 * fetch it at once.
 */
#include "zdx_userdata/TransferDialogs.h"

#include "glo/Assert.h"

#include <atomic>

namespace zdx {

namespace {

std::atomic<TransferDialogsIntf_t*> dialogs{nullptr};

} // namespace

void SetTransferDialogs(TransferDialogsIntf_t* newDialogs)
{
    dialogs = newDialogs;
}

TransferDialogsIntf_t& GetTransferDialogs()
{
    // One load into a local makes the pointer checked the same as the one returned.
    TransferDialogsIntf_t* set = dialogs;
    glo::Assert(set != nullptr);
    return *set;
}

} // namespace zdx
