# Each folder of src/ is a library of its own, which may include and link
# only the folders it names as using (and what those use in turn), so the
# layers run one way: kudak_layer(TARGET FOLDER [RECURSE] [USES FOLDER...]
# [PUBLIC LIBS...] [PRIVATE LIBS...] [SOURCES FILES...]). Every compile of a layer
# goes through tools/layers/check_includes.py, which reads the compiler's
# own list of included headers and fails the compile on a header of a
# folder the layer may not use, however the include is written.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KUDAK_LAYER_RULES ${CMAKE_BINARY_DIR}/layers.rules)
set(KUDAK_LAYER_CHECK ${CMAKE_SOURCE_DIR}/tools/layers/check_includes.py)
set_property(GLOBAL PROPERTY KUDAK_LAYER_LINES "root ${CMAKE_SOURCE_DIR}/src\nroot ${CMAKE_BINARY_DIR}/src/generated\n")
function(kudak_layer target folder)
  cmake_parse_arguments(L "RECURSE" "" "USES;PUBLIC;PRIVATE;SOURCES" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${folder})
  if(NOT L_SOURCES AND L_RECURSE)
    file(GLOB_RECURSE L_SOURCES CONFIGURE_DEPENDS ${dir}/*.cpp)
  elseif(NOT L_SOURCES)
    file(GLOB L_SOURCES CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/detail/*.cpp)
  endif()
  set(below "")
  foreach(used ${L_USES})
    get_property(used_target GLOBAL PROPERTY KUDAK_LAYER_TARGET_${used})
    if(NOT used_target)
      message(FATAL_ERROR "${folder} uses ${used}, which is no layer declared before it")
    endif()
    list(APPEND below ${used_target})
  endforeach()
  add_library(${target} STATIC ${L_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/src/generated)
  target_compile_options(${target} PRIVATE ${KUDAK_WARNINGS})
  target_link_libraries(${target} PUBLIC ${below} ${L_PUBLIC} PRIVATE ${L_PRIVATE})
  set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER
               ${Python3_EXECUTABLE} ${KUDAK_LAYER_CHECK} ${KUDAK_LAYER_RULES} -- ${CMAKE_CXX_COMPILER_LAUNCHER})
  set_property(SOURCE ${L_SOURCES} APPEND PROPERTY OBJECT_DEPENDS ${KUDAK_LAYER_RULES})
  set_property(GLOBAL PROPERTY KUDAK_LAYER_TARGET_${folder} ${target})
  list(JOIN L_USES " " uses)
  set_property(GLOBAL APPEND_STRING PROPERTY KUDAK_LAYER_LINES "layer ${folder} ${uses}\n")
endfunction()

# Writes the rules the check reads, once every layer is declared.
function(kudak_write_layer_rules)
  get_property(lines GLOBAL PROPERTY KUDAK_LAYER_LINES)
  file(CONFIGURE OUTPUT ${KUDAK_LAYER_RULES} CONTENT "${lines}")
endfunction()
