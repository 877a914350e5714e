# The browser build's libraries, as the targets the desktop build finds
# with find_package and pkg-config: each one static, from the prefix
# scripts/web-deps filled (KUDAK_WEB_PREFIX, set by cmake/WebToolchain.cmake).
set(P ${KUDAK_WEB_PREFIX})
function(kudak_web_target name)
  cmake_parse_arguments(T "" "" "INCLUDE;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes ${P}/include)
  foreach(i ${T_INCLUDE})
    list(APPEND includes ${P}/include/${i})
  endforeach()
  set(libs "")
  foreach(l ${T_LIBS})
    if(NOT EXISTS ${P}/lib/lib${l}.a)
      message(WARNING "${P}/lib/lib${l}.a is missing: run scripts/web-deps")
    endif()
    list(APPEND libs ${P}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                        INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

kudak_web_target(ZLIB::ZLIB LIBS z)
kudak_web_target(SQLite::SQLite3 LIBS sqlite3)
kudak_web_target(Sodium::Sodium LIBS sodium)
# libcurl has no browser form: HTTP goes through the browser's fetch.
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
add_library(OpenSSL::SSL INTERFACE IMPORTED GLOBAL)
kudak_web_target(box2d::box2d LIBS box2d)
kudak_web_target(PkgConfig::LIBZIP LIBS zip z)
kudak_web_target(PkgConfig::FFMPEG LIBS avformat avcodec swscale swresample avutil)
kudak_web_target(PkgConfig::KUDAK_SDL INCLUDE SDL2 freetype2 harfbuzz fribidi libpng16
                 LIBS SDL2_ttf SDL2_image SDL2_mixer SDL2 harfbuzz freetype fribidi png16 z)
# Header-only, copied from Debian's nlohmann-json3-dev into the prefix.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/include)

# This C++ library's gaps (coroutines under experimental/, no std::ranges
# algorithms, no float from_chars) are filled by headers that stand first
# on the include path. Threads need the page served cross-origin isolated.
set(KUDAK_WEB_FLAGS -pthread -mtail-call)
add_compile_options(${KUDAK_WEB_FLAGS} -fcoroutines-ts -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/core/compat/web)
add_link_options(${KUDAK_WEB_FLAGS})
# The game's code stays at the release build's -O3: built for size (-Os or
# -Oz, with or without -flto) the browser build loses a downloaded pack's
# scenes (web.fingers, web.packs fail), a fault not found yet.

# The content (pictures, voices, scenes and fonts) is a desktop build's: the tools that make it run natively.
set(KUDAK_WEB_CONTENT ${CMAKE_SOURCE_DIR}/build/debug CACHE PATH
    "A desktop build whose assets/ the browser build carries")

# A thread is started from the pool without the page's event loop: the
# pack check runs up to 8 at once and joins them on the main thread, beside
# the picture and pack-stream workers.
set(KUDAK_WEB_THREADS 12)

# The page preloads the shell's content alone; every game is a pack signed
# with this build's key, beside the page in packs/ (scenegen's web mode,
# tools/scenegen/web_content.h, run with the content build's own tools).
function(kudak_web_content target)
  set(page $<TARGET_FILE_DIR:${target}>)
  set(assets ${CMAKE_BINARY_DIR}/web-content/assets)
  set(stamp ${CMAKE_BINARY_DIR}/web-content/.stamp)
  get_property(manifests GLOBAL PROPERTY KUDAK_GAME_MANIFESTS)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${KUDAK_WEB_CONTENT}/tools/scenegen/scenegen web ${KUDAK_WEB_CONTENT}/assets
            ${KUDAK_WEB_CONTENT}/packs-staging ${KUDAK_WEB_CONTENT}/tools/packtool/kudak-pack
            ${KUDAK_PACK_KEY_FILE} ${assets} ${CMAKE_CURRENT_BINARY_DIR}/packs ${manifests}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${KUDAK_WEB_CONTENT}/tools/scenegen/scenegen ${KUDAK_WEB_CONTENT}/packs/.stamp
            ${KUDAK_WEB_CONTENT}/assets/.contentgen-stamp ${KUDAK_WEB_CONTENT}/assets/scenes/.copied
            ${KUDAK_WEB_CONTENT}/assets/scenes/.classic-hub ${manifests}
    COMMENT "Splitting the content: the page's and the games' packs"
    VERBATIM)
  add_custom_target(${target}_web_content DEPENDS ${stamp})
  add_dependencies(${target} ${target}_web_content)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${stamp})
  set(KUDAK_WEB_PRELOAD ${assets} PARENT_SCOPE)
endfunction()

# Links TARGET as the page's game: kudak.js, kudak.wasm, kudak.data (the
# shell's content, where the desktop finds an installed game's), index.html
# and the games' packs.
function(kudak_web_page target)
  set(shell ${KUDAK_WEB_SHELL_DIR})
  if(NOT EXISTS ${KUDAK_WEB_CONTENT}/assets/scenes OR NOT EXISTS ${KUDAK_WEB_CONTENT}/tools/scenegen/scenegen)
    message(WARNING "${KUDAK_WEB_CONTENT} has no content or tools yet: build the desktop build first")
  endif()
  kudak_web_content(${target})
  target_link_options(${target} PRIVATE
    -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sTOTAL_STACK=8388608
    -sPTHREAD_POOL_SIZE=${KUDAK_WEB_THREADS} -sFULL_ES2=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${KUDAK_WEB_SHELL_DIR}/library_funcs.json
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','callMain']"
    -sENVIRONMENT=web,worker,node -sEXIT_RUNTIME=0
    "SHELL:--pre-js ${shell}/pre.js"
    "SHELL:--preload-file ${KUDAK_WEB_PRELOAD}@/usr/share/kudak/assets"
    # The services at the page's own origin, so one build works on any host.
    "SHELL:--preload-file ${shell}/services.json@/usr/share/kudak/config/services.json")
  # The worker is written after the link (it names the build), so a change to it links again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${shell}/pre.js ${shell}/sw.js)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  set(page $<TARGET_FILE_DIR:${target}>)
  # The page's own files, copied on every build (cheap; a change to the
  # page needs no new link).
  add_custom_target(${target}_page ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${shell}/index.html ${shell}/manifest.webmanifest
            ${CMAKE_SOURCE_DIR}/packaging/kudak.svg ${CMAKE_CURRENT_BINARY_DIR})
  # The service worker's cache is named after the build, so a new build
  # is a new cache (taken at the next start).
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DIN=${shell}/sw.js -DOUT=${page}/sw.js -DWASM=${page}/kudak.wasm
            -DDATA=${page}/kudak.data -DPACKS=${page}/packs/packs.list -P ${CMAKE_SOURCE_DIR}/cmake/KudakWebWorker.cmake)
endfunction()

# Links TARGET for node on the host's files (kudak_node.js).
function(kudak_web_node target)
  target_link_options(${target} PRIVATE
    -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sTOTAL_STACK=8388608
    -sPTHREAD_POOL_SIZE=${KUDAK_WEB_THREADS} -sNODERAWFS=1 -sENVIRONMENT=node,worker -sEXIT_RUNTIME=1
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${KUDAK_WEB_SHELL_DIR}/library_funcs.json)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  # kudak-node: runs it with the arguments the native game takes. Without
  # node's fetch, which this emscripten would take the wasm's file name to.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/kudak-node
       "#!/bin/sh\nexec node --no-experimental-fetch \"$(dirname \"$0\")/${target}.js\" \"$@\"\n")
  file(CHMOD ${CMAKE_CURRENT_BINARY_DIR}/kudak-node PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
