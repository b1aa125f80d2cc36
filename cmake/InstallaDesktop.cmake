# Run by `cmake --install`, after the files are copied.
get_filename_component(prefisso "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(radice "$ENV{DESTDIR}${prefisso}")

# A new installation gets the password store with the initial password; an
# existing one (maybe with a changed password) is left as it is.
set(cartella "${radice}/lib/sorbatel")
if(NOT EXISTS "${cartella}/unins000.dll")
  message(STATUS "Password store: ${cartella}/unins000.dll")
  execute_process(COMMAND "${cartella}/sorbatel-cli" init-password RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sorbatel-cli init-password failed (${rc})")
  endif()
endif()

# The menu entry starts the launcher by its absolute path, quoted and
# escaped as desktop entries require, so any prefix works.
set(eseguibile "${prefisso}/bin/sorbatel")
string(REPLACE "\\" "\\\\\\\\" eseguibile "${eseguibile}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\\\${c}" eseguibile "${eseguibile}")
endforeach()
string(REPLACE "%" "%%" eseguibile "${eseguibile}")
set(ESEGUIBILE "\"${eseguibile}\"")
set(desktop "${radice}/share/applications/sorbatel.desktop")
message(STATUS "Installing: ${desktop}")
configure_file("${SORBATEL_MODELLO_DESKTOP}" "${desktop}" @ONLY)
