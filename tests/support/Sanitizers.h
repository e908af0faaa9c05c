#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define KORRIMO_UNDER_SANITIZERS 1
#endif
#endif
#if !defined(KORRIMO_UNDER_SANITIZERS) && defined(__SANITIZE_ADDRESS__)
#define KORRIMO_UNDER_SANITIZERS 1
#endif
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORRIMO_UNDER_THREAD_SANITIZER 1
#endif
#endif

namespace support {

/// Whether this build runs under the address or undefined-behaviour sanitizer, which make every program several
/// times slower: a test that starts programs over and over may do fewer rounds there.
#ifdef KORRIMO_UNDER_SANITIZERS
inline constexpr bool UnderSanitizers = true;
#else
inline constexpr bool UnderSanitizers = false;
#endif

/// Whether this build runs under the thread sanitizer. Its runtime (clang 16's) stops on a failed check in its own
/// handling of the child when QProcess::start clones the process, which it does with the semantics of vfork: a test
/// whose only concern is what such a child answers skips there.
#ifdef KORRIMO_UNDER_THREAD_SANITIZER
inline constexpr bool UnderThreadSanitizer = true;
#else
inline constexpr bool UnderThreadSanitizer = false;
#endif

} // namespace support
