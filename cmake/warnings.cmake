add_library(pimlai_warnings INTERFACE)
target_compile_options(pimlai_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion
  $<$<BOOL:${PIMLAI_WERROR}>:-Werror>)
