# The Wayland protocols the backend speaks, as C code that wayland-scanner
# generates at build time from the protocols' XML descriptions: the ones of
# wayland-protocols from where its package puts them, the wlroots ones from
# SINKWELL_WLR_PROTOCOLS_DIR, which scripts/wlr-protocols fills.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-protocols and wayland-scanner are missing: run scripts/install-deps")
endif()
set(SINKWELL_WLR_PROTOCOLS_DIR ${CMAKE_SOURCE_DIR}/.deps/wlr-protocols CACHE PATH
  "Folder with the wlroots protocol descriptions (scripts/wlr-protocols fills .deps/wlr-protocols)")

set(SINKWELL_PROTOCOL_HEADERS_DIR ${CMAKE_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${SINKWELL_PROTOCOL_HEADERS_DIR})

# sinkwell_wayland_protocols(TARGET SIDE XML...): a static library TARGET of
# the generated code, for the client or the server SIDE; its headers are
# NAME-client-protocol.h (or -server-) in SINKWELL_PROTOCOL_HEADERS_DIR.
function(sinkwell_wayland_protocols target side)
  set(sources)
  foreach(xml IN LISTS ARGN)
    if(NOT EXISTS ${xml})
      message(FATAL_ERROR "${xml} is missing: run scripts/install-deps (or scripts/wlr-protocols)")
    endif()
    get_filename_component(name ${xml} NAME_WE)
    set(header ${SINKWELL_PROTOCOL_HEADERS_DIR}/${name}-${side}-protocol.h)
    # The code is the same for both sides; each side's library has its own copy.
    set(code ${SINKWELL_PROTOCOL_HEADERS_DIR}/${name}-${side}-code.c)
    add_custom_command(OUTPUT ${header} COMMAND ${WAYLAND_SCANNER} ${side}-header ${xml} ${header}
      DEPENDS ${xml} VERBATIM)
    add_custom_command(OUTPUT ${code} COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml} VERBATIM)
    list(APPEND sources ${header} ${code})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} SYSTEM PUBLIC ${SINKWELL_PROTOCOL_HEADERS_DIR})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
endfunction()

set(SINKWELL_CLIENT_PROTOCOLS
  ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml
  ${WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml
  ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml
  ${WAYLAND_PROTOCOLS_DIR}/staging/ext-session-lock/ext-session-lock-v1.xml
  ${SINKWELL_WLR_PROTOCOLS_DIR}/wlr-layer-shell-unstable-v1.xml
  ${SINKWELL_WLR_PROTOCOLS_DIR}/wlr-screencopy-unstable-v1.xml
  ${SINKWELL_WLR_PROTOCOLS_DIR}/wlr-input-inhibitor-unstable-v1.xml)
sinkwell_wayland_protocols(wayland_client_protocols client ${SINKWELL_CLIENT_PROTOCOLS})
target_link_libraries(wayland_client_protocols PUBLIC PkgConfig::WAYLAND_CLIENT)

# The server side of the session lock, for the tests' own compositor.
pkg_check_modules(WAYLAND_SERVER REQUIRED IMPORTED_TARGET wayland-server)
sinkwell_wayland_protocols(wayland_server_protocols server
  ${WAYLAND_PROTOCOLS_DIR}/staging/ext-session-lock/ext-session-lock-v1.xml)
target_link_libraries(wayland_server_protocols PUBLIC PkgConfig::WAYLAND_SERVER)
