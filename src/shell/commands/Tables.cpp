/*
 * Joins the command tables into one and gives them shared helpers for icons, visibility and the
 * open account.
 */
#include "accounts/Database.h"
#include "afx/drawing/Icon.h"
#include "shell/commands/Table.h"
#include "shell/frame/MainFrame.h"

#include <algorithm>

namespace ko {

CommandTable_t GetMainCommands()
{
    CommandTable_t all;
    for (CommandTable_t (*table)() :
         {ViewCommandTable, ImportCommandTable, ExportCommandTable, EarthCommandTable, TransferCommandTable,
          EditCommandTable, ItemCommandTable, UserCommandTable, ProgramCommandTable, UpdateCommandTable})
        std::ranges::move(table(), std::back_inserter(all));
    return all;
}

QIcon CommandIcon(const char* name)
{
    return afx::LoadIcon(QString{":/shell/%1.svg"}.arg(name));
}

std::function<bool()> ShownIn(std::initializer_list<Registry_t::ViewType_t> layouts)
{
    // The layouts are copied into a vector because an initializer list does not own its elements,
    // which are gone by the time the condition is asked.
    return [layouts = std::vector(layouts)] {
        return std::ranges::find(layouts, MainFrame_t::Instance().GetViewType()) != layouts.end();
    };
}

bool HasOpenUser()
{
    return Database_t::Instance().IsUserOpen();
}

} // namespace ko
