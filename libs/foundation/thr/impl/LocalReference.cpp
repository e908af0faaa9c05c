#include "thr/impl/LocalReference.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/Nonfatal.h"
#include "glo/win/Error.h"
#include "thr/Object.h"

#include <exception>
#include <string>
#include <string_view>

namespace thr {
namespace {

/// Takes the names out of the compiler's "... [Operation = &ns::Class::Function]".
std::wstring DescribeCall(std::string_view signature)
{
    signature.remove_prefix(signature.rfind('&') + 1);
    signature = signature.substr(0, signature.find(']'));
    return L" while processing THR function.  Class " +
           glo::ToWide(signature.substr(0, signature.rfind("::")), glo::DefaultCodePage) + L", Function " +
           glo::ToWide(signature.substr(signature.rfind(':') + 1), glo::DefaultCodePage);
}

/// A nonfatal record holds a message and a place, not a text of its own for the call: where the failure arose and the
/// operation that it ended follow the message, and the place is that of the failure.
void Record(std::string_view signature, const glo::Exception_t& failure)
{
    const std::wstring origin =
        glo::ToWide(failure.GetSourcePath(), glo::DefaultCodePage) + L":" + std::to_wstring(failure.GetLine());
    glo::LogNonfatalException({failure.GetMessage() + L"\nError generated at: " + origin + DescribeCall(signature),
                               failure.GetSubId(), failure.GetLocation()});
}

} // namespace

bool LocalReference_t::Dispatch(const char* signature, Attachment_t::Operation_t& operation)
{
    if (!BeginMessage() || !interface_)
        return false;
    try {
        operation(*interface_);
        return true;
    } catch (const glo::Exception_t& failure) {
        Record(signature, failure);
        throw;
    } catch (const std::exception& failure) {
        // Its text is in the system's encoding, as every narrow text of the platform's own is, and not in the
        // code page that the program's own narrow messages use.
        const glo::Exception_t converted{win::FromSystemText(failure.what())};
        Record(signature, converted);
        throw converted;
    } catch (...) {
        // A failure of no known type is logged with the call, and goes on unchanged.
        glo::LogNonfatalError(L"Unknown error generated" + DescribeCall(signature));
        throw;
    }
}

void LocalReference_t::RequestExit()
{
    if (BeginMessage())
        object_->RequestExit();
}

bool LocalReference_t::BeginMessage()
{
    if (object_)
        object_->cancel_.Reset();
    return object_ != nullptr;
}

} // namespace thr
