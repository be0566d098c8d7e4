# Installs the build into an empty prefix and checks that the installed pimlai-print finds its
# printing part there. Arguments: BUILD_DIR, PREFIX, REPORT.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
execute_process(
  COMMAND "${PREFIX}/bin/pimlai-print" -o "${PREFIX}/report.pdf" -p 1 "${REPORT}"
  RESULT_VARIABLE result
  ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT EXISTS "${PREFIX}/report.pdf")
  message(SEND_ERROR "the installed pimlai-print could not write a PDF (${result}): ${error}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
