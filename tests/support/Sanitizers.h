#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define KORRIMO_UNDER_SANITIZERS 1
#endif
#endif
#if !defined(KORRIMO_UNDER_SANITIZERS) && defined(__SANITIZE_ADDRESS__)
#define KORRIMO_UNDER_SANITIZERS 1
#endif

namespace support {

/// Whether this build runs under the address or undefined-behaviour sanitizer, which make every program several
/// times slower: a test that starts programs over and over may do fewer rounds there.
#ifdef KORRIMO_UNDER_SANITIZERS
inline constexpr bool UnderSanitizers = true;
#else
inline constexpr bool UnderSanitizers = false;
#endif

} // namespace support
