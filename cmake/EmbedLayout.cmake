# quillop_embed_layout(TARGET DFM SYMBOL): configures the stored layout DFM
# (its @VARIABLES@ filled in) and compiles it into TARGET as
#   extern const std::string_view SYMBOL;
# declared in <binary dir>/ui/<name of DFM>_layout.h.
function(quillop_embed_layout target dfm symbol)
  get_filename_component(stem "${dfm}" NAME_WE)
  set(configured "${CMAKE_CURRENT_BINARY_DIR}/${stem}.dfm")
  configure_file("${dfm}" "${configured}" @ONLY)
  file(READ "${configured}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(header "${CMAKE_CURRENT_BINARY_DIR}/ui/${stem}_layout.h")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${stem}_layout.cpp")
  file(CONFIGURE OUTPUT "${header}" CONTENT "#pragma once\n#include <string_view>\nextern const std::string_view ${symbol};\n")
  file(CONFIGURE OUTPUT "${source}" CONTENT
"#include \"ui/${stem}_layout.h\"\nstatic const char bytes[] = {${bytes}};\nconst std::string_view ${symbol}(bytes, sizeof bytes);\n")
  target_sources(${target} PRIVATE "${source}")
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
