#pragma once

#include <utility>

namespace utl {

/// Puts a variable back to the value it had when the saver was made, when the saver goes, however the scope ends.
/// The caller sets the variable as it needs in between.
template <class T>
class Saver_t {
public:
    explicit Saver_t(T& variable) : variable_(variable), saved_(variable) {}
    virtual ~Saver_t()
    {
        try {
            variable_ = std::move(saved_);
        } catch (...) {
            // Nothing may leave a destructor; a value that cannot be put back stays as the scope left it.
        }
    }
    Saver_t(const Saver_t&) = delete;
    Saver_t& operator=(const Saver_t&) = delete;

private:
    T& variable_;
    T saved_;
};

} // namespace utl
