# Holds the platform's handles apart: compiles a few calls of the device
# contexts, the window table, the message functions, the timers, the
# activation, the menus, cursors, icons, and of the dialogs and windows that
# take a module's instance, with the include folders of a core source (read
# from the build's compile_commands.json) and checks that a call with one kind of handle where another is meant (a window's and a context's
# swapped, say), or with bare 16-bit numbers, does not compile, while the call
# written right does.
#
# cmake -DCOMPILER=c++ -DSOURCE=<repository> -DCOMMANDS=<compile_commands.json>
#       -P strong_handles.cmake

set(CORE platform/user/window_manager.cpp)

# call | does it compile?
set(cases
  "contexts.release(window, context)|yes"
  "contexts.release(context, window)|no"
  "contexts.release(hwnd, hdc)|no"
  "contexts.fill(window, platform::Rect{}, 0)|no"
  "contexts.copy(context, platform::Rect{}, window, platform::Point{})|no"
  "contexts.releaseAll(context)|no"
  "manager.find(window)|yes"
  "manager.find(context)|no"
  "manager.find(hwnd)|no"
  "manager.isWithin(window, context)|no"
  "manager.childrenOf(hdc)|no"
  "platform::sendMessage(window, WM_PAINT, 0, 0)|yes"
  "platform::sendMessage(context, WM_PAINT, 0, 0)|no"
  "platform::sendMessage(hdc, WM_PAINT, hwnd, 0)|no"
  "platform::Timers::instance().stop(context, 1)|no"
  "platform::Activation::instance().setFocus(context)|no"
  "platform::InputRouter::instance().capture(hdc)|no"
  "platform::setMenuItemFlags(platform::MenuHandle{}, SC_CLOSE, 0)|yes"
  "platform::setMenuItemFlags(window, SC_CLOSE, 0)|no"
  "platform::setMenuItemFlags(hwnd, SC_CLOSE, 0)|no"
  "platform::systemMenuOf(context, platform::SystemMenuRequest::OwnCopy)|no"
  "platform::CursorState::instance().set(platform::IconHandle{})|no"
  "platform::iconArt(platform::CursorHandle{})|no"
  "platform::createDialog(platform::DialogLayout{}, window, nullptr, platform::programInstance)|yes"
  "platform::createDialog(platform::DialogLayout{}, platform::programInstance, nullptr, window)|no"
  "platform::createDialog(platform::DialogLayout{}, window, nullptr, 0x0A11)|no"
  "platform::createDialog(platform::DialogLayout{}, window, nullptr, hwnd)|no"
  "platform::createWindow(0, nullptr, nullptr, 0, 0, 0, 0, 0, window, 0, hwnd, nullptr)|no"
  "platform::createWindow(0, nullptr, nullptr, 0, 0, 0, 0, 0, platform::programInstance, 0, window, nullptr)|no"
  "platform::findDialogTemplate(hwnd, nullptr)|no"
  "platform::findIcon(window, IDI_APPLICATION)|no"
  "manager.find(window)->instance = window|no")

file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(dirs)
foreach(index RANGE ${last})
  string(JSON file GET "${commands}" ${index} file)
  if(file STREQUAL "${SOURCE}/${CORE}")
    string(JSON command GET "${commands}" ${index} command)
    string(REGEX MATCHALL "(-I|-isystem )[^ ]+" flags "${command}")
    foreach(flag IN LISTS flags)
      string(REGEX REPLACE "^(-I|-isystem )" "" dir "${flag}")
      list(APPEND dirs -I${dir})
    endforeach()
    break()
  endif()
endforeach()
if(NOT dirs)
  message(FATAL_ERROR "no compile command with include folders for ${CORE}")
endif()

set(scratch ${CMAKE_CURRENT_BINARY_DIR}/strong_handles)
file(MAKE_DIRECTORY ${scratch})
set(failures 0)
set(number 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 call)
  list(GET fields 1 compiles)
  math(EXPR number "${number} + 1")
  set(file ${scratch}/call${number}.cpp)
  file(WRITE ${file} "#include \"platform/api/messages.h\"
#include \"platform/gdi/device_contexts.h\"
#include \"platform/runtime/session.h\"
#include \"platform/user/activation.h\"
#include \"platform/user/cursor_state.h\"
#include \"platform/user/dialog_manager.h\"
#include \"platform/user/icons.h\"
#include \"platform/user/input_router.h\"
#include \"platform/user/message_queue.h\"
#include \"platform/user/system_menu.h\"
#include \"platform/user/timers.h\"
#include \"platform/user/window_manager.h\"
#include \"platform/user/window_operations.h\"
void probe(platform::WindowHandle window, platform::ContextHandle context, HWND hwnd, HDC hdc) {
    platform::DeviceContexts& contexts = platform::DeviceContexts::instance();
    platform::WindowManager& manager = platform::WindowManager::instance();
    (void)window; (void)context; (void)hwnd; (void)hdc; (void)contexts; (void)manager;
    ${call};
}
")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${dirs} ${file}
    RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  if(compiles STREQUAL "yes" AND NOT status EQUAL 0)
    message(SEND_ERROR "${call} should compile, but:\n${said}")
    math(EXPR failures "${failures} + 1")
  elseif(compiles STREQUAL "no" AND status EQUAL 0)
    message(SEND_ERROR "${call} compiles, though it mixes up the kinds of handle")
    math(EXPR failures "${failures} + 1")
  elseif(compiles STREQUAL "no" AND NOT said MATCHES "Handle")
    message(SEND_ERROR "${call} failed for another reason than the kind of handle:\n${said}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${call}: compiles ${compiles}, as it should")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} handle rules do not hold")
endif()
