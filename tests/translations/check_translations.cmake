# Fails when a translation file lacks a text of the sources, leaves one untranslated, or drops
# or adds a placeholder (%1, %2, ...): lupdate brings a copy of the file up to date with the
# sources, and every message of the copy must be finished and keep its placeholders.
# Arguments: LUPDATE, TS_FILE, SOURCES (a file naming the sources, one a line), WORK_DIR.
# Without SOURCES the file is checked as it is: Qt's own texts, which no source of ours holds.
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY "${WORK_DIR}")
get_filename_component(name "${TS_FILE}" NAME)
set(copy "${WORK_DIR}/${name}")
file(COPY_FILE "${TS_FILE}" "${copy}")
if(SOURCES)
  execute_process(
    COMMAND "${LUPDATE}" -no-obsolete -locations none "@${SOURCES}" -ts "${copy}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${output}")
  endif()
endif()

file(READ "${copy}" text)
# A semicolon would split the messages as CMake lists.
string(REPLACE ";" "@SEMICOLON@" text "${text}")
# A message: its source, a comment that tells apart two of the same source, its translation.
set(start "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation")
string(REGEX MATCHALL "${start}[^>]*>[^<]*</translation>" messages "${text}")
string(REGEX MATCHALL "${start}[^>]*/>" empty "${text}")
list(APPEND messages ${empty})
if(NOT messages)
  message(FATAL_ERROR "no message found in ${name}")
endif()
set(faults "")
foreach(message IN LISTS messages)
  string(REGEX REPLACE "^<source>([^<]*)</source>.*$" "\\1" source "${message}")
  string(REPLACE "@SEMICOLON@" ";" source "${source}")
  if(message MATCHES "type=\"unfinished\"" OR message MATCHES "/>$")
    string(APPEND faults "  untranslated: ${source}\n")
    continue()
  endif()
  string(REGEX REPLACE "^.*<translation>([^<]*)</translation>$" "\\1" translation "${message}")
  string(REGEX MATCHALL "%[0-9]" wanted "${source}")
  string(REGEX MATCHALL "%[0-9]" given "${translation}")
  list(SORT wanted)
  list(SORT given)
  if(NOT wanted STREQUAL given)
    string(APPEND faults "  placeholders differ: ${source}\n")
  endif()
endforeach()
if(faults)
  if(SOURCES)
    string(APPEND faults "Run `cmake --build build --target update_translations` and translate "
      "these in translations/${name}.")
  endif()
  message(FATAL_ERROR "${TS_FILE}:\n${faults}")
endif()
list(LENGTH messages count)
message(STATUS "${name}: ${count} messages, all translated")
