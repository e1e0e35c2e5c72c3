# Cross build for 32-bit Windows with Debian's mingw-w64 (i686-w64-mingw32).
#   cmake --preset win32
# The programs run on Linux through cmake/wine-run.sh, which ctest and
# gtest_discover_tests use as the emulator.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(QUILLOP_MINGW_TRIPLE i686-w64-mingw32)

# The win32 thread model: its runtime uses Windows' own threads and locks, so
# no winpthread (about 27 KB) goes into every program. GCC 12 gives that
# model no std::mutex; GoogleTest gets the one class it needs it for from
# tests/win32/gtest_custom.
find_program(QUILLOP_MINGW_CC  ${QUILLOP_MINGW_TRIPLE}-gcc-win32 REQUIRED)
find_program(QUILLOP_MINGW_CXX ${QUILLOP_MINGW_TRIPLE}-g++-win32 REQUIRED)
# A build folder keeps the compiler and flags it was first configured with.
if(DEFINED CACHE{CMAKE_CXX_COMPILER} AND NOT "$CACHE{CMAKE_CXX_COMPILER}" STREQUAL QUILLOP_MINGW_CXX)
  message(FATAL_ERROR "This build folder was configured with $CACHE{CMAKE_CXX_COMPILER}, not "
                      "${QUILLOP_MINGW_CXX}: configure it afresh, e.g. cmake --preset win32 --fresh")
endif()
set(CMAKE_C_COMPILER   ${QUILLOP_MINGW_CC})
set(CMAKE_CXX_COMPILER ${QUILLOP_MINGW_CXX})
find_program(CMAKE_RC_COMPILER  ${QUILLOP_MINGW_TRIPLE}-windres REQUIRED)

# LLVM's linker, not GNU ld. GNU ld's PE script keeps every .eh_frame section
# and so every function that has unwind information: --gc-sections dropped
# next to nothing of libstdc++, whose whole string classes stayed in (about
# 90 KB). lld drops a function's unwind information with the function.
# Debian's GCC has GNU ld's path built in, which -fuse-ld does not override;
# a specs file names the linker instead, and lld cannot load GCC's LTO plugin.
find_program(QUILLOP_LLD ld.lld REQUIRED)
set(QUILLOP_LINK_WITH_LLD "-specs=${CMAKE_CURRENT_LIST_DIR}/mingw-w64-lld.specs -fno-use-linker-plugin")

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLOP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the C and C++ runtimes into each program, so a .exe needs only the
# DLLs Windows itself ships. These go into the link rule itself
# (CMAKE_<LANG>_LINK_FLAGS), not into CMAKE_EXE_LINKER_FLAGS, which a
# -DCMAKE_EXE_LINKER_FLAGS=... on the command line replaces: extra linker
# flags add to these.
# Hardening as Windows programs have it: ASLR and DEP are lld's defaults;
# LARGE_ADDRESS_AWARE (no code here treats a pointer as a signed number, so
# 64-bit Windows may give the program 4 GB); resources that cannot be
# written. No link time in the PE header and the debug directory, so a
# rebuild is the same file. GNU strip undoes the last two (it marks .rsrc
# writable and stamps the time): the packages strip with llvm-strip.
set(QUILLOP_RUNTIME_LINK_FLAGS
  "${QUILLOP_LINK_WITH_LLD} -static -static-libgcc -static-libstdc++ -Wl,--large-address-aware -Xlinker --Xlink=-section:.rsrc,R -Wl,--no-insert-timestamp")
set(CMAKE_C_LINK_FLAGS "${QUILLOP_RUNTIME_LINK_FLAGS}")
set(CMAKE_CXX_LINK_FLAGS "${QUILLOP_RUNTIME_LINK_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--gc-sections")
# A DLL's link rule has no such place; the project builds none.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${QUILLOP_RUNTIME_LINK_FLAGS}")

# With the runtimes linked in, size matters; -Os over -O2 saves a tenth. A
# PE linker drops only unreferenced COMDAT sections: a function in a section
# of its own goes when nothing calls it if it is a template or inline one
# (most of libstdc++'s string classes go so), while every other function of
# an object that is linked at all stays.
# 32-bit Windows keeps its stack 4-byte aligned, and GCC realigns where
# SSE wants more; its 16-byte default only pads every frame (1 KB in all).
# Debug information names the sources relative to the checkout, so two
# checkouts at different paths link the same program (lld's CodeView id is a
# hash of the image, debug information included).
get_filename_component(QUILLOP_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(QUILLOP_COMMON_FLAGS "-ffunction-sections -fdata-sections -mpreferred-stack-boundary=2 -ffile-prefix-map=${QUILLOP_SOURCE_ROOT}=.")
# The stack protector, as Debian builds its own programs; its canary check
# comes from GCC's static libssp and costs Quillop.exe 5 KB (and an import
# from ADVAPI32, for the random canary). Read when a build folder is first
# configured, like the other flags.
set(QUILLOP_STACK_PROTECTOR ON CACHE BOOL "Build Windows programs with -fstack-protector-strong")
if(QUILLOP_STACK_PROTECTOR)
  string(APPEND QUILLOP_COMMON_FLAGS " -fstack-protector-strong")
endif()
set(CMAKE_C_FLAGS_INIT "${QUILLOP_COMMON_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${QUILLOP_COMMON_FLAGS}")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Os -g -DNDEBUG" CACHE STRING "Flags for RelWithDebInfo builds")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
