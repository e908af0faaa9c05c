/*
 * Changes an environment variable, the time zone or the locale for the life of an object, and puts
 * the earlier state back in the destructor.
 */
#include "support/Environment.h"

#include <QLocale>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace support {
namespace {

bool ApplyLocaleOfEnvironment()
{
    // Qt and the C library keep separate locales, so both are set.
    QLocale::setDefault(QLocale{qEnvironmentVariable("LC_ALL")});
    return std::setlocale(LC_ALL, "") != nullptr;
}

} // namespace

ScopedVariable_t::ScopedVariable_t(std::string name, const std::string& value) : name_{std::move(name)}
{
    if (const char* previous = std::getenv(name_.c_str()))
        previous_ = previous;
    setenv(name_.c_str(), value.c_str(), true);
}

ScopedVariable_t::~ScopedVariable_t()
{
    if (previous_)
        setenv(name_.c_str(), previous_->c_str(), true);
    else
        unsetenv(name_.c_str());
}

ScopedTimeZone_t::ScopedTimeZone_t(const std::string& zone) : variable_{std::in_place, "TZ", zone}
{
    tzset();
}

ScopedTimeZone_t::~ScopedTimeZone_t()
{
    // The variable goes back first, since tzset reads TZ as it stands.
    variable_.reset();
    tzset();
}

// The encoding is replaced: de_DE.ISO-8859-1 and de_DE both become de_DE.UTF-8.
ScopedLocale_t::ScopedLocale_t(const std::string& name)
    : variable_{std::in_place, "LC_ALL", name.substr(0, name.find('.')) + ".UTF-8"}
{
    if (!ApplyLocaleOfEnvironment())
        throw std::runtime_error{"The locale " + name + " is not installed"};
}

ScopedLocale_t::~ScopedLocale_t()
{
    variable_.reset();
    ApplyLocaleOfEnvironment();
}

} // namespace support
