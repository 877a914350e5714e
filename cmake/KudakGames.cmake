# The games, read from their manifests: every folder of src/games/ with a
# game.json is a game (and src/classic/ is built like one). Each manifest
# names the game's scene, its main-menu button, its packs and the scenes
# the scene generator writes; docs/adding-a-game.md describes the fields.
#
# kudak_read_games() sets, in the caller's scope:
#   KUDAK_GAMES            the game folders' names, classic last
#   KUDAK_GAME_MANIFESTS   their manifests, in the same order
# and writes the main menu's table (button, scene, pack) to
# <build>/src/generated/shell/menu_games.inc. A manifest that cannot be
# read, or two games on one button, stop the configure step.

function(kudak_manifest_get out manifest json)
  string(JSON value ERROR_VARIABLE error GET "${json}" ${ARGN})
  if(error)
    set(value "")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(kudak_read_games)
  file(GLOB manifests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/games/*/game.json)
  list(SORT manifests)
  list(APPEND manifests ${CMAKE_SOURCE_DIR}/src/classic/game.json)
  set(games "")
  set(rows "")
  set(buttons "")
  foreach(manifest ${manifests})
    get_filename_component(dir ${manifest} DIRECTORY)
    get_filename_component(game ${dir} NAME)
    file(READ ${manifest} json)
    string(JSON scene ERROR_VARIABLE error GET "${json}" scene)
    if(error)
      message(FATAL_ERROR "${manifest}: no scene (${error})")
    endif()
    list(APPEND games ${game})
    kudak_manifest_get(button ${manifest} "${json}" menu button)
    if(NOT button STREQUAL "")
      if(button IN_LIST buttons)
        message(FATAL_ERROR "${manifest}: menu button ${button} is another game's")
      endif()
      list(APPEND buttons ${button})
      # The menu's pack number: the pack of the main table that holds the
      # menu's scene (none for a built-in game).
      set(pack -1)
      kudak_manifest_get(count ${manifest} "${json}" packs)
      if(NOT count STREQUAL "")
        string(JSON n LENGTH "${json}" packs)
        math(EXPR last "${n} - 1")
        foreach(i RANGE ${last})
          kudak_manifest_get(packScene ${manifest} "${json}" packs ${i} scene)
          kudak_manifest_get(table ${manifest} "${json}" packs ${i} table)
          if(packScene STREQUAL scene AND table STREQUAL "")
            string(JSON pack GET "${json}" packs ${i} index)
          endif()
        endforeach()
      endif()
      string(APPEND rows "    {${button}, \"${scene}\", ${pack}},  // ${game}\n")
    endif()
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/src/generated/shell/menu_games.inc)
  set(text "// Written by the build from the games' manifests (game.json): the main\n// menu's buttons, each with the scene it opens and its pack (-1: built in).\n${rows}")
  if(EXISTS ${out})
    file(READ ${out} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${out} "${text}")
  endif()
  set(KUDAK_GAMES ${games} PARENT_SCOPE)
  set(KUDAK_GAME_MANIFESTS ${manifests} PARENT_SCOPE)
  set_property(GLOBAL PROPERTY KUDAK_GAME_MANIFESTS ${manifests})
endfunction()

# The entries of a manifest's list `key` ("packs" or "built_in"), each as
# "scene|generator|recipe" (recipe relative to the source tree, or empty).
function(kudak_manifest_entries out manifest key)
  file(READ ${manifest} json)
  set(entries "")
  string(JSON n ERROR_VARIABLE error LENGTH "${json}" ${key})
  if(NOT error AND n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      kudak_manifest_get(scene ${manifest} "${json}" ${key} ${i} scene)
      kudak_manifest_get(generator ${manifest} "${json}" ${key} ${i} generator)
      kudak_manifest_get(recipe ${manifest} "${json}" ${key} ${i} recipe)
      list(APPEND entries "${scene}|${generator}|${recipe}")
    endforeach()
  endif()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()
