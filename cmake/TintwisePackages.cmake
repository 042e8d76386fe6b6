# Plug-in modules and their signed packages.
#
# The build tree's own key pair signs every package. It is made once per
# build tree, in <build>/package-keys (private half readable by its owner
# only), and never leaves it; that tree's libAddon trusts its public half by
# default (TW_PACKAGE_PUBLIC_KEY). Another signing key: set
# TW_PACKAGE_SIGNING_KEY to a PEM private key and TW_PACKAGE_PUBLIC_KEY to
# its public half.

set(TW_PACKAGE_KEY_DIR "${CMAKE_BINARY_DIR}/package-keys")
set(TW_PACKAGE_BUILD_PRIVATE_KEY "${TW_PACKAGE_KEY_DIR}/package_private.pem")
set(TW_PACKAGE_BUILD_PUBLIC_KEY "${TW_PACKAGE_KEY_DIR}/package_public.pem")

find_program(TW_OPENSSL_PROGRAM openssl)
if(NOT EXISTS "${TW_PACKAGE_BUILD_PRIVATE_KEY}" OR NOT EXISTS "${TW_PACKAGE_BUILD_PUBLIC_KEY}")
  if(NOT TW_OPENSSL_PROGRAM)
    message(FATAL_ERROR "openssl is needed once to make the build tree's package key pair (apt-get install openssl)")
  endif()
  file(MAKE_DIRECTORY "${TW_PACKAGE_KEY_DIR}")
  file(CHMOD "${TW_PACKAGE_KEY_DIR}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(
    COMMAND "${TW_OPENSSL_PROGRAM}" genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048
            -out "${TW_PACKAGE_BUILD_PRIVATE_KEY}.new"
    RESULT_VARIABLE _tw_key_result OUTPUT_QUIET ERROR_QUIET)
  if(_tw_key_result EQUAL 0)
    file(CHMOD "${TW_PACKAGE_BUILD_PRIVATE_KEY}.new" FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
    execute_process(
      COMMAND "${TW_OPENSSL_PROGRAM}" pkey -in "${TW_PACKAGE_BUILD_PRIVATE_KEY}.new" -pubout
              -out "${TW_PACKAGE_BUILD_PUBLIC_KEY}"
      RESULT_VARIABLE _tw_key_result OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT _tw_key_result EQUAL 0)
    message(FATAL_ERROR "could not make the package key pair in ${TW_PACKAGE_KEY_DIR}")
  endif()
  file(RENAME "${TW_PACKAGE_BUILD_PRIVATE_KEY}.new" "${TW_PACKAGE_BUILD_PRIVATE_KEY}")
  message(STATUS "Made the build tree's package signing key pair in ${TW_PACKAGE_KEY_DIR}")
endif()

set(TW_PACKAGE_SIGNING_KEY "${TW_PACKAGE_BUILD_PRIVATE_KEY}"
    CACHE FILEPATH "PEM file of the RSA private key that this build signs plug-in packages with")

# Every package of the build lands here; scripts/run.sh installs them all.
set(TW_PACKAGE_OUTPUT_DIR "${CMAKE_BINARY_DIR}/packages")

# tw_plugin_module(<target> NAME <plug-in name> [AUTOSTART] [TEST_ONLY]
#                  [VERSION <a.b.c.d>] SOURCES <files>... [LIBS <libraries>...])
# Builds the plug-in module <target>_x64.so and its signed package
# <build>/packages/<target>.zip: "manifest.json" (name, version, autoStart,
# and a "linux.x86_64" section naming the module as main library and as an
# export), the module under "linux.x86_64/", and ".sign". A TEST_ONLY module
# and its package stay out of bin/ and packages/ (nothing installs or links
# them but the tests that ask for the <target>_package target); the package
# file is the target property TW_PACKAGE_FILE.
function(tw_plugin_module target)
  cmake_parse_arguments(M "AUTOSTART;TEST_ONLY" "NAME;VERSION;HOOK_FOLDER" "SOURCES;LIBS" ${ARGN})
  if(NOT M_NAME)
    message(FATAL_ERROR "tw_plugin_module(${target}): NAME is required")
  endif()
  if(NOT M_VERSION)
    set(M_VERSION "${PROJECT_VERSION}.0")
  endif()
  add_library(${target} SHARED ${M_SOURCES})
  tw_deliverable(${target})
  target_link_libraries(${target} PRIVATE ${M_LIBS})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)

  set(_module "${target}_x64.so")
  # A hook module, which a bridge loads by path, is exported below the
  # exports folder as "<folder>/lin.x86_64/<module>", where the hook path
  # "<folder>/_platform_/<module without .so>" finds it; the libraries it
  # links lie two folders up.
  set(_export "${_module}")
  if(M_HOOK_FOLDER)
    set(_export "${M_HOOK_FOLDER}/lin.x86_64/${_module}")
    set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN;$ORIGIN/../.." INSTALL_RPATH "$ORIGIN;$ORIGIN/../..")
  endif()
  if(M_AUTOSTART)
    set(_auto true)
  else()
    set(_auto false)
  endif()
  set(_manifest "${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.json")
  file(CONFIGURE OUTPUT "${_manifest}" CONTENT "{
  \"name\": \"${M_NAME}\",
  \"version\": \"${M_VERSION}\",
  \"autoStart\": ${_auto},
  \"linux.x86_64\": {
    \"main\": \"${_export}\",
    \"exports\": [\"${_export}\"]
  }
}
" @ONLY)
  set(_package_dir "${TW_PACKAGE_OUTPUT_DIR}")
  if(M_TEST_ONLY)
    set(_package_dir "${CMAKE_BINARY_DIR}/bin/tw7_testlibs")
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${_package_dir}")
  endif()
  set(_package "${_package_dir}/${target}.zip")
  add_custom_command(
    OUTPUT "${_package}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_package_dir}"
    COMMAND tw_package_tool pack --key "${TW_PACKAGE_SIGNING_KEY}" --out "${_package}"
            "manifest.json=${_manifest}" "linux.x86_64/${_export}=$<TARGET_FILE:${target}>"
    DEPENDS ${target} tw_package_tool "${_manifest}" "${TW_PACKAGE_SIGNING_KEY}"
    COMMENT "Packing and signing ${target}"
    VERBATIM)
  if(M_TEST_ONLY)
    add_custom_target(${target}_package DEPENDS "${_package}")
  else()
    add_custom_target(${target}_package ALL DEPENDS "${_package}")
    set_property(GLOBAL APPEND PROPERTY TW_PLUGIN_PACKAGES "${_package}")
    set_property(GLOBAL APPEND PROPERTY TW_PLUGIN_PACKAGE_TARGETS ${target}_package)
  endif()
  set_target_properties(${target} PROPERTIES TW_PACKAGE_FILE "${_package}")
endfunction()
