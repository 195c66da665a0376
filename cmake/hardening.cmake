# The hardening every binary we ship is built with: what Debian builds its packages with
# (dpkg-buildflags) plus the libstdc++ assertions, and on Windows what mingw-w64 offers on top of
# the ASLR and DEP that its linker turns on. The sanitizer and fuzzing presets turn it off: their
# instrumentation does the checking there, and _FORTIFY_SOURCE hides faults from ASan.

option(VELMORA_HARDENING "Build with the distribution's hardening flags" ON)
if(NOT VELMORA_HARDENING)
  return()
endif()

# Fortified functions need the optimiser's object sizes; an unoptimised build only warns.
set(optimised $<NOT:$<CONFIG:Debug>>)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_compile_definitions(_GLIBCXX_ASSERTIONS)

if(WIN32)
  # mingw-w64's headers fortify up to level 2; the checks and the canary live in libssp, which
  # GCC links when the flag is given to the link as well.
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va
    -Wl,--nxcompat)
else()
  add_compile_options(-fstack-clash-protection -fcf-protection
    $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=3>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
