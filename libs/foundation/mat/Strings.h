/*
 * Pairs a number with an English text for each message, unit abbreviation and system name. The
 * constants are built at compile time, so code that runs during static initialization can use
 * them, and `inline` gives all source files one shared object for each.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace mat::strings {

// No number occurs twice in this list, and a new entry must keep it so. The numbers have gaps and
// do not always rise.
inline constexpr win::String_t NotANumber{8008, L"Not a number."};
inline constexpr win::String_t ExtraCharacters{8009, L"Extra characters follow number."};

inline constexpr win::String_t Feet{8014, L"ft"};
inline constexpr win::String_t Meters{8015, L"m"};
inline constexpr win::String_t Fathoms{8016, L"fa"};
inline constexpr win::String_t Kilometers{8017, L"km"};
inline constexpr win::String_t KilometersPerHour{8018, L"km/h"};
inline constexpr win::String_t NauticalMiles{8019, L"nm"};
inline constexpr win::String_t Knots{8020, L"kt"};
inline constexpr win::String_t Miles{8021, L"mi"};
inline constexpr win::String_t MilesPerHour{8022, L"mph"};
inline constexpr win::String_t SquareFeet{8023, L"sq ft"};
inline constexpr win::String_t SquareMiles{8024, L"sq mi"};
inline constexpr win::String_t SquareMeters{8025, L"sq m"};
inline constexpr win::String_t SquareKilometers{8026, L"sq km"};
inline constexpr win::String_t Acres{8027, L"ac"};
inline constexpr win::String_t Hectares{8028, L"ha"};
// The degree sign is not ASCII, so the compiler must read this file in the encoding it is saved
// in.
inline constexpr win::String_t Celsius{8029, L"°C"};
inline constexpr win::String_t Fahrenheit{8030, L"°F"};
inline constexpr win::String_t PerKilometer{8033, L"/km"};
inline constexpr win::String_t PerMile{8034, L"/mi"};
inline constexpr win::String_t Kilograms{8036, L"kg"};
inline constexpr win::String_t Pounds{8037, L"lb"};
inline constexpr win::String_t Gallons{8044, L"gal"};
inline constexpr win::String_t Liters{8046, L"L"};
inline constexpr win::String_t GallonsPerHour{8047, L"gph"};
inline constexpr win::String_t LitersPerHour{8048, L"lph"};

// The constructors in `MeasurementSystem.cpp` turn these four into the names that `GetName`
// returns.
inline constexpr win::String_t Statute{8039, L"Statute"};
inline constexpr win::String_t Metric{8040, L"Metric"};
inline constexpr win::String_t Custom{8041, L"Custom"};
inline constexpr win::String_t Nautical{8042, L"Nautical"};

} // namespace mat::strings
