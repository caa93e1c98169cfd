# SPDX-License-Identifier: GPL-3.0-or-later
# Winelib programs: Linux shared objects that Wine runs as Windows programs.
# Their Linux half is built by the host's compiler, their Windows half by
# Wine's, wineg++, which also links the two; the halves never see each
# other's system headers (Windows' and the C library's clash), only headers
# of plain C++ types. The program is the shared object itself, named
# NAME.exe, so that `wine NAME.exe` runs it (winegcc's own start script of
# that name would be handed to Wine as a Windows program, which does
# nothing). QMR_WINEGXX is empty where Wine's compiler is missing (Debian:
# wine64-tools, libwine-dev). Debian's plain name wineg++ is an alternative
# that only the wine package makes, so the compiler's own name is looked
# for too.
find_program(QMR_WINEGXX NAMES wineg++ wineg++-stable)

# qmr_winelib_program(NAME LINUX OBJECT_LIBRARY WINDOWS SOURCE... LIBRARIES STATIC_LIBRARY...
#                     [DLLS DLL...])
# makes ${CMAKE_CURRENT_BINARY_DIR}/NAME.exe and the target NAME; DLLS are the
# Windows libraries it imports besides user32 and kernel32.
function(qmr_winelib_program name)
  cmake_parse_arguments(W "" "LINUX" "WINDOWS;LIBRARIES;DLLS" ${ARGN})
  set(dlls user32 kernel32 ${W_DLLS})
  list(TRANSFORM dlls PREPEND -l)
  # Everything linked into a shared object is position-independent.
  set_target_properties(${W_LINUX} ${W_LIBRARIES} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set(flags -std=c++20 -O2 -g -Wall -Wextra -fno-short-wchar -I${PROJECT_SOURCE_DIR}/src)
  set(objects)
  foreach(source ${W_WINDOWS})
    get_filename_component(base ${source} NAME_WE)
    get_filename_component(path ${source} ABSOLUTE)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}.winelib/${base}.o)
    add_custom_command(OUTPUT ${object}
                       COMMAND ${QMR_WINEGXX} ${flags} -MD -MF ${object}.d -c ${path} -o ${object}
                       DEPENDS ${path} DEPFILE ${object}.d
                       COMMENT "Building ${name}'s Windows half: ${base}.cpp (wineg++)" VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(libraries)
  foreach(library ${W_LIBRARIES})
    list(APPEND libraries $<TARGET_FILE:${library}>)
  endforeach()
  set(linked ${CMAKE_CURRENT_BINARY_DIR}/${name}.winelib/${name}.exe)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe)
  add_custom_command(OUTPUT ${program}
                     COMMAND ${QMR_WINEGXX} -o ${linked} $<TARGET_OBJECTS:${W_LINUX}> ${objects}
                             -Wl,--start-group ${libraries} -Wl,--end-group -Wl,-z,relro -Wl,-z,now ${dlls}
                     COMMAND ${CMAKE_COMMAND} -E rename ${linked}.so ${program}
                     DEPENDS ${W_LINUX} ${W_LIBRARIES} ${objects} $<TARGET_OBJECTS:${W_LINUX}>
                     COMMENT "Linking ${name}.exe (wineg++)" COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${program})
endfunction()
