# Build helpers shared by every folder.

# tw_deliverable(<target>): names a shared library "<Deliverable>_x64.so",
# the Linux form of the Windows rule "<word>_x64.dll".
# Every deliverable is listed in the global property TW_DELIVERABLES.
function(tw_deliverable target)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${target}_x64")
  set_property(GLOBAL APPEND PROPERTY TW_DELIVERABLES ${target})
  # Not in the sanitizer tree: there the leak check at exit must still see
  # what the libraries' singletons hold, several of which are made once and
  # never freed.
  if(NOT TW_SANITIZE)
    tw_unloadable(${target})
  endif()
endfunction()

# tw_unloadable(<target>): a shared library that dlclose really unloads, so
# that what a host closes is gone, whatever the host loaded first.
function(tw_unloadable target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
    set(_map ${PROJECT_SOURCE_DIR}/cmake/private_std_symbols.map)
    target_link_options(${target} PRIVATE -Wl,--version-script=${_map})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_map})
  endif()
endfunction()

# tw_sources(<var> <dir>): the .cpp files of a folder, tests left out.
function(tw_sources var dir)
  file(GLOB _all CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER _all EXCLUDE REGEX "_test\\.cpp$")
  set(${var} ${_all} PARENT_SCOPE)
endfunction()

# Tests whose outcome can differ by build (the JSON pool, the process exits,
# the journeys, load) carry the ctest label "release" and are also run in the
# optimised tree; the target release_tests builds everything they need, so
# that tree builds only those:
#   cmake --build build/release --target release_tests
#   ctest --test-dir build/release -L release
# tw_release_tests(<target>...): targets the release set needs.
function(tw_release_tests)
  if(NOT TW_BUILD_TESTS)
    return()
  endif()
  if(NOT TARGET release_tests)
    add_custom_target(release_tests)
  endif()
  add_dependencies(release_tests ${ARGN})
endfunction()

# tw_tests(<name> [RELEASE] DIRS <dir>... LIBS <lib>... SOURCES <file>...):
# one GoogleTest binary from every *_test.cpp of the folders (and the files
# named), registered with ctest; RELEASE puts it in the release set.
function(tw_tests name)
  if(NOT TW_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "RELEASE" "" "DIRS;LIBS;SOURCES" ${ARGN})
  set(_tests ${T_SOURCES})
  foreach(dir IN LISTS T_DIRS)
    file(GLOB _t CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    list(APPEND _tests ${_t})
  endforeach()
  if(NOT _tests)
    return()
  endif()
  add_executable(${name} ${_tests})
  target_link_libraries(${name} PRIVATE ${T_LIBS} twtest GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(T_RELEASE)
    set_tests_properties(${name} PROPERTIES LABELS release)
    tw_release_tests(${name})
  endif()
endfunction()

# tw_add_subdirectories(): adds every sub-folder of the current folder that
# has a CMakeLists.txt, in name order.
function(tw_add_subdirectories)
  file(GLOB _dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS _dirs)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Plug-in modules and their signed packages.
include(${CMAKE_CURRENT_LIST_DIR}/TintwisePackages.cmake)

# Our own data files of the plug-ins folder (capability data, standard values).
include(${CMAKE_CURRENT_LIST_DIR}/TintwiseDataFiles.cmake)

# The key text of the network agent's enciphered files (32 characters whose
# bytes are the key): the agent's proxy password and stored-data copies, and
# the plug-ins' "ProxyFile" key, which writes the agent's proxy file. One
# setting for both; set it per build, never in a log.
set(TW_NETAGENT_DATA_KEY "5c81f0e94b27d6a3e0c95f718b4d2e60" CACHE STRING
  "Key text of the network agent's enciphered files (32 characters)")
