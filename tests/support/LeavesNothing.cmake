# cmake -DWORK=<folder> [-DSESSION=ON] -DRUN=<program;arguments...> -P LeavesNothing.cmake
# Runs a program with a temporary folder of its own (TMPDIR) and fails when the program
# fails or leaves anything there. SESSION=ON names a session's runtime folder as well, which
# Qt otherwise makes in the temporary folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp)
set(env TMPDIR=${WORK}/tmp)
if(SESSION)
  file(MAKE_DIRECTORY ${WORK}/runtime)
  file(CHMOD ${WORK}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  list(APPEND env XDG_RUNTIME_DIR=${WORK}/runtime)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${RUN} RESULT_VARIABLE result)
list(JOIN RUN " " RUN)
file(GLOB left LIST_DIRECTORIES true ${WORK}/tmp/*)
file(REMOVE_RECURSE ${WORK})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${RUN} failed: ${result}")
endif()
if(left)
  list(JOIN left "\n  " left)
  message(FATAL_ERROR "${RUN} left behind:\n  ${left}")
endif()
