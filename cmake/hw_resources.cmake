# Resources are compiled at build time by rescomp (tools/rescomp). Both
# functions rerun it whenever a source, an ids header a source names, or
# rescomp itself changes; a mistake in a source fails the build with rescomp's
# FILE:LINE:COLUMN message.

# hw_resources(TARGET SOURCES...): links the resources of SOURCES into TARGET,
# a device program or library, as its own resources (LoadStringW(hInstance, …)).
# Call it once per target, with all of the target's sources.
function(hw_resources target)
  set(sources)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE)
    list(APPEND sources "${path}")
  endforeach()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND rescomp --cpp --depfile "${output}.d" -o "${output}" ${sources}
    DEPENDS rescomp ${sources}
    DEPFILE "${output}.d"
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

# hw_language_file(NAME OUTPUT SOURCES...): builds the container file OUTPUT
# (a language file such as Hushwarden.exe.0409.mui; a relative path is taken
# from the top of the build folder) from SOURCES, as the target NAME that is
# part of the default build.
function(hw_language_file name output)
  if(NOT IS_ABSOLUTE "${output}")
    set(output "${CMAKE_BINARY_DIR}/${output}")
  endif()
  set(sources)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE)
    list(APPEND sources "${path}")
  endforeach()
  get_filename_component(folder "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND rescomp --depfile "${output}.d" -o "${output}" ${sources}
    DEPENDS rescomp ${sources}
    DEPFILE "${output}.d"
    COMMENT "Compiling the language file ${output}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${output}")
endfunction()
