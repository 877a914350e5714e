# The browser build: Debian's emscripten, with the libraries scripts/web-deps
# built for it from Debian's sources. The prefix comes from KUDAK_WEB_PREFIX
# (cache or environment) or from scripts/web-deps --print-prefix.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT KUDAK_WEB_PREFIX AND DEFINED ENV{KUDAK_WEB_PREFIX})
  set(KUDAK_WEB_PREFIX $ENV{KUDAK_WEB_PREFIX})
endif()
if(NOT KUDAK_WEB_PREFIX)
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/web-deps --print-prefix
                  OUTPUT_VARIABLE KUDAK_WEB_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE found)
  if(NOT found EQUAL 0)
    message(FATAL_ERROR "The browser build's libraries are not built: run scripts/web-deps first")
  endif()
endif()
set(KUDAK_WEB_PREFIX ${KUDAK_WEB_PREFIX} CACHE PATH "The libraries built by scripts/web-deps")
list(APPEND CMAKE_FIND_ROOT_PATH ${KUDAK_WEB_PREFIX})
# The linker's JavaScript passes need Debian's node modules (acorn), which a
# node from elsewhere does not look for.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
