/*
 * Renames a course: the constructor copies the present name, OnInitDialog shows it, and OnOK
 * checks the typed text and writes it before the dialog closes. A refused name leaves the dialog
 * open, with the focus back in the field.
 */
#include "dialogs/items/CourseDialog.h"

#include "accounts/Database.h"
#include "dialogs/Strings.h"
#include "glo/win/MessageBox.h"

namespace ko {
namespace {

constexpr int NameCharacters = 24;

} // namespace

CourseDialog_t::CourseDialog_t(const fds::Node_t& course, QWidget* owner)
    : NoRegDialog_t(dialogs::strings::CourseProperties, owner),
      course_(course),
      initialName_(course.GetName()),
      name_(initialName_)
{
    nameEdit_.setMinimumWidth(afx::TextSize(nameEdit_, NameCharacters).width());
    SetForm(afx::Column({afx::Form({{dialogs::strings::CourseName, nameEdit_}}), Buttons()}));
}

void CourseDialog_t::OnInitDialog()
{
    afx::SetText(nameEdit_, name_);
    nameEdit_.selectAll();
    nameEdit_.setFocus();
}

void CourseDialog_t::OnOK()
{
    const std::wstring typed = afx::GetText(nameEdit_);
    auto refuse = [this](const win::String_t& message) {
        win::ShowMessageBox(win::ResourceString_t{message}.GetText());
        nameEdit_.setFocus();
    };
    if (typed.empty())
        return refuse(dialogs::strings::CourseNameEmpty);
    auto& front = Database_t::Instance();
    // The course itself bears the initial name, so OK without an edit skips the check.
    if (typed != initialName_ && !front.IsCourseNameFree(typed))
        return refuse(dialogs::strings::CourseNameTaken);
    // Set only after both checks, so GetName() keeps the initial name after a refusal.
    name_ = typed;
    if (name_ != initialName_)
        front.RenameCourse(name_, course_);
    NoRegDialog_t::OnOK();
}

} // namespace ko
