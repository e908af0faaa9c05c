/*
 * Holds a route's preferences as plain values behind an abstract interface, so that callers can
 * work through RoutePreferencesIntf_t without knowing the storage. The setters and getters go
 * straight to the members, except for the indexed pair, which check their index first. A new
 * object starts from the defaults given by the constructor and the member initialisers, and a
 * successful Read replaces all of the values at once.
 */
#pragma once

#include <array>
#include <cstdint>

// The routing preferences that a route may carry. What the values mean belongs to the products that write them;
// the store keeps, reads and copies them.
namespace zgb {

class ReadContext_t;

class RoutePreferencesIntf_t {
public:
    // Virtual, so that deleting an implementation through a pointer to this interface runs the
    // derived destructor.
    virtual ~RoutePreferencesIntf_t() = default;
    virtual void SetFlag1(bool value) = 0;
    virtual bool GetFlag1() const = 0;
    virtual void SetFlag2(bool value) = 0;
    virtual bool GetFlag2() const = 0;
    virtual void SetFlag3(bool value) = 0;
    virtual bool GetFlag3() const = 0;
    virtual void SetFlag4(bool value) = 0;
    virtual bool GetFlag4() const = 0;
    virtual void SetFlag5(bool value) = 0;
    virtual bool GetFlag5() const = 0;
    virtual void SetFlag6(bool value) = 0;
    virtual bool GetFlag6() const = 0;
    virtual void SetFlag7(bool value) = 0;
    virtual bool GetFlag7() const = 0;
    virtual void SetFirstNumber(std::int32_t value) = 0;
    virtual std::int32_t GetFirstNumber() const = 0;
    /// Both assert an index of 0 to 4.
    virtual void SetIndexedValue(int index, double value) = 0;
    virtual double GetIndexedValue(int index) const = 0;
    virtual void SetByteNumber(std::int32_t value) = 0;
    virtual std::int32_t GetByteNumber() const = 0;
    virtual void SetLevel(std::int32_t value) = 0;
    virtual std::int32_t GetLevel() const = 0;
    virtual void SetCount(std::int32_t value) = 0;
    virtual std::int32_t GetCount() const = 0;
    virtual void SetDistance(double metres) = 0;
    virtual double GetDistance() const = 0;
    virtual void SetLastNumber(std::int32_t value) = 0;
    virtual std::int32_t GetLastNumber() const = 0;
};

class RoutePreferences_t : public RoutePreferencesIntf_t {
public:
    /// The distance is one large unit (kilometre, mile or nautical mile) of the user's system of units.
    RoutePreferences_t();

    // Flag numbers start at 1 and array positions at 0: flag 1 is flags_[0] and flag 7 is
    // flags_[6]. Read fills the array from position 0 up, so this mapping also fixes which stored
    // value each flag gets.
    void SetFlag1(bool value) override { flags_[0] = value; }
    bool GetFlag1() const override { return flags_[0]; }
    void SetFlag2(bool value) override { flags_[1] = value; }
    bool GetFlag2() const override { return flags_[1]; }
    void SetFlag3(bool value) override { flags_[2] = value; }
    bool GetFlag3() const override { return flags_[2]; }
    void SetFlag4(bool value) override { flags_[3] = value; }
    bool GetFlag4() const override { return flags_[3]; }
    void SetFlag5(bool value) override { flags_[4] = value; }
    bool GetFlag5() const override { return flags_[4]; }
    void SetFlag6(bool value) override { flags_[5] = value; }
    bool GetFlag6() const override { return flags_[5]; }
    void SetFlag7(bool value) override { flags_[6] = value; }
    bool GetFlag7() const override { return flags_[6]; }
    void SetFirstNumber(std::int32_t value) override { firstNumber_ = value; }
    std::int32_t GetFirstNumber() const override { return firstNumber_; }
    void SetIndexedValue(int index, double value) override;
    double GetIndexedValue(int index) const override;
    void SetByteNumber(std::int32_t value) override { byteNumber_ = value; }
    std::int32_t GetByteNumber() const override { return byteNumber_; }
    // Keeps the value as given; the clamp is applied in Read, where a stored 5 becomes 2.
    void SetLevel(std::int32_t value) override { level_ = value; }
    std::int32_t GetLevel() const override { return level_; }
    void SetCount(std::int32_t value) override { count_ = value; }
    std::int32_t GetCount() const override { return count_; }
    void SetDistance(double metres) override { distance_ = metres; }
    double GetDistance() const override { return distance_; }
    void SetLastNumber(std::int32_t value) override { lastNumber_ = value; }
    std::int32_t GetLastNumber() const override { return lastNumber_; }

    /// Asserts a store version above 1.08. The level is clamped to -2 to 2; a failed stream leaves the object.
    void Read(ReadContext_t& context);

private:
    std::array<bool, 7> flags_{};
    std::int32_t firstNumber_ = 0;
    // The store holds this as one unsigned byte, so Read gives 0 to 255, while the setter takes
    // the full 32-bit range.
    std::int32_t byteNumber_ = 0;
    std::int32_t level_ = 0;
    std::array<double, 5> values_{};
    std::int32_t count_ = 1;
    // Has no initialiser here because the default depends on the user's units: the constructor
    // computes it in metres, such as 1000 for kilometres. A later change of units leaves the value
    // of an existing object as it is.
    double distance_;
    std::int32_t lastNumber_ = 10;
};

} // namespace zgb
