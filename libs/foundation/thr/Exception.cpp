#include "thr/Exception.h"

#include "glo/Encoding.h"

#include <exception>

namespace thr {

std::wstring GetCurrentExceptionMessage()
{
    try {
        throw;
    } catch (const glo::Exception_t& failure) {
        return failure.GetMessage();
    } catch (const std::exception& failure) {
        return glo::ToWide(failure.what(), glo::DefaultCodePage);
    } catch (...) {
        // Any other type: told as what it is, since nothing more is known of it.
        return L"Caught unknown exception";
    }
}

} // namespace thr
