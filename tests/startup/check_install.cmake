# Installs the build into an empty prefix and checks that everything a desktop looks for is there.
# Arguments: BUILD_DIR, PREFIX, FILES (paths relative to PREFIX), SAMPLE (the source of the
# installed sample report).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
foreach(file IN LISTS FILES)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(SEND_ERROR "not installed: ${file}")
  endif()
endforeach()
file(SHA256 "${SAMPLE}" expected)
file(SHA256 "${PREFIX}/share/pimlai/payroll.out" installed)
if(NOT expected STREQUAL installed)
  message(SEND_ERROR "the installed sample report differs from samples/payroll.out")
endif()
file(REMOVE_RECURSE "${PREFIX}")
