# SPDX-License-Identifier: GPL-3.0-or-later
# Every text of the window's sources is in each .ts file of translations/,
# and no text the sources no longer have: lupdate, run over the sources as
# the target rivek_window_lupdate runs it but on a copy of each file, must
# change nothing. When it does, a text was added or changed without
# updating the translations: run "cmake --build build --target
# update_translations" and commit the .ts files. Every text is also
# translated: no message of a .ts file may stay unfinished, as lupdate
# counts them. And lupdate must know the class of every Class::tr: where it
# does not, it files the texts under a context the program never looks up,
# and they stay in English however well they are translated (a Speed tab
# whose grades read "slow" in Japanese).
# Usage: cmake -D LUPDATE=... -D PROJECT_CMAKE=... -D GENERATOR=...
#   -D TS_FILES=a;b -D "OPTIONS=..." -D WORK_DIR=... -P check_translations_complete.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# The sources and include paths of rivek_window, as the build wrote them.
set(project_json "${WORK_DIR}/project.json")
execute_process(
  COMMAND "${CMAKE_COMMAND}" "-DIN_FILE=${PROJECT_CMAKE}" "-DOUT_FILE=${project_json}" -P "${GENERATOR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the lupdate project could not be written from ${PROJECT_CMAKE}")
endif()

set(stale "")
set(misfiled "")
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name "${ts}" NAME)
  set(copy "${WORK_DIR}/${name}")
  configure_file("${ts}" "${copy}" COPYONLY)
  execute_process(COMMAND "${LUPDATE}" ${OPTIONS} -project "${project_json}" -ts "${copy}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}:\n${output}")
  endif()
  if(output MATCHES "Qualifying with unknown namespace/class")
    string(APPEND misfiled "${output}\n")
  endif()
  file(READ "${ts}" committed)
  file(READ "${copy}" updated)
  if(NOT committed STREQUAL updated)
    execute_process(COMMAND diff -u "${ts}" "${copy}" OUTPUT_VARIABLE difference)
    string(APPEND stale "${name}:\n${difference}\n")
  endif()
endforeach()

if(misfiled)
  message(FATAL_ERROR "lupdate could not tell the class of a Class::tr in the sources, so it filed its "
    "texts under another context, which the program never looks up: they stay untranslated. Its parser "
    "loses the class after a namespace-qualified type at namespace scope (constexpr std::int32_t k = ...;) "
    "before the call: move that below the texts, or make the function a member of the class.\n${misfiled}")
endif()

if(stale)
  message(FATAL_ERROR "The translations do not hold the texts of the sources as they are now "
    "(+ a text the .ts file lacks, - one the sources no longer have). Run\n"
    "  cmake --build build --target update_translations\n"
    "and commit the .ts files.\n${stale}")
endif()
# Each text translated: lupdate's "unfinished" mark on none.
set(unfinished "")
foreach(ts IN LISTS TS_FILES)
  file(STRINGS "${ts}" lines ENCODING UTF-8)
  set(source "")
  foreach(line IN LISTS lines)
    if(line MATCHES "<source>(.*)")
      set(source "${CMAKE_MATCH_1}")
    elseif(line MATCHES "type=\"unfinished\"")
      get_filename_component(name "${ts}" NAME)
      string(APPEND unfinished "  ${name}: ${source}\n")
    endif()
  endforeach()
endforeach()
if(unfinished)
  message(FATAL_ERROR "These texts have no translation yet: translate each in its .ts file (Qt "
    "Linguist, or its <translation> element, without type=\"unfinished\"), as docs/developers.md "
    "tells.\n${unfinished}")
endif()
message(STATUS "Every text of the sources is in ${TS_FILES}, translated")
