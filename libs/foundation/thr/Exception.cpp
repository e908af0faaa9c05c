#include "thr/Exception.h"

#include "glo/win/Error.h"

#include <exception>

namespace thr {

std::wstring GetCurrentExceptionMessage()
{
    try {
        throw;
    } catch (const glo::Exception_t& failure) {
        return failure.GetMessage();
    } catch (const std::exception& failure) {
        return win::FromSystemText(failure.what());
    } catch (...) {
        // Any other type: told as what it is, since nothing more is known of it.
        return L"Caught unknown exception";
    }
}

} // namespace thr
