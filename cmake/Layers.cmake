# The layers of the program, written once. Each is a library hoplaus_NAME
# made of the sources under src/FOLDER, linked only to the layers below it.
# The native build, the browser build (cmake/Web.cmake) and the `layers`
# check (tests/layers.cmake, which includes this file in script mode) all
# read this table.
#
#   name           folder         the layers it builds on
set(HOPLAUS_LAYER_TABLE
  "core           core"
  "pc             pc             core"
  "game           game           pc"
  "jump           jump           game"
  "cup            cup            jump"
  "shell          shell          cup"
  "app            app            pc"
  "host_headless  host/headless  app"
  "host_sdl       host/sdl       app"
  "host_web       host/web       app"
  "board          board          app game")

# The programs on top: their source file and the layers they link.
set(HOPLAUS_PROGRAM_TABLE
  "main.cpp       shell host_headless host_sdl"
  "web_main.cpp   shell host_web"
  "board_main.cpp board")

# Reads the tables into HOPLAUS_LAYERS (the names, lowest first),
# HOPLAUS_LAYER_<name>_FOLDER, HOPLAUS_LAYER_<name>_LOWER (the layers it links)
# and HOPLAUS_LAYER_<name>_SEES (itself and every layer below it).
function(hoplaus_read_layer_table)
  set(names "")
  foreach(row ${HOPLAUS_LAYER_TABLE})
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(POP_FRONT fields name folder)
    list(APPEND names ${name})
    set(sees ${name})
    foreach(lower ${fields})
      list(APPEND sees ${HOPLAUS_LAYER_${lower}_SEES})
    endforeach()
    list(REMOVE_DUPLICATES sees)
    set(HOPLAUS_LAYER_${name}_FOLDER ${folder})
    set(HOPLAUS_LAYER_${name}_LOWER ${fields})
    set(HOPLAUS_LAYER_${name}_SEES ${sees})
    set(HOPLAUS_LAYER_${name}_FOLDER ${folder} PARENT_SCOPE)
    set(HOPLAUS_LAYER_${name}_LOWER ${fields} PARENT_SCOPE)
    set(HOPLAUS_LAYER_${name}_SEES ${sees} PARENT_SCOPE)
  endforeach()
  set(HOPLAUS_LAYERS ${names} PARENT_SCOPE)
endfunction()
hoplaus_read_layer_table()

# The layers below only make libraries in a build, not in the check's script.
if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

set(HOPLAUS_LAYER_INCLUDES ${CMAKE_BINARY_DIR}/layers)

# The include folder of layer NAME: it holds a link to src/FOLDER and nothing
# else, so that code sees only the headers of its own layer and of the layers
# it links ("FOLDER/…").
function(hoplaus_layer_include_root name out)
  set(folder ${HOPLAUS_LAYER_${name}_FOLDER})
  set(root ${HOPLAUS_LAYER_INCLUDES}/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# hoplaus_layers(NAME...): the libraries of the named layers, each from all
# the sources of its folder, linked to the layers below it.
function(hoplaus_layers)
  foreach(name ${ARGN})
    if(NOT DEFINED HOPLAUS_LAYER_${name}_FOLDER)
      message(FATAL_ERROR "hoplaus_layers: no layer ${name} in cmake/Layers.cmake")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/src/${HOPLAUS_LAYER_${name}_FOLDER}/*.cpp)
    add_library(hoplaus_${name} STATIC ${sources})
    hoplaus_layer_include_root(${name} root)
    target_include_directories(hoplaus_${name} PUBLIC ${root})
    foreach(lower ${HOPLAUS_LAYER_${name}_LOWER})
      target_link_libraries(hoplaus_${name} PUBLIC hoplaus_${lower})
    endforeach()
  endforeach()
endfunction()

# hoplaus_program(TARGET SOURCE): the program TARGET from src/SOURCE, linked
# to the layers the program table names for it.
function(hoplaus_program target source)
  foreach(row ${HOPLAUS_PROGRAM_TABLE})
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(POP_FRONT fields file)
    if(file STREQUAL source)
      add_executable(${target} ${CMAKE_SOURCE_DIR}/src/${source})
      foreach(layer ${fields})
        target_link_libraries(${target} PRIVATE hoplaus_${layer})
      endforeach()
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "hoplaus_program: no program ${source} in cmake/Layers.cmake")
endfunction()
