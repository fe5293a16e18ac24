# The browser build's check of its catchers (cmake/Web.cmake), before the
# link: each name of NAMES must be a function defined in what is linked
# (the layers' libraries and the program's objects under DIR), read with NM.
#   cmake -DNM=emnm -DNAMES="a;b" -DDIR=build/web -P cmake/WebCatchers.cmake
cmake_minimum_required(VERSION 3.20)
file(GLOB_RECURSE inputs "${DIR}/*.a" "${DIR}/CMakeFiles/game.dir/*.o")
execute_process(COMMAND ${NM} --defined-only ${inputs} OUTPUT_VARIABLE symbols ERROR_QUIET)
foreach(name IN LISTS NAMES)
  string(FIND "${symbols}" " ${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The browser build catches exceptions in ${name}, which no longer exists: "
                        "give cmake/Web.cmake's HOPLAUS_WEB_CATCHERS the function's new link name.")
  endif()
endforeach()
