# Install layout and packages. Linux: the programs, desktop entry, AppStream metadata, icons,
# man pages and shell completions, packaged as a .deb. Windows: the programs, README and
# licence, as a zip and an NSIS installer.

set(VELMORA_CONTACT "The Velmora developers <developers@velmora.org>")
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "${VELMORA_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VELMORA_SUMMARY}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  include(cmake/install_win32.cmake OPTIONAL)
else()
  include(GNUInstallDirs)
  set(generated ${PROJECT_BINARY_DIR}/install-data)

  if(TARGET velmora)
    install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Where the program looks for it, relative to its own folder.
    install(TARGETS velmora-web-process LIBRARY DESTINATION ${VELMORA_WEB_EXTENSION_FOLDER})
  endif()
  install(TARGETS velmora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Websites' password rules for velmora-cli --site; their licence is in the copyright file.
  install(FILES data/password-rules.json DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora)

  configure_file(data/app.desktop.in ${generated}/${VELMORA_APP_ID}.desktop @ONLY)
  configure_file(data/app.metainfo.xml.in ${generated}/${VELMORA_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${generated}/${VELMORA_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${generated}/${VELMORA_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${VELMORA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

  # Man pages and the Debian changelog, compressed as Debian wants them (no name, no time).
  execute_process(COMMAND date -u -R -d "${VELMORA_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE VELMORA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(compressed)
  foreach(name velmora.1 changelog copyright)
    configure_file(data/${name}.in ${generated}/${name} @ONLY)
  endforeach()
  # velmora-cli's options, in its man page and completions, come from its options table.
  configure_file(data/velmora-cli.1.in ${generated}/velmora-cli.1.in @ONLY)
  set(cli_docs ${generated}/velmora-cli.1 ${generated}/velmora-cli.bash
    ${generated}/_velmora-cli ${generated}/velmora-cli.fish)
  add_custom_command(OUTPUT ${cli_docs}
    COMMAND velmora-write-cli-docs ${generated}/velmora-cli.1.in ${generated}
    DEPENDS velmora-write-cli-docs ${generated}/velmora-cli.1.in)
  foreach(name velmora.1 velmora-cli.1 changelog)
    add_custom_command(OUTPUT ${generated}/${name}.gz
      COMMAND gzip -9nkf ${generated}/${name}
      DEPENDS ${generated}/${name} ${PROJECT_SOURCE_DIR}/data/${name}.in)
    list(APPEND compressed ${generated}/${name}.gz)
  endforeach()
  add_custom_target(velmora_install_data ALL DEPENDS ${compressed} ${cli_docs})
  install(FILES ${generated}/velmora.1.gz ${generated}/velmora-cli.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${generated}/changelog.gz ${generated}/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

  install(FILES data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME velmora)

  # Where each shell looks for completions that come with a package.
  set(VELMORA_ZSH_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions CACHE STRING
    "Folder for the zsh completion, relative to the prefix")
  install(FILES ${generated}/velmora-cli.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME velmora-cli)
  install(FILES ${generated}/_velmora-cli DESTINATION ${VELMORA_ZSH_COMPLETIONS})
  install(FILES ${generated}/velmora-cli.fish
    DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE}")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora makes random passwords from a cryptographically secure generator and
puts them on the clipboard: a length from 1 to 512, digits, letters, symbols,
the Latin-1 supplement, emoji and characters of your own, with look-alike
characters left out and a readout of the entropy. The velmora-cli command makes
the same passwords in a terminal.")
endif()

include(CPack)
