# Installs the build into a temporary prefix (with a blank in its name, as
# a home folder may have) and checks what a desktop needs, then that a
# reinstall leaves the user's files alone.
# Called with -DBUILD=<build dir> -DPREFIX=<prefix> -DVALIDA=<desktop-file-validate>.


function(installa)
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

installa()
set(cartella "${PREFIX}/lib/sorbatel")
foreach(f "${cartella}/sorbatel" "${cartella}/sorbatel-cli" "${cartella}/sorbatel-lettore"
          "${cartella}/Guida.pdf" "${cartella}/unins000.dll"
          "${PREFIX}/bin/sorbatel" "${PREFIX}/share/applications/sorbatel.desktop"
          "${PREFIX}/share/icons/hicolor/scalable/apps/sorbatel.svg")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()

execute_process(COMMAND "${VALIDA}" "${PREFIX}/share/applications/sorbatel.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Hints (such as the usual pairing of MedicalSoftware with Science) are fine.
if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "error:|warning:")
  message(FATAL_ERROR "desktop-file-validate (${rc}):\n${out}${err}")
endif()
file(STRINGS "${PREFIX}/share/applications/sorbatel.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"${PREFIX}/bin/sorbatel\"")
  message(FATAL_ERROR "menu entry starts ${exec}")
endif()

# The launcher finds the program folder through the prefix it lies in: run
# the command-line companion's help the same way.
file(READ "${PREFIX}/bin/sorbatel" lanciatore)
string(REPLACE "/sorbatel\" " "/sorbatel-cli\" " lanciatore "${lanciatore}")
file(WRITE "${PREFIX}/bin/prova-lanciatore" "${lanciatore}")
file(CHMOD "${PREFIX}/bin/prova-lanciatore" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND "${PREFIX}/bin/prova-lanciatore" --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^uso: sorbatel-cli")
  message(FATAL_ERROR "launcher did not reach the program folder (${rc}): ${out}")
endif()
file(REMOVE "${PREFIX}/bin/prova-lanciatore")

# A changed password and an archive survive a reinstall.
file(WRITE "${cartella}/unins000.dll" "[Accesso]\nValore=CAMBIATA\n")
file(WRITE "${cartella}/Registro_Analisi_Cliniche.pro" "schede")
file(SHA256 "${cartella}/unins000.dll" store)
file(SHA256 "${cartella}/Registro_Analisi_Cliniche.pro" archivio)
installa()
file(SHA256 "${cartella}/unins000.dll" store2)
file(SHA256 "${cartella}/Registro_Analisi_Cliniche.pro" archivio2)
if(NOT store STREQUAL store2 OR NOT archivio STREQUAL archivio2)
  message(FATAL_ERROR "reinstall changed the user's files")
endif()
file(REMOVE_RECURSE "${PREFIX}")
