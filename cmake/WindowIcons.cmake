# quillop_add_window_icons(TARGET): compiles the program's icon into TARGET
# as the Qt resources under :/MAINICON, where the Qt back end takes the
# images its windows show (as Windows takes the MAINICON resource). Title
# bars and window switchers want these sizes; launchers and docks take the
# larger ones from the installed icon theme. Each size in here is decoded
# and sent to the X server at start-up.
function(quillop_add_window_icons target)
  find_package(Qt6 REQUIRED COMPONENTS Core)
  set(icons)
  foreach(size 16 24 32 48 64)
    list(APPEND icons ${PROJECT_SOURCE_DIR}/packaging/icons/${size}/quillop.png)
  endforeach()
  # rcc's first format stores no file times: the program is the same
  # whenever the icons were checked out.
  qt_add_resources(${target} ${target}_window_icons PREFIX /MAINICON BASE ${PROJECT_SOURCE_DIR}/packaging/icons
    OPTIONS --format-version 1
    FILES ${icons})
endfunction()
