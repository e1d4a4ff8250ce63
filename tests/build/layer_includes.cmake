# Holds the layers apart: preprocesses one include line with the include
# folders that a source of each layer is really compiled with (read from the
# build's compile_commands.json), and checks that what the layer may not
# include is not found, while what it may include is. Every forbidden header
# is first found from the repository root, so a renamed header fails this
# check instead of passing it for nothing.
#
# cmake -DCOMPILER=c++ -DSOURCE=<repository> -DCOMMANDS=<compile_commands.json>
#       -P layer_includes.cmake

# A source of each layer, whose compile command gives the layer's folders.
set(PROGRAM saver/saver_window.cpp)
set(CORE platform/user/window_manager.cpp)
set(HEADLESS platform/headless/headless_backend.cpp)
set(X11 platform/x11/x11_backend.cpp)
set(LOCK platform/lock/input_grab.cpp)
set(GUARDIAN platform/guardian/guardian.cpp)
set(WAYLAND_GUARDIAN platform/wayland_guardian/wayland_guardian.cpp)
set(STARTUP platform/startup/task.cpp)

# layer | header | may the layer include it?
set(cases
  "PROGRAM|platform/api/user.h|yes"
  "PROGRAM|platform/user/window_manager.h|no"     # the program into the core
  "PROGRAM|platform/backend/backend.h|no"         # the program into the seam
  "PROGRAM|platform/headless/headless_backend.h|no"
  "CORE|platform/backend/backend.h|yes"
  "CORE|platform/user/window_manager.h|yes"
  "CORE|platform/x11/x11_backend.h|no"            # the core into a backend
  "CORE|platform/headless/headless_backend.h|no"
  "CORE|platform/startup/task.h|no"               # the core into the start-up
  "HEADLESS|platform/backend/surface.h|yes"
  "HEADLESS|platform/x11/x11_backend.h|no"        # a backend into the other
  "HEADLESS|platform/user/window_manager.h|no"    # a backend into the core
  "X11|platform/api/types.h|yes"
  "X11|platform/headless/headless_backend.h|no"   # a backend into the other
  "X11|platform/user/window_manager.h|no"
  "X11|platform/startup/task.h|no"
  "X11|platform/lock/input_grab.h|yes"
  "LOCK|platform/backend/geometry.h|yes"
  "LOCK|platform/x11/x11_backend.h|no"            # the lock code into a user of it
  "LOCK|platform/guardian/guardian.h|no"
  "LOCK|platform/api/messages.h|yes"
  "GUARDIAN|platform/lock/link_protocol.h|yes"
  "GUARDIAN|platform/x11/x11_backend.h|no"        # the guardian into the backend
  "GUARDIAN|platform/user/window_manager.h|no"
  "GUARDIAN|platform/wayland/output_resolution.h|no"  # the X guardian into Wayland
  "WAYLAND_GUARDIAN|platform/guardian/guardian_loop.h|yes"
  "WAYLAND_GUARDIAN|platform/wayland/output_resolution.h|yes"
  "WAYLAND_GUARDIAN|platform/x11/x11_backend.h|no"
  "WAYLAND_GUARDIAN|platform/user/window_manager.h|no"
  "STARTUP|platform/guardian/guardian.h|yes"
  "STARTUP|platform/wayland_guardian/wayland_guardian.h|yes"
  "STARTUP|platform/user/window_manager.h|yes"
  "STARTUP|frame/texts.h|yes"
  "STARTUP|platform/headless/headless_backend.h|no"   # the start-up into a backend's insides
  "STARTUP|platform/x11/x11_backend.h|no"
  "STARTUP|platform/wayland/xkb_keyboard.h|no")

# Include lines relative to their file: layer | the folder of the including
# file ("-" for any) | the include line. The compiler finds each, with the
# include folders of the layer (a relative line is found beside its file
# before any view is searched, and a ".." after a view's link leaves the view
# through the link's target), so only the source scan of
# cmake/include_paths.cmake, which the build runs before any layer compiles,
# can refuse them; it must refuse each.
set(relative_cases
  "PROGRAM|animation|../platform/user/key_state.h"       # the program into the core
  "X11|platform/x11|../user/key_state.h"                 # a backend into the core
  "HEADLESS|platform/headless|../x11/x11_backend.h"      # a backend into the other
  "GUARDIAN|platform/guardian|../user/window_manager.h"  # the guardian into the core
  "LOCK|platform/lock|../user/window_manager.h"          # the lock code into the core
  "X11|-|platform/api/../user/window_manager.h")         # out of a view through its link

include(${SOURCE}/cmake/include_paths.cmake)

set(scratch ${CMAKE_CURRENT_BINARY_DIR}/layer_includes)
file(MAKE_DIRECTORY ${scratch})

