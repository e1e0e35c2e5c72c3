# The browser build: C++ to WebAssembly with Debian's Emscripten.

# Tests (and their listing for ctest) run under node. Emscripten 3.1.6's
# loader needs node's own fetch switched off, and node 20 rejects the
# threads flag emcmake would add, so the emulator is set here, before
# Emscripten's own file would pick plain node.
find_program(QUILLOP_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLOP_NODE} --no-experimental-fetch CACHE STRING "Runs the test programs")

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Emscripten's optimiser at -O1 and above loads acorn, which Debian keeps
# outside node's default module path; every compile and link gets it, so
# the build works from any shell.
set(QUILLOP_EMSCRIPTEN_ENV env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${QUILLOP_EMSCRIPTEN_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${QUILLOP_EMSCRIPTEN_ENV})

# The layout errors are C++ exceptions: WebAssembly's own, at compile and
# link. Optimised across the whole program at link time, the code is a
# fifth smaller. No run-time type information beyond what the exceptions
# need: the code asks a component what it is (TComponent::AsForm,
# ControlAs), and the page goes without every class's type name.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -flto -fno-rtti")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -flto")

