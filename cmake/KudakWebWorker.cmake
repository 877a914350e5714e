# Writes the service worker with the build's id: a hash of the game, its
# content and its packs' signed list, so the worker changes exactly when
# they do.
file(SHA256 ${WASM} wasm)
file(SHA256 ${DATA} data)
set(packs "")
if(EXISTS ${PACKS})
  file(SHA256 ${PACKS} packs)
endif()
string(SHA256 id "${wasm}${data}${packs}")
string(SUBSTRING ${id} 0 16 KUDAK_WEB_BUILD_ID)
configure_file(${IN} ${OUT} @ONLY)
