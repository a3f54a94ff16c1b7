# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and build file of the tree names its licence in an
# SPDX line among its first three lines (after a #! line, say).
# Usage: cmake -D SOURCE_DIR=... -P check_licence_lines.cmake
set(tag "SPDX-License-Identifier: GPL-3.0-or-later")
file(GLOB_RECURSE candidates LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*CMakeLists.txt" "${SOURCE_DIR}/*.cmake"
  "${SOURCE_DIR}/*.sh" "${SOURCE_DIR}/scripts/*" "${SOURCE_DIR}/.ci/*")
set(missing "")
set(checked 0)
foreach(file IN LISTS candidates)
  # Build folders and what other projects put there are not ours.
  if(file MATCHES "^(build[^/]*|\\.git)/" OR file MATCHES "/CMakeFiles/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${file}" head LIMIT_COUNT 3)
  string(FIND "${head}" "${tag}" at)
  if(at EQUAL -1)
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " shown)
  message(FATAL_ERROR "without the line \"${tag}\":\n  ${shown}")
endif()
message(STATUS "${checked} files name their licence")
