# hoplaus_layer(NAME FOLDER [LOWER...]): the library hoplaus_NAME from the
# sources under src/FOLDER, linked to the layers LOWER below it. Its headers
# are reached as "FOLDER/…" through an include folder of its own that holds
# a link to src/FOLDER and nothing else, so code sees only the headers of
# its own layer and of the layers it links.
set(HOPLAUS_LAYER_INCLUDES ${CMAKE_BINARY_DIR}/layers)

function(hoplaus_layer name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(hoplaus_${name} STATIC ${sources})
  set(root ${HOPLAUS_LAYER_INCLUDES}/${name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(hoplaus_${name} PUBLIC ${root})
  foreach(lower ${ARGN})
    target_link_libraries(hoplaus_${name} PUBLIC hoplaus_${lower})
  endforeach()
endfunction()
