# SPDX-License-Identifier: GPL-3.0-or-later
# Every test of the suite carries a label that says what kind of test it is
# (docs/developers.md has the list), and no label is outside the list, so
# that "ctest -L KIND" picks out every test of a kind and leaves none out of
# all of them.
# Usage: cmake -D CTEST=... -D BUILD_DIR=... -D KINDS=a;b -D OTHERS=c -P check_labels.cmake
cmake_minimum_required(VERSION 3.25)

# The tests that have none of the kinds.
list(JOIN KINDS "|" kinds)
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only --label-exclude "^(${kinds})$"
  OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT listed MATCHES "Total Tests: ([0-9]+)")
  message(FATAL_ERROR "ctest could not list the tests:\n${listed}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "tests without a label of the kinds ${KINDS}:\n${listed}")
endif()

# Every label in use.
execute_process(COMMAND ${CTEST} --test-dir ${BUILD_DIR} --show-only --print-labels
  OUTPUT_VARIABLE listed RESULT_VARIABLE status)
string(REGEX MATCH "All Labels:\n(.*)" labels "${listed}")
if(NOT status EQUAL 0 OR NOT labels)
  message(FATAL_ERROR "ctest could not list the labels:\n${listed}")
endif()
string(REGEX MATCHALL "[^ \n]+" labels "${CMAKE_MATCH_1}")
foreach(label IN LISTS labels)
  if(NOT label IN_LIST KINDS AND NOT label IN_LIST OTHERS)
    message(FATAL_ERROR "the label '${label}' is neither a kind (${KINDS}) nor one of ${OTHERS}; "
      "ctest -L ${label} | grep Test shows where it is used")
  endif()
endforeach()
message(STATUS "every test labelled with its kind; labels in use: ${labels}")
