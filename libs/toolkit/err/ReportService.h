#pragma once

#include <string>

namespace err {

/// Whether the internet answers. It gives up soon, as the user is waiting to see the error.
bool CanSendErrorReport();

/// Posts the whole log to the maker, with the description on its newest entry and the address on all of them, and
/// deletes it once it has been accepted. Otherwise it returns false, whatever the cause; the log then keeps the
/// description, but never the address. Call it only when the user has asked for it.
bool SendErrorReport(const std::wstring& email, const std::wstring& description);

} // namespace err
