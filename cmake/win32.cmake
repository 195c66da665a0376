# Pieces of the Windows cross build that the host's packages cannot give it directly.

# Wide-character Win32 API by default; no min/max macros to break the standard library.
add_compile_definitions(UNICODE _UNICODE NOMINMAX)

# Windows executables run under wine, with all of wine's state inside this build folder.
if(CMAKE_CROSSCOMPILING)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/wine-run;${CMAKE_BINARY_DIR}")
endif()

# nlohmann-json is header-only: a folder that links to the host's copy lets the cross build use
# it without putting the host's /usr/include (glibc headers) on mingw's include path.
set(VELMORA_WIN32_INCLUDE "${CMAKE_BINARY_DIR}/win32-include")
file(MAKE_DIRECTORY "${VELMORA_WIN32_INCLUDE}")
file(CREATE_LINK /usr/include/nlohmann "${VELMORA_WIN32_INCLUDE}/nlohmann" SYMBOLIC)
include_directories(SYSTEM "${VELMORA_WIN32_INCLUDE}")
# find_package(nlohmann_json) then finds this config instead of the host's.
set(nlohmann_json_DIR "${CMAKE_BINARY_DIR}/win32-cmake/nlohmann_json" CACHE PATH "" FORCE)
file(WRITE "${nlohmann_json_DIR}/nlohmann_jsonConfig.cmake"
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES \"${VELMORA_WIN32_INCLUDE}\")\n"
  "endif()\n")
# The host's version check is architecture-independent: reuse it.
file(WRITE "${nlohmann_json_DIR}/nlohmann_jsonConfigVersion.cmake"
  "include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake)\n")

if(VELMORA_TESTS)
  # GoogleTest built from Debian's sources with the cross compiler.
  add_subdirectory(cmake/win32-googletest)

  # Every wine process start costs time: each test executable runs as one ctest test (labelled
  # win32) instead of one process per test case.
  function(gtest_discover_tests target)
    add_test(NAME win32.${target} COMMAND ${target})
    set_tests_properties(win32.${target} PROPERTIES LABELS win32 TIMEOUT 300)
  endfunction()
endif()
