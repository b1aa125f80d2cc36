# One place for the language level, warnings and the sanitizer switch;
# every target links sorbatel_settings.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

# A compiler cache, when there is one: a second build directory of the same
# tree (or a rebuild after switching branches) compiles only what changed.
find_program(SORBATEL_CCACHE ccache)
# The precompiled Qt headers are cached too when ccache may take their
# definitions and time stamps as they are.
if(SORBATEL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
                                  ${SORBATEL_CCACHE})
endif()

# compile_commands.json for clang-tidy (scripts/tidy.sh).
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(SORBATEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# Warnings are errors, so none of them piles up unread; a compiler newer than
# the one the project is built with may bring new ones: -DSORBATEL_WERROR=OFF.
option(SORBATEL_WERROR "Treat compiler warnings as errors" ON)

add_library(sorbatel_settings INTERFACE)
# An aggregate given its first members leaves the others to their defaults
# on purpose (a report row's verdict and word boxes, in many tests): not a warning.
target_compile_options(sorbatel_settings INTERFACE -Wall -Wextra -Wshadow -Wno-missing-field-initializers)
if(SORBATEL_WERROR)
  target_compile_options(sorbatel_settings INTERFACE -Werror)
endif()

# LLVM's linker when there is one: every test is an executable of its own,
# and lld links them (with their debug information) several times faster.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld SORBATEL_LLD)
if(SORBATEL_LLD)
  target_link_options(sorbatel_settings INTERFACE -fuse-ld=lld)
endif()
if(SORBATEL_SANITIZE)
  target_compile_options(sorbatel_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(sorbatel_settings INTERFACE -fsanitize=address,undefined)
endif()

# Fuzzing: libFuzzer comes with clang. Everything is instrumented for it and
# built with ASan and UBSan (and the library's own bounds checks), so a fuzz
# target finds faults in the core code it calls, not only in itself.
option(SORBATEL_FUZZ "Build the fuzz targets of fuzz/ (needs clang)" OFF)
if(SORBATEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SORBATEL_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  target_compile_options(sorbatel_settings INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_definitions(sorbatel_settings INTERFACE _GLIBCXX_ASSERTIONS)
  target_link_options(sorbatel_settings INTERFACE -fsanitize=address,undefined)
endif()
