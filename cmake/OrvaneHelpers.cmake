# orv_glob_sources(VAR dir...): the .cpp files of the given folders, re-globbed on
# every build so that adding a file needs no edit of a CMakeLists.
function(orv_glob_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# orv_add_test_suite(name dir libs...): one GoogleTest executable per test folder.
function(orv_add_test_suite name dir)
  orv_glob_sources(srcs ${dir})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  # A test that hangs fails after two minutes instead of holding up the run.
  # The registry is one of the build's own (none), never the user's, so that
  # an installation the user registered does not change what the tests see.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ENVIRONMENT "ORVANE_REGISTRY=${CMAKE_BINARY_DIR}/tests/no-registry")
endfunction()
