# The maker's address as the build takes it: each accepted address reaches
# the program whole, every character the check lets through included; each
# refused one stops the configure step with the check's message.
#   cmake -DQUILLOP_SOURCE_DIR=... -DWORK=... -P maker_address_test.cmake
set(accepted
  [[https://quillop.example/]]
  [[http://example.org:8080]]
  [[https://x.org/a/b?q=1&r=2#top]]
  [[https://x.org/~a._-+%20:@!,*()/]]
  [[https://x.org/$HOME/$(id)/$$/]])
# ';' is written <semicolon> here: a list item cannot hold one.
set(refused
  [[https://x.org/a<semicolon>b=1]]
  [[https://x.org/a<semicolon>EVIL=1]]
  [[https://x.org/a"b]]
  [[https://x.org/a\b]]
  [[https://x.org/a b]]
  [[https://x.org/${x}]]
  [[https://x.org/a'b]]
  [[ftp://x.org/]])

# configure CASE URL: sets `configured` and `err`.
function(configure case url)
  set(build "${WORK}/case-${case}")
  file(REMOVE_RECURSE "${build}")
  execute_process(COMMAND ${CMAKE_COMMAND} -G Ninja -S "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/maker_address"
      -B "${build}" "-DQUILLOP_SOURCE_DIR=${QUILLOP_SOURCE_DIR}" "-DURL=${url}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE output TIMEOUT 120)
  set(configured ${result} PARENT_SCOPE)
  set(err "${output}" PARENT_SCOPE)
  set(build "${build}" PARENT_SCOPE)
endfunction()

set(case 0)
foreach(url IN LISTS accepted)
  math(EXPR case "${case} + 1")
  configure(${case} "${url}")
  if(NOT configured EQUAL 0)
    message(SEND_ERROR "refused '${url}':\n${err}")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" RESULT_VARIABLE built OUTPUT_VARIABLE out
    ERROR_VARIABLE out TIMEOUT 120)
  execute_process(COMMAND "${build}/print_maker_url" RESULT_VARIABLE ran OUTPUT_VARIABLE printed TIMEOUT 20)
  if(NOT built EQUAL 0 OR NOT ran EQUAL 0 OR NOT printed STREQUAL "${url}\n")
    message(SEND_ERROR "'${url}' did not reach the program whole (build ${built}, run ${ran}):\n${printed}${out}")
  else()
    message(STATUS "ok carried: ${url}")
  endif()
endforeach()
foreach(url IN LISTS refused)
  math(EXPR case "${case} + 1")
  string(REPLACE "<semicolon>" ";" url "${url}")
  configure(${case} "${url}")
  if(configured EQUAL 0 OR NOT err MATCHES "QUILLOP_MAKER_URL must be a plain http or https address")
    message(SEND_ERROR "did not refuse '${url}' (configure ${configured}):\n${err}")
  else()
    message(STATUS "ok refused: ${url}")
  endif()
endforeach()
