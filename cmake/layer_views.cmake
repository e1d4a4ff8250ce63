# Include views: the build's way of holding the layers apart.
#
# A layer's view is the folder views/LAYER in the build tree. It holds a
# symbolic link for each folder (or single header) of the source tree that the
# layer may include, at the same place relative to the view's root as the
# folder has in the source tree. A target of the layer gets the view as its only
# include folder, so "platform/api/user.h" resolves through the link, while a
# header of a folder the layer may not use is simply not there.
#
# tests/build/layer_includes.cmake compiles one include in each forbidden
# direction against these views and expects it to fail.

set(SINKWELL_VIEWS_DIR ${CMAKE_BINARY_DIR}/views)

# sinkwell_layer_view(LAYER PATH...): makes the view of LAYER, afresh at each
# configure, with links to the source PATHs.
function(sinkwell_layer_view layer)
  set(view ${SINKWELL_VIEWS_DIR}/${layer})
  # The links are removed, not followed.
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "the view ${layer} names ${path}, which is not in the source tree")
    endif()
    get_filename_component(parent ${view}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
  endforeach()
endfunction()

# sinkwell_layer_uses(TARGET LAYER): TARGET compiles against LAYER's view alone.
# PRIVATE, so that linking a layer's library gives no one its view.
function(sinkwell_layer_uses target layer)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_include_directories(${target} PRIVATE ${SINKWELL_VIEWS_DIR}/${layer})
endfunction()

# sinkwell_layer_sources(VARIABLE FOLDER...): the .cpp files in the FOLDERs and
# their subfolders.
function(sinkwell_layer_sources variable)
  set(patterns)
  foreach(folder IN LISTS ARGN)
    list(APPEND patterns ${folder}/*.cpp)
  endforeach()
  set(sources)
  if(patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
  endif()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
