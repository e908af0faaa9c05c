#pragma once

#include <concepts>
#include <memory>
#include <utility>

namespace thr {

/// A function to be run on another thread. Unlike `std::function` it may own what cannot be copied.
template <class... Args>
class Task_t {
public:
    template <class Function>
        requires(!std::same_as<Function, Task_t> && std::invocable<Function&, Args...>)
    Task_t(Function function) : body_{std::make_unique<Body_t<Function>>(std::move(function))}
    {
    }

    void operator()(Args... args) { body_->Run(std::forward<Args>(args)...); }

private:
    struct BodyIntf_t {
        virtual ~BodyIntf_t() = default;
        virtual void Run(Args... args) = 0;
    };

    template <class Function>
    struct Body_t final : BodyIntf_t {
        explicit Body_t(Function&& body) : function{std::move(body)} {}
        void Run(Args... args) override { function(std::forward<Args>(args)...); }
        Function function;
    };

    std::unique_ptr<BodyIntf_t> body_;
};

} // namespace thr
