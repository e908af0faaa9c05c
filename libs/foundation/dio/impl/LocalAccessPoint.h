#pragma once

#include "dio/ObjectKey.h"
#include "glo/ThreadSafety.h"
#include "thr/Mailbox.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace dio {

/// The key as a message shows it: the name, a comma and the instance number. Key names are ASCII identifiers.
inline std::wstring DescribeKey(const ObjectKey_t& key)
{
    return std::wstring(key.name.begin(), key.name.end()) + L", " + std::to_wstring(key.instance);
}

/// A window's end of the calls, shared with the access points so that they may outlive the window.
class LocalAccessPoint_t {
public:
    /// From any thread. After `Close` the message is destroyed unrun.
    void Post(thr::Task_t<> message)
    {
        const glo::Lock_t lock{mutex_};
        if (open_)
            mailbox_->Post(std::move(message), this);
    }

    void Close()
    {
        const glo::Lock_t lock{mutex_};
        open_ = false;
        mailbox_->Discard(this);
    }

    /// A pointer to an interface for each key. Only the window's thread touches it.
    std::map<ObjectKey_t, std::any> objects;

private:
    const std::shared_ptr<thr::Mailbox_t> mailbox_ = thr::Mailbox_t::Get();
    glo::Mutex_t mutex_;
    bool open_ GLO_GUARDED_BY(mutex_) = true;
};

} // namespace dio
