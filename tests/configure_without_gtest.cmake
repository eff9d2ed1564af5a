# Configures the project in a scratch folder as on a machine without
# GoogleTest (the quick start asks for a compiler and CMake only): by default
# the configure succeeds, leaves the tests out and says how to get GoogleTest;
# with QUORVANE_TESTS=ON it stops with the same advice.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -P configure_without_gtest.cmake
function(configure_hidden out_status out_text)
  file(REMOVE_RECURSE ${WORK_DIR})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -DCMAKE_CXX_COMPILER=${CXX}
            -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_text} "${stdout}${stderr}" PARENT_SCOPE)
endfunction()

set(advice "apt-get install libgtest-dev")

configure_hidden(status text)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the default configure without GoogleTest failed (${status}):\n${text}")
endif()
string(FIND "${text}" "${advice}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the default configure without GoogleTest does not say how to get it:\n${text}")
endif()
if(EXISTS ${WORK_DIR}/tests)
  message(FATAL_ERROR "the default configure without GoogleTest still configured the tests")
endif()

configure_hidden(status text -DQUORVANE_TESTS=ON)
if(status EQUAL 0)
  message(FATAL_ERROR "QUORVANE_TESTS=ON without GoogleTest configured:\n${text}")
endif()
string(FIND "${text}" "${advice}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "QUORVANE_TESTS=ON without GoogleTest fails without saying how to get it:\n${text}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "OK: without GoogleTest the engine configures alone and the tests ask for it")