# Preprocesses `#include "header"` with the include folders `dirs`; sets
# `found` to whether the header was found and `output` to what the compiler said.
function(preprocess header dirs found output)
  string(MAKE_C_IDENTIFIER ${header} name)
  set(file ${scratch}/${name}.cpp)
  file(WRITE ${file} "#include \"${header}\"\n")
  set(flags)
  foreach(dir IN LISTS dirs)
    list(APPEND flags -I${dir})
  endforeach()
  execute_process(COMMAND ${COMPILER} -std=c++20 -E ${flags} ${file} -o /dev/null
    RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  if(status EQUAL 0)
    set(${found} TRUE PARENT_SCOPE)
  else()
    set(${found} FALSE PARENT_SCOPE)
  endif()
  set(${output} "${said}" PARENT_SCOPE)
endfunction()

file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")

# The -I and -isystem folders of the compile command of `source`.
function(include_folders source result)
  set(dirs)
  foreach(index RANGE ${last})
    string(JSON file GET "${commands}" ${index} file)
    if(file STREQUAL source)
      string(JSON command GET "${commands}" ${index} command)
      string(REGEX MATCHALL "(-I|-isystem )[^ ]+" flags "${command}")
      foreach(flag IN LISTS flags)
        string(REGEX REPLACE "^(-I|-isystem )" "" dir "${flag}")
        list(APPEND dirs ${dir})
      endforeach()
      break()
    endif()
  endforeach()
  set(${result} ${dirs} PARENT_SCOPE)
endfunction()

# Tries one case; sets `problem` to what is wrong, or to nothing.
function(try_case layer header allowed problem)
  set(${problem} "" PARENT_SCOPE)
  include_folders(${SOURCE}/${${layer}} dirs)
  if(NOT dirs)
    set(${problem} "no compile command with include folders for ${${layer}} (the ${layer} layer)" PARENT_SCOPE)
    return()
  endif()
  preprocess(${header} "${SOURCE}" in_tree said)
  if(NOT in_tree)
    set(${problem} "${header} is not found from the repository root (moved?):\n${said}" PARENT_SCOPE)
    return()
  endif()
  preprocess(${header} "${dirs}" found said)
  if(allowed STREQUAL "yes" AND NOT found)
    set(${problem} "${layer} may include ${header}, but it does not compile:\n${said}" PARENT_SCOPE)
  elseif(allowed STREQUAL "no" AND found)
    set(${problem} "${layer} must not include ${header}, yet it is found" PARENT_SCOPE)
  elseif(allowed STREQUAL "no" AND NOT said MATCHES "${header}")
    set(${problem} "${layer} including ${header} failed for another reason than a missing file:\n${said}"
      PARENT_SCOPE)
  endif()
endfunction()

# Tries one relative case: a probe file in `folder` of a scratch tree that
# holds, at its place, a link to the folder of the header the line names;
# sets `problem` to what is wrong, or to nothing.
function(try_relative_case layer folder line problem)
  set(${problem} "" PARENT_SCOPE)
  include_folders(${SOURCE}/${${layer}} dirs)
  string(MAKE_C_IDENTIFIER "${layer}_${folder}_${line}" name)
  set(tree ${scratch}/${name})
  file(REMOVE_RECURSE ${tree})
  if(folder STREQUAL "-")
    set(folder .)
  else()
    cmake_path(SET header NORMALIZE "${folder}/${line}")
    cmake_path(GET header PARENT_PATH header_folder)
    cmake_path(GET header_folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${tree}/${parent})
    file(CREATE_LINK ${SOURCE}/${header_folder} ${tree}/${header_folder} SYMBOLIC)
  endif()
  set(probe ${tree}/${folder}/probe.cpp)
  file(WRITE ${probe} "#include \"${line}\"\n")
  set(flags)
  foreach(dir IN LISTS dirs)
    list(APPEND flags -I${dir})
  endforeach()
  execute_process(COMMAND ${COMPILER} -std=c++20 -E ${flags} ${probe} -o /dev/null
    RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  # Found, even when the header's own includes are not: the error is then
  # the header's, not the probe's line.
  if(NOT status EQUAL 0 AND said MATCHES "probe\\.cpp:1:[0-9]+: fatal error")
    set(${problem} "${layer}: #include \"${line}\" in ${folder} is not even found, so it shows nothing:\n${said}"
      PARENT_SCOPE)
    return()
  endif()
  file(READ ${probe} text)
  sinkwell_include_path_problems(${folder}/probe.cpp "${text}" refusals)
  if(NOT refusals)
    set(${problem} "${layer}: #include \"${line}\" in ${folder} compiles, and the source scan lets it pass"
      PARENT_SCOPE)
  endif()
endfunction()

set(failures 0)
foreach(case IN LISTS relative_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 folder)
  list(GET fields 2 line)
  try_relative_case(${layer} ${folder} ${line} problem)
  if(problem)
    message(SEND_ERROR "${problem}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${layer}: #include \"${line}\" in ${folder} compiles, and the source scan refuses it")
  endif()
endforeach()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 allowed)
  try_case(${layer} ${header} ${allowed} problem)
  if(problem)
    message(SEND_ERROR "${problem}")
    math(EXPR failures "${failures} + 1")
  elseif(allowed STREQUAL "yes")
    message(STATUS "${layer}: #include \"${header}\" compiles, as it may")
  else()
    message(STATUS "${layer}: #include \"${header}\" is not found, as it must not be")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include rules do not hold")
endif()
