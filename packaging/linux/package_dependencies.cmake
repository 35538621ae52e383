# CPack reads this as it makes each package (CPACK_PROJECT_CONFIG_FILE). For the .deb it finds what the
# programs and the RtAudio module need with dpkg-shlibdeps, as CPack's own scan would, but keeps them apart:
# the programs' libraries are Depends, the module's others only Recommends. The module is opened only where
# no PulseAudio server (PulseAudio itself or PipeWire's) answers, and the program runs on (silent there) when
# it cannot be opened, so RtAudio and ALSA need not be forced onto a PulseAudio or PipeWire desktop.
# CPack reads this outside any project, with the old policies; the list test below needs the new one.
cmake_policy(SET CMP0057 NEW)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# dpkg-shlibdeps wants a source package's control file to read; a minimal one in a folder of its own.
set(raziz_shlibdeps_dir ${CPACK_RAZIZ_BINARY_DIR}/shlibdeps)
file(MAKE_DIRECTORY ${raziz_shlibdeps_dir}/debian)
file(WRITE ${raziz_shlibdeps_dir}/debian/control "Source: raziz\n\nPackage: raziz\nArchitecture: any\n")

# The packages FILES... link against, as a Depends list ("" for none).
function(raziz_shared_libraries_of out)
  execute_process(COMMAND dpkg-shlibdeps -O ${ARGN}
                  WORKING_DIRECTORY ${raziz_shlibdeps_dir}
                  OUTPUT_VARIABLE found ERROR_VARIABLE problems RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps ${ARGN} failed:\n${problems}")
  endif()
  string(REGEX MATCH "shlibs:Depends=([^\n]*)" _ "${found}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

raziz_shared_libraries_of(raziz_programs_need ${CPACK_RAZIZ_PROGRAMS})
set(raziz_module_needs "")
if(EXISTS ${CPACK_RAZIZ_MODULE})  # a build without RtAudio has no module
  raziz_shared_libraries_of(raziz_module_needs ${CPACK_RAZIZ_MODULE})
endif()

# A module's dependency the programs have too stays only in Depends.
# Package names only, compared as list items (names such as libstdc++6 are no regular expressions).
set(raziz_program_packages "")
string(REPLACE ", " ";" raziz_program_list "${raziz_programs_need}")
foreach(dependency IN LISTS raziz_program_list)
  string(REGEX MATCH "^[^ ]+" name "${dependency}")
  list(APPEND raziz_program_packages "${name}")
endforeach()
set(raziz_recommends "")
string(REPLACE ", " ";" raziz_module_list "${raziz_module_needs}")
foreach(dependency IN LISTS raziz_module_list)
  string(REGEX MATCH "^[^ ]+" name "${dependency}")
  if(NOT name IN_LIST raziz_program_packages)
    list(APPEND raziz_recommends "${dependency}")
  endif()
endforeach()
list(JOIN raziz_recommends ", " raziz_recommends)

# libpulse is opened when the sound starts, not linked, so no scan finds it. libpipewire too, where the
# server is PipeWire's; without it the program plays through libpulse there as well, so it is recommended.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${raziz_programs_need}, libpulse0")
if(raziz_recommends)
  string(APPEND raziz_recommends ", ")
endif()
string(APPEND raziz_recommends "libpipewire-0.3-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${raziz_recommends}")
