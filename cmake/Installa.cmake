# `cmake --install build --prefix PREFIX`: the program folder as
# PREFIX/lib/sorbatel, a launcher in PREFIX/bin, a menu entry and the icon.
# The archive and the user's files are never installed, so a reinstall
# leaves them alone.
if(SORBATEL_BUILD_GUI)
  set(SORBATEL_CARTELLA_INSTALLATA lib/sorbatel)
  install(TARGETS sorbatel sorbatel-cli sorbatel-lettore RUNTIME DESTINATION ${SORBATEL_CARTELLA_INSTALLATA})
  install(FILES ${SORBATEL_PROGRAM_DIR}/Guida.pdf DESTINATION ${SORBATEL_CARTELLA_INSTALLATA})
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/sorbatel.sh DESTINATION bin RENAME sorbatel)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/app/icona.svg DESTINATION share/icons/hicolor/scalable/apps
          RENAME sorbatel.svg)
  # The store and the menu entry depend on where the install goes, known only then.
  install(CODE "set(SORBATEL_MODELLO_DESKTOP \"${CMAKE_SOURCE_DIR}/packaging/sorbatel.desktop.in\")")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallaDesktop.cmake)
endif()
