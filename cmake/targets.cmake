# The targets the Linux and the Windows builds make alike. Set CORVALITH_OTHER_OS_FOLDER first: the
# name of the source folders that belong to the other operating system ("win32" on Linux, "posix"
# on Windows), which corvalith_module leaves out.

# corvalith_module(NAME FOLDER LINKS...): a static library of src/FOLDER/**/*.cpp.
function(corvalith_module name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/src/core/empty\\.cpp$")
  list(FILTER sources EXCLUDE REGEX ".*/${CORVALITH_OTHER_OS_FOLDER}/.*")
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/src/core/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${CORVALITH_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# corvalith_tools(LINKS...): one executable per folder under tools/ (but the server, which
# corvalith_server makes); they may use the layers below the shell only.
function(corvalith_tools)
  file(GLOB dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tools/*)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir} AND NOT dir STREQUAL "${CMAKE_SOURCE_DIR}/tools/server")
      get_filename_component(tool ${dir} NAME)
      file(GLOB tool_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
      if(tool_sources)
        add_executable(corvalith-${tool} ${tool_sources})
        target_compile_options(corvalith-${tool} PRIVATE ${CORVALITH_WARNINGS})
        target_link_libraries(corvalith-${tool} PRIVATE ${ARGN})
      endif()
    endif()
  endforeach()
endfunction()

# corvalith_server(DEMO_WORLD): the local game server, its logic as a library (tests link it) and
# the program, which looks for its world in DEMO_WORLD unless told otherwise. It links only the
# core, net, config and world libraries: no window, audio or speech.
function(corvalith_server demo_world)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/server/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/tools/server/main\\.cpp$")
  add_library(corvalith_server_core STATIC ${sources})
  target_include_directories(corvalith_server_core PUBLIC ${CMAKE_SOURCE_DIR}/tools)
  target_compile_options(corvalith_server_core PRIVATE ${CORVALITH_WARNINGS})
  target_link_libraries(corvalith_server_core PUBLIC corvalith_config corvalith_world)
  add_executable(corvalith-server ${CMAKE_SOURCE_DIR}/tools/server/main.cpp)
  target_compile_options(corvalith-server PRIVATE ${CORVALITH_WARNINGS})
  target_compile_definitions(corvalith-server PRIVATE CORVALITH_DEMO_WORLD="${demo_world}")
  target_link_libraries(corvalith-server PRIVATE corvalith_server_core)
endfunction()
