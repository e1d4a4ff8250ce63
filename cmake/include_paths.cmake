# Include lines that step out of their folder. The include views hold the
# layers apart only for lines rooted at the repository ("platform/api/user.h"):
# a line relative to its own file ("../user/key_state.h") is found beside the
# file before any view is searched, and a ".." after a view's link
# ("platform/api/../user/window_manager.h") leaves the view through the
# link's target. So no include line may have a ".." in its path or start at
# the root of the file system; a line may still name a file of its own folder
# or below it.
#
# Included for the function below, or run as a script, which checks every
# source of the layers and fails on the first line that breaks the rule:
#   cmake -DSOURCE=<repository> -DFOLDERS=<folder,folder,...> -DSTAMP=<file to touch>
#         -P include_paths.cmake

# sinkwell_include_path_problems(FILE TEXT RESULT): for each include line of
# TEXT (the contents of FILE, a path relative to the repository) that steps
# out of its folder, a message in the list RESULT.
function(sinkwell_include_path_problems file text result)
  set(problems)
  string(REGEX MATCHALL "(^|\n)[ \t]*#[ \t]*include[ \t]*[\"<][^\">\n]*[\">]" lines "${text}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*include[ \t]*[\"<]([^\">]*)[\">]$" "\\1" path "${line}")
    if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
      list(APPEND problems
        "${file}: #include \"${path}\" steps out of its folder; write it from the repository root")
    endif()
  endforeach()
  set(${result} ${problems} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  string(REPLACE "," ";" folders "${FOLDERS}")
  set(patterns)
  foreach(folder IN LISTS folders)
    list(APPEND patterns ${SOURCE}/${folder}/*.cpp ${SOURCE}/${folder}/*.h)
  endforeach()
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${patterns})
  set(all)
  foreach(file IN LISTS files)
    file(READ ${SOURCE}/${file} text)
    sinkwell_include_path_problems(${file} "${text}" problems)
    list(APPEND all ${problems})
  endforeach()
  if(all)
    list(JOIN all "\n" said)
    message(FATAL_ERROR "${said}")
  endif()
  file(TOUCH ${STAMP})
endif()
