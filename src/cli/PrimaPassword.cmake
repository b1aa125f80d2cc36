# Gives a new program folder its password store, holding the initial password.
# An existing store is left alone, so a rebuild never undoes a changed password.
# Called with -DCLI=<sorbatel-cli> -DDIR=<program folder> -DSTORE=<store file>.
if(NOT EXISTS "${STORE}")
  execute_process(COMMAND "${CLI}" --dir "${DIR}" init-password RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sorbatel-cli init-password failed (${rc})")
  endif()
endif()
