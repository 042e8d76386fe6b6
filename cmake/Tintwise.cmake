# Build helpers shared by every folder.

# tw_deliverable(<target>): names a shared library "<Deliverable>_x64.so",
# the Linux form of the Windows rule "<word>_x64.dll".
# Every deliverable is listed in the global property TW_DELIVERABLES.
# Its exports are what its code marks with default visibility, less what
# TintwiseExports.map takes back; cmake/exports/<target>.exports lists them
# and the exported-symbols test holds every deliverable to its list.
function(tw_deliverable target)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${target}_x64")
  set_property(GLOBAL APPEND PROPERTY TW_DELIVERABLES ${target})
  # Its exports are its interface only (TintwiseExports.map takes back what
  # the compiler exports on its own), so no other library's relocations bind
  # to its copies and dlclose really unloads it. In the sanitizer tree it
  # stays mapped unless the target's TW_UNLOADABLE property says otherwise:
  # there the leak check at exit must still see what its singletons hold,
  # several of which are made once and never freed.
  target_link_options(${target} PRIVATE -Wl,--version-script=${TW_EXPORTS_MAP})
  if(TW_SANITIZE)
    target_link_options(${target} PRIVATE $<$<NOT:$<BOOL:$<TARGET_PROPERTY:TW_UNLOADABLE>>>:-Wl,-z,nodelete>)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TW_EXPORTS_MAP})
endfunction()

# tw_unloadable(<target>): a shared library outside the deliverables that
# dlclose really unloads, whatever the host loaded first.
function(tw_unloadable target)
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
    target_link_options(${target} PRIVATE -Wl,--version-script=${TW_EXPORTS_MAP})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TW_EXPORTS_MAP})
  endif()
endfunction()
set(TW_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/TintwiseExports.map)

# tw_sources(<var> <dir>): the .cpp files of a folder, tests left out.
function(tw_sources var dir)
  file(GLOB _all CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER _all EXCLUDE REGEX "_test\\.cpp$")
  set(${var} ${_all} PARENT_SCOPE)
endfunction()

# Tests whose outcome can differ by build (the JSON pool, the process exits,
# the journeys, load, the checks of what comes from outside) carry the ctest
# label "release" and are also run in the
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

# Search paths of what is built, its installation and their check.
include(${CMAKE_CURRENT_LIST_DIR}/TintwiseRunpath.cmake)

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

# The exported-symbols test (cmake/exports): defined once every folder has
# named its deliverables, so it is built after all of them.
function(tw_exported_symbols_test)
  if(NOT TW_BUILD_TESTS)
    return()
  endif()
  tw_tests(exported_symbols_tests SOURCES ${TW_CMAKE_DIR}/exports/exported_symbols_test.cpp)
  target_compile_definitions(exported_symbols_tests PRIVATE
    TW_EXPORTS_BIN_DIR="${CMAKE_LIBRARY_OUTPUT_DIRECTORY}"
    TW_EXPORTS_LIST_DIR="${TW_CMAKE_DIR}/exports"
    TW_EXPORTS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  get_property(_deliverables GLOBAL PROPERTY TW_DELIVERABLES)
  add_dependencies(exported_symbols_tests ${_deliverables})
endfunction()
set(TW_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tw_exported_symbols_test)
