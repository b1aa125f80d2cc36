# One place for the language level, warnings and the sanitizer switch;
# every target links sorbatel_settings.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

option(SORBATEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(sorbatel_settings INTERFACE)
target_compile_options(sorbatel_settings INTERFACE -Wall -Wextra)
if(SORBATEL_SANITIZE)
  target_compile_options(sorbatel_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(sorbatel_settings INTERFACE -fsanitize=address,undefined)
endif()
