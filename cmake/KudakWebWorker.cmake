# Writes the service worker with the build's id: a hash of the game and its
# content, so the worker changes exactly when they do.
file(SHA256 ${WASM} wasm)
file(SHA256 ${DATA} data)
string(SHA256 id "${wasm}${data}")
string(SUBSTRING ${id} 0 16 KUDAK_WEB_BUILD_ID)
configure_file(${IN} ${OUT} @ONLY)
