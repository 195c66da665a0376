# Windows: the programs, README and licence in one folder, packed as a zip by CPack, and an NSIS
# installer (data/installer.nsi) built from the same files by makensis.

# The icon file, drawn by a host build of the icon code: the cross build's own programs would
# need wine at build time.
find_program(VELMORA_HOST_CXX NAMES c++ g++ REQUIRED)
set(VELMORA_ICO ${PROJECT_BINARY_DIR}/velmora.ico)
set(icon_sources ${PROJECT_SOURCE_DIR}/host/default_icon.cpp
  ${PROJECT_SOURCE_DIR}/host/icon_file.cpp ${PROJECT_SOURCE_DIR}/host/write_icon_ico.cpp)
add_custom_command(OUTPUT ${VELMORA_ICO}
  COMMAND ${VELMORA_HOST_CXX} -std=c++20 -O2 -I${PROJECT_SOURCE_DIR} ${icon_sources}
    -o ${PROJECT_BINARY_DIR}/velmora-write-icon-ico
  COMMAND ${PROJECT_BINARY_DIR}/velmora-write-icon-ico ${VELMORA_ICO}
  DEPENDS ${icon_sources} ${PROJECT_SOURCE_DIR}/host/default_icon.hpp
    ${PROJECT_SOURCE_DIR}/host/icon_file.hpp
  COMMENT "Drawing the icon as a Windows .ico file")
add_custom_target(velmora_ico ALL DEPENDS ${VELMORA_ICO})

# velmora-cli.exe carries the icon and its version.
enable_language(RC)
configure_file(data/velmora-cli.rc.in ${PROJECT_BINARY_DIR}/generated/velmora-cli.rc @ONLY)
target_sources(velmora-cli PRIVATE ${PROJECT_BINARY_DIR}/generated/velmora-cli.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/generated/velmora-cli.rc TARGET_DIRECTORY
  velmora-cli PROPERTIES OBJECT_DEPENDS ${VELMORA_ICO})
add_dependencies(velmora-cli velmora_ico)

# velmora.exe carries the same icon, its version and its application manifest.
if(TARGET velmora)
  set(VELMORA_MANIFEST ${PROJECT_BINARY_DIR}/generated/velmora.exe.manifest)
  configure_file(data/velmora.exe.manifest.in ${VELMORA_MANIFEST} @ONLY)
  configure_file(data/velmora.rc.in ${PROJECT_BINARY_DIR}/generated/velmora.rc @ONLY)
  target_sources(velmora PRIVATE ${PROJECT_BINARY_DIR}/generated/velmora.rc)
  set_source_files_properties(${PROJECT_BINARY_DIR}/generated/velmora.rc TARGET_DIRECTORY
    velmora PROPERTIES OBJECT_DEPENDS "${VELMORA_ICO};${VELMORA_MANIFEST}")
  add_dependencies(velmora velmora_ico)
endif()

set(programs velmora-cli)
if(TARGET velmora)
  list(PREPEND programs velmora)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${VELMORA_ICO}
  DESTINATION .)
# Websites' password rules for velmora-cli --site, beside it, with their licence.
install(FILES ${PROJECT_SOURCE_DIR}/data/password-rules.json
  ${PROJECT_SOURCE_DIR}/data/password-rules.LICENSE.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME velmora-${PROJECT_VERSION}-win64)

# The installer: makensis from the built files, beside the zip.
find_program(VELMORA_MAKENSIS makensis)
if(VELMORA_MAKENSIS)
  set(VELMORA_INSTALLER
    ${PROJECT_BINARY_DIR}/packages/velmora-${PROJECT_VERSION}-win64-setup.exe)
  set(nsis_defines -DVERSION=${PROJECT_VERSION} -DAPP_ID=${VELMORA_APP_ID}
    "-DPUBLISHER=${CPACK_PACKAGE_VENDOR}" -DOUTFILE=${VELMORA_INSTALLER}
    -DCLI_EXE=$<TARGET_FILE:velmora-cli> -DICON=${VELMORA_ICO}
    -DREADME=${PROJECT_SOURCE_DIR}/README.md -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
    -DRULES=${PROJECT_SOURCE_DIR}/data/password-rules.json
    -DRULES_LICENSE=${PROJECT_SOURCE_DIR}/data/password-rules.LICENSE.md)
  set(nsis_depends velmora-cli velmora_ico)
  if(TARGET velmora)
    list(APPEND nsis_defines -DAPP_EXE=$<TARGET_FILE:velmora>)
    list(APPEND nsis_depends velmora)
  endif()
  add_custom_command(OUTPUT ${VELMORA_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packages
    COMMAND ${VELMORA_MAKENSIS} -V2 -WX ${nsis_defines} ${PROJECT_SOURCE_DIR}/data/installer.nsi
    DEPENDS ${PROJECT_SOURCE_DIR}/data/installer.nsi ${PROJECT_SOURCE_DIR}/data/webview2_runtime.nsh
      ${nsis_depends} ${VELMORA_ICO}
      ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
      ${PROJECT_SOURCE_DIR}/data/password-rules.json
      ${PROJECT_SOURCE_DIR}/data/password-rules.LICENSE.md
    COMMENT "Building the installer with makensis")
  add_custom_target(velmora_installer ALL DEPENDS ${VELMORA_INSTALLER})
endif()
