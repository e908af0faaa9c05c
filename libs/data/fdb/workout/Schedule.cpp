/*
 * Puts a yes or no question about scheduled dates to the user and keeps the reply in the caller's
 * variable.
 */
#include "fdb/workout/Schedule.h"

#include "fdb/workout/Strings.h"
#include "glo/win/MessageBox.h"

namespace fdb {

namespace {

bool AskOnce(IncludeSchedule_t& answer, const win::String_t& question)
{
    // This tests whether there is an answer, not what it is: a stored No is not asked again.
    if (!answer) {
        const std::wstring text = win::ResourceString_t{question}.GetText();
        answer = win::ShowMessageBox(text, win::Buttons_t::YesNo) == win::Answer_t::Yes;
    }
    return *answer;
}

} // namespace

bool AskToExportSchedule(IncludeSchedule_t& answer)
{
    return AskOnce(answer, strings::ExportScheduleQuestion);
}

bool AskToImportSchedule(IncludeSchedule_t& answer)
{
    return AskOnce(answer, strings::ImportScheduleQuestion);
}

} // namespace fdb
