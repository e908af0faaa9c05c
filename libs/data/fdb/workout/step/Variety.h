#pragma once

#include "glo/AutoPtr.h"

namespace fdb {

/// Gives `Self`, one concrete class of the abstract `Family`, its `Clone` and `Equals`. `Self` is copyable and has
/// `bool HasValuesOf(const Self&) const`.
template <class Family, class Self>
class Variety_t : public Family {
public:
    using Family::Family;

    glo::AutoPtr_t<Family> Clone() const override { return glo::MakeAuto<Self>(GetSelf()); }

    bool Equals(const Family& other) const override
    {
        const auto* sibling = dynamic_cast<const Self*>(&other);
        return sibling && GetSelf().HasValuesOf(*sibling);
    }

private:
    const Self& GetSelf() const { return static_cast<const Self&>(*this); }
};

} // namespace fdb
