# The Windows build, cross-built on Debian with mingw-w64 (cmake/mingw-w64.cmake) and tested under
# Wine. It makes the layers below the screens (core, net, config, world), the tools and the unit
# tests of those layers; the client itself (window, sound, speech) is not built yet.
#
# Libraries: ENet and protobuf's runtime come from CORVALITH_WINDOWS_PREFIX, cross-built from
# third_party/ by tools/windows/build_deps.sh; the header-only libraries (spdlog with fmt,
# nlohmann-json, tl::expected) are Debian's own headers, and GoogleTest is built from Debian's
# sources. protoc is Debian's, the same version as the runtime.
#
# Sources under a posix/ folder are the Linux build's; those under win32/ are built here instead.

set(CORVALITH_WINDOWS_PREFIX "" CACHE PATH "Prefix of the cross-built ENet and protobuf")
if(NOT CORVALITH_WINDOWS_PREFIX)
  message(FATAL_ERROR "Set CORVALITH_WINDOWS_PREFIX (./dev.sh windows does)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${CORVALITH_WINDOWS_PREFIX})

set(CORVALITH_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(CORVALITH_WERROR)
  list(APPEND CORVALITH_WARNINGS -Werror)
endif()
# Windows headers: no min/max macros, the Unicode (W) functions, Windows 7 and later.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE _WIN32_WINNT=0x0601)

# -O2 as the Linux build: GCC 12 at -O3 warns falsely (-Wrestrict) inside std::string.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

find_package(Threads REQUIRED)

# Debian's header-only libraries, each folder linked by itself: adding /usr/include to a Windows
# build would mix the host's C library headers into it.
set(CORVALITH_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder spdlog fmt nlohmann tl)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: run ./dev.sh deps")
  endif()
  file(MAKE_DIRECTORY ${CORVALITH_HOST_HEADERS})
  file(CREATE_LINK /usr/include/${folder} ${CORVALITH_HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()
add_library(corvalith_host_headers INTERFACE)
target_include_directories(corvalith_host_headers SYSTEM INTERFACE ${CORVALITH_HOST_HEADERS})
target_compile_definitions(corvalith_host_headers INTERFACE FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

# ENet 1.3 as cross-built (it installs into lib/static).
find_path(CORVALITH_ENET_INCLUDE enet/enet.h REQUIRED)
find_library(CORVALITH_ENET_LIBRARY NAMES enet PATH_SUFFIXES static REQUIRED)
add_library(corvalith_enet INTERFACE)
target_include_directories(corvalith_enet SYSTEM INTERFACE ${CORVALITH_ENET_INCLUDE})
target_link_libraries(corvalith_enet INTERFACE ${CORVALITH_ENET_LIBRARY} ws2_32 winmm)

# protobuf: CMake's own module finds the cross-built library and the host's protoc.
find_package(Protobuf MODULE REQUIRED)

# Wire messages, generated from the schema; built without our warning flags.
file(GLOB CORVALITH_PROTOS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/schema/*.proto)
add_library(corvalith_proto STATIC)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
protobuf_generate(TARGET corvalith_proto LANGUAGE cpp PROTOS ${CORVALITH_PROTOS} APPEND_PATH
  IMPORT_DIRS ${CMAKE_SOURCE_DIR}/schema PROTOC_OUT_DIR ${CMAKE_BINARY_DIR}/generated)
target_include_directories(corvalith_proto SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(corvalith_proto PUBLIC protobuf::libprotobuf Threads::Threads)

set(CORVALITH_OTHER_OS_FOLDER posix)
include(${CMAKE_SOURCE_DIR}/cmake/targets.cmake)

corvalith_module(corvalith_core core corvalith_host_headers Threads::Threads shell32 ole32 uuid)
target_compile_definitions(corvalith_core PUBLIC CORVALITH_VERSION="${PROJECT_VERSION}")
corvalith_module(corvalith_net net corvalith_core corvalith_proto corvalith_enet bcrypt)
corvalith_module(corvalith_config config corvalith_core corvalith_net)
corvalith_module(corvalith_world world corvalith_core)
set(CORVALITH_WINDOWS_MODULES corvalith_core corvalith_net corvalith_config corvalith_world)
corvalith_tools(${CORVALITH_WINDOWS_MODULES})

# Under Wine the Linux file system is drive Z:, so a path of the build machine is "Z:" and the path.
set(CORVALITH_WINE_SOURCE_DIR "Z:${CMAKE_SOURCE_DIR}")
set(CORVALITH_WINE_BINARY_DIR "Z:${CMAKE_BINARY_DIR}")

corvalith_server("${CORVALITH_WINE_SOURCE_DIR}/tools/server/world")

# GoogleTest from Debian's sources, built for Windows.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# Python does not run inside Wine: the tests that compare with Python's implementations read what
# /usr/bin/python3 recorded here at build time.
set(CORVALITH_VECTORS ${CMAKE_BINARY_DIR}/test-vectors/python_fernet_vectors.inc)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-vectors)
add_custom_command(OUTPUT ${CORVALITH_VECTORS}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/support/make_python_fernet_vectors.py
    ${CORVALITH_VECTORS}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/make_python_fernet_vectors.py
  COMMENT "Recording Python's Fernet tokens for the Windows tests")
set(CORVALITH_PACKET_VECTORS ${CMAKE_BINARY_DIR}/test-vectors/packet_vectors.inc)
add_custom_command(OUTPUT ${CORVALITH_PACKET_VECTORS}
  COMMAND ${Protobuf_PROTOC_EXECUTABLE} -I ${CMAKE_SOURCE_DIR}/schema
    --python_out=${CMAKE_BINARY_DIR}/test-vectors ${CORVALITH_PROTOS}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/support/make_packet_vectors.py
    ${CMAKE_BINARY_DIR}/test-vectors ${CORVALITH_PACKET_VECTORS}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/make_packet_vectors.py ${CORVALITH_PROTOS}
  COMMENT "Recording Python's packet encodings for the Windows tests")

# The test support that runs on Windows: what the tests of the layers below the screens use.
set(CORVALITH_WINDOWS_TEST_SUPPORT enet_runtime fernet_key hex loopback_server odd_files
  python_fernet recorded_log scoped_env temp_dir test_files)
set(support_sources ${CORVALITH_VECTORS} ${CORVALITH_PACKET_VECTORS})
foreach(name ${CORVALITH_WINDOWS_TEST_SUPPORT})
  # A file under tests/support/win32/ takes the place of the Linux one of the same name.
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/support/win32/${name}.cpp)
    list(APPEND support_sources ${CMAKE_SOURCE_DIR}/tests/support/win32/${name}.cpp)
  else()
    list(APPEND support_sources ${CMAKE_SOURCE_DIR}/tests/support/${name}.cpp)
  endif()
endforeach()
add_library(corvalith_test_support STATIC ${support_sources})
target_include_directories(corvalith_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests
  ${CMAKE_BINARY_DIR}/test-vectors)
target_link_libraries(corvalith_test_support PUBLIC ${CORVALITH_WINDOWS_MODULES} gtest gmock)
target_compile_definitions(corvalith_test_support PUBLIC
  CORVALITH_TEST_BINARY_DIR="${CORVALITH_WINE_BINARY_DIR}"
  CORVALITH_TEST_SOURCE_DIR="${CORVALITH_WINE_SOURCE_DIR}")

set(unit_sources ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
foreach(folder core net config world server)
  file(GLOB_RECURSE folder_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/${folder}/*.cpp)
  list(APPEND unit_sources ${folder_tests})
endforeach()
add_executable(unit_tests ${unit_sources})
target_compile_options(unit_tests PRIVATE ${CORVALITH_WARNINGS})
target_link_libraries(unit_tests PRIVATE corvalith_test_support corvalith_server_core)
