// GCC 12 at -O3 inlines std::string's copy and replace into a few of our
// statements and then reports a memcpy overlap that cannot happen (-Wrestrict,
// raised inside the library's own char_traits.h). These bracket just those
// statements, so the warning stays on, and an error, everywhere else.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define GCC12_STRING_COPY_WARNING_OFF \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define GCC12_STRING_COPY_WARNING_ON _Pragma("GCC diagnostic pop")
#else
#define GCC12_STRING_COPY_WARNING_OFF
#define GCC12_STRING_COPY_WARNING_ON
#endif
