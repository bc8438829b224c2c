# Language levels, warnings, hardening and sanitizers for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 99)
set(CMAKE_C_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# The release build is optimised across the layers as it is linked, unless CMAKE_INTERPROCEDURAL_OPTIMIZATION says
# otherwise: each layer is a library of its own, and a message's way runs through small steps in most of them.
if(NOT DEFINED CMAKE_INTERPROCEDURAL_OPTIMIZATION AND CMAKE_BUILD_TYPE STREQUAL "Release")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT link_time_supported OUTPUT link_time_refusal LANGUAGES C CXX)
  if(link_time_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  else()
    message(STATUS "No optimisation at link time: ${link_time_refusal}")
  endif()
endif()

# GCC's link-time objects need a linker that loads GCC's plugin, which lld does not.
find_program(LLD ld.lld)
if(LLD AND NOT (CMAKE_INTERPROCEDURAL_OPTIMIZATION AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"))
  add_link_options(-fuse-ld=lld)
endif()

# Records are valid when zeroed, so an initialiser may name only the fields that it cares about.
add_compile_options(-Wall -Wextra -Wshadow -Wformat=2 -Werror -Wno-missing-field-initializers)
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro,-z,now,-z,noexecstack)

if(UCSIP_SANITIZERS)
  add_compile_options(-fsanitize=${UCSIP_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=${UCSIP_SANITIZERS})
else()
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
