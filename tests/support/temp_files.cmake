# The folder every test's temporary files go to (TMPDIR), emptied before
# the tests and checked after them: a test removes what it made.
# usage: cmake -DDIR=FOLDER -DMODE=prepare|check -P temp_files.cmake
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
elseif(MODE STREQUAL "check")
  file(GLOB left RELATIVE "${DIR}" LIST_DIRECTORIES true "${DIR}/*" "${DIR}/.*")
  if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "tests left these in ${DIR}:\n  ${names}")
  endif()
else()
  message(FATAL_ERROR "MODE is prepare or check")
endif()
