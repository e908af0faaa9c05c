#include "net/Prompts.h"

#include "glo/GlobalLock.h"

#include <mutex>
#include <utility>

namespace net {
namespace {

Prompts_t installed;

} // namespace

Prompts_t SetPrompts(Prompts_t prompts)
{
    const std::lock_guard lock{glo::GetGlobalLock()};
    return std::exchange(installed, std::move(prompts));
}

Prompts_t GetPrompts()
{
    const std::lock_guard lock{glo::GetGlobalLock()};
    return installed;
}

} // namespace net
