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
#                     [DLLS DLL...] [M32 FOLDER])
# makes ${CMAKE_CURRENT_BINARY_DIR}/NAME.exe and the target NAME; DLLS are the
# Windows libraries it imports besides user32 and kernel32. With M32 it is
# the 32-bit build (the Linux half and the libraries built with -m32, see
# qmr_m32_library), made as FOLDER/NAME.exe under the target NAME-FOLDER.
function(qmr_winelib_program name)
  cmake_parse_arguments(W "" "LINUX;M32" "WINDOWS;LIBRARIES;DLLS" ${ARGN})
  set(dlls user32 kernel32 ${W_DLLS})
  list(TRANSFORM dlls PREPEND -l)
  # Everything linked into a shared object is position-independent.
  set_target_properties(${W_LINUX} ${W_LIBRARIES} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # The configured flags (the build type's, a packager's), as the host's compiler gets them.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(configured UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  separate_arguments(linking UNIX_COMMAND "${CMAKE_SHARED_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS_${config}}")
  set(flags -std=c++20 ${configured} -Wall -Wextra -fno-short-wchar -I${PROJECT_SOURCE_DIR}/src)
  set(bits)
  set(folder ${CMAKE_CURRENT_BINARY_DIR})
  set(target ${name})
  if(W_M32)
    set(bits -m32)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${W_M32})
    set(target ${name}-${W_M32})
  endif()
  set(objects)
  foreach(source ${W_WINDOWS})
    get_filename_component(base ${source} NAME_WE)
    get_filename_component(path ${source} ABSOLUTE)
    set(object ${folder}/${name}.winelib/${base}.o)
    add_custom_command(OUTPUT ${object}
                       COMMAND ${QMR_WINEGXX} ${bits} ${flags} -MD -MF ${object}.d -c ${path} -o ${object}
                       DEPENDS ${path} DEPFILE ${object}.d
                       COMMENT "Building ${name}'s Windows half: ${base}.cpp (wineg++)" VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(libraries)
  foreach(library ${W_LIBRARIES})
    list(APPEND libraries $<TARGET_FILE:${library}>)
  endforeach()
  set(linked ${folder}/${name}.winelib/${name}.exe)
  set(program ${folder}/${name}.exe)
  add_custom_command(OUTPUT ${program}
                     COMMAND ${QMR_WINEGXX} ${bits} ${linking} -o ${linked} $<TARGET_OBJECTS:${W_LINUX}> ${objects}
                             -Wl,--start-group ${libraries} -Wl,--end-group -Wl,-z,relro -Wl,-z,now ${dlls}
                     COMMAND ${CMAKE_COMMAND} -E rename ${linked}.so ${program}
                     DEPENDS ${W_LINUX} ${W_LIBRARIES} ${objects} $<TARGET_OBJECTS:${W_LINUX}>
                     COMMENT "Linking ${target}: ${name}.exe (wineg++ ${bits})" COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${program})
endfunction()

# The 32-bit Winelib build needs the 32-bit libraries of Wine (Debian:
# libwine-dev:i386) and of the compiler (g++-multilib): tried once here.
function(qmr_winelib_m32_works result)
  if(DEFINED CACHE{QMR_WINELIB_M32})
    set(${result} ${QMR_WINELIB_M32} PARENT_SCOPE)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles/winelib-m32)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/linux.cpp "#include <string>\nint Linux() { return int(std::string(\"ab\").size()); }\n")
  file(WRITE ${dir}/windows.cpp "#include <windows.h>\nint Linux();\nint main() { return Linux() + int(GetCurrentProcessId() & 0); }\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -m32 -fPIC -c linux.cpp -o linux.o
                  COMMAND_ECHO NONE WORKING_DIRECTORY ${dir} RESULT_VARIABLE a OUTPUT_QUIET ERROR_QUIET)
  set(works OFF)
  if(a EQUAL 0)
    execute_process(COMMAND ${QMR_WINEGXX} -m32 -o try.exe windows.cpp linux.o -lkernel32
                    WORKING_DIRECTORY ${dir} RESULT_VARIABLE b OUTPUT_QUIET ERROR_QUIET)
    if(b EQUAL 0)
      set(works ON)
    endif()
  endif()
  set(QMR_WINELIB_M32 ${works} CACHE INTERNAL "wineg++ -m32 and g++ -m32 make a 32-bit Winelib program")
  set(${result} ${works} PARENT_SCOPE)
endfunction()

# qmr_m32_library(TARGET): TARGET_m32, the same sources built with -m32,
# with TARGET's include folders and definitions (its dependencies' too), for
# a 32-bit Winelib program. Not built unless such a program needs it.
function(qmr_m32_library target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(type ${target} TYPE)
  set(files)
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    list(APPEND files ${source})
  endforeach()
  if(type STREQUAL "OBJECT_LIBRARY")
    add_library(${target}_m32 OBJECT EXCLUDE_FROM_ALL ${files})
  else()
    add_library(${target}_m32 STATIC EXCLUDE_FROM_ALL ${files})
  endif()
  target_include_directories(${target}_m32 PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target}_m32 PRIVATE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_compile_options(${target}_m32 PRIVATE -m32)
endfunction()
