# Data files that the plug-ins read from the plug-ins folder and that we
# ship ourselves. Each one is built into <build>/plugin-data at its path
# under the plug-ins folder, so that tree is a copy of what the folder must
# hold; scripts/run.sh copies it into the registry, and tests may point the
# readers at it (TW_PLUGIN_DATA_DIR).

set(TW_PLUGIN_DATA_DIR "${CMAKE_BINARY_DIR}/plugin-data")

# tw_enciphered_plugin_data(<target> KIND <data-file kind> SOURCE <plain file>
#                           DESTINATION <path under the plug-ins folder>)
# Enciphers SOURCE with the runtime's keys of KIND ("MonitorCapability",
# "SensorCapability", ...; AES-CBC, as the plug-ins decipher it) into
# <build>/plugin-data/DESTINATION. The target builds with ALL; the output
# path is its property TW_PLUGIN_DATA_FILE.
function(tw_enciphered_plugin_data target)
  cmake_parse_arguments(D "" "KIND;SOURCE;DESTINATION" "" ${ARGN})
  if(NOT D_KIND OR NOT D_SOURCE OR NOT D_DESTINATION)
    message(FATAL_ERROR "tw_enciphered_plugin_data(${target}): KIND, SOURCE and DESTINATION are required")
  endif()
  get_filename_component(_source "${D_SOURCE}" ABSOLUTE)
  set(_out "${TW_PLUGIN_DATA_DIR}/${D_DESTINATION}")
  get_filename_component(_dir "${_out}" DIRECTORY)
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_dir}"
    COMMAND tw7_data_file_tool "${D_KIND}" "${_source}" "${_out}"
    DEPENDS "${_source}" tw7_data_file_tool
    COMMENT "Enciphering ${D_DESTINATION}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${_out}")
  set_property(GLOBAL APPEND PROPERTY TW_PLUGIN_DATA_TARGETS ${target})
  set_target_properties(${target} PROPERTIES TW_PLUGIN_DATA_FILE "${_out}")
endfunction()

# tw_plugin_data(<target> SOURCE <file> DESTINATION <path under the plug-ins folder>)
# Copies SOURCE unchanged into <build>/plugin-data/DESTINATION.
function(tw_plugin_data target)
  cmake_parse_arguments(D "" "SOURCE;DESTINATION" "" ${ARGN})
  if(NOT D_SOURCE OR NOT D_DESTINATION)
    message(FATAL_ERROR "tw_plugin_data(${target}): SOURCE and DESTINATION are required")
  endif()
  get_filename_component(_source "${D_SOURCE}" ABSOLUTE)
  set(_out "${TW_PLUGIN_DATA_DIR}/${D_DESTINATION}")
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} -E copy "${_source}" "${_out}"
    DEPENDS "${_source}"
    COMMENT "Copying ${D_DESTINATION}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${_out}")
  set_property(GLOBAL APPEND PROPERTY TW_PLUGIN_DATA_TARGETS ${target})
  set_target_properties(${target} PROPERTIES TW_PLUGIN_DATA_FILE "${_out}")
endfunction()
