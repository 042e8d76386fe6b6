# Where built programs and libraries look for the libraries they link.
#
# Every one lands in bin/ (or a folder below it) and finds the others through
# $ORIGIN, and through the absolute folders that CMake adds for those below.
# No search path may hold an empty or relative element: the loader looks
# those up from the working folder, so a library of the same name left there
# would be loaded in place of ours or the system's.

set(TW_RUNPATH_DIR ${CMAKE_CURRENT_LIST_DIR}/runpath)

# tw_install(<target>...): installs programs and libraries into bin/, where
# they find each other through $ORIGIN alone. They are built with that
# search path too: a build search path that the install rewrites in place
# is padded at its end with an empty element.
function(tw_install)
  set_target_properties(${ARGN} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS ${ARGN} LIBRARY DESTINATION bin RUNTIME DESTINATION bin)
endfunction()

# The check of every ELF file in bin/, and of the check itself; in the
# release set too, which therefore builds what is installed.
function(tw_runpath_tests)
  if(NOT TW_BUILD_TESTS)
    return()
  endif()
  add_test(NAME runpath_check COMMAND bash ${TW_RUNPATH_DIR}/check_runpath.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  add_test(NAME runpath_check_self_test COMMAND bash ${TW_RUNPATH_DIR}/check_runpath_test.sh ${CMAKE_C_COMPILER})
  set_tests_properties(runpath_check runpath_check_self_test PROPERTIES LABELS release)
  foreach(_installed tintwise7 libAddon tw_proxy_script_helper)
    if(TARGET ${_installed})
      tw_release_tests(${_installed})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL tw_runpath_tests)
