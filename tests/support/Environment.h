#pragma once

#include <optional>
#include <string>

namespace support {

/// Sets an environment variable while the object lives.
class ScopedVariable_t {
public:
    ScopedVariable_t(std::string name, const std::string& value);
    ~ScopedVariable_t();
    ScopedVariable_t(const ScopedVariable_t&) = delete;
    ScopedVariable_t& operator=(const ScopedVariable_t&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

/// Makes a zone such as "Europe/Berlin" the local one while the object lives.
class ScopedTimeZone_t {
public:
    explicit ScopedTimeZone_t(const std::string& zone);
    ~ScopedTimeZone_t();

private:
    std::optional<ScopedVariable_t> variable_;
};

/// Locales whose rules catch what is written or compared through the user's locale where it must not be: German
/// writes a decimal comma, and Turkish also has a dotted capital I and a dotless small i, so that "i" and "I" are no
/// pair of cases there.
inline constexpr const char* OtherLocales[] = {"de_DE", "tr_TR"};

/// Makes a locale such as "de_DE" that of the C library and Qt's default while the object lives.
/// Throws std::runtime_error when it is not installed.
class ScopedLocale_t {
public:
    explicit ScopedLocale_t(const std::string& name);
    ~ScopedLocale_t();

private:
    std::optional<ScopedVariable_t> variable_;
};

} // namespace support
