# libdevstore.so must load the window manager core only: no drawing
# (cairo, FreeType, our gfx), no SDL, no controls, shell or display layer.
#   cmake -DLIBRARY=<path of libdevstore.so> -P devstore_dependencies.cmake
execute_process(COMMAND ldd ${LIBRARY} RESULT_VARIABLE result OUTPUT_VARIABLE loaded ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd ${LIBRARY} failed: ${error}")
endif()
if(NOT loaded MATCHES "liborvan_gui_core\\.so")
  message(FATAL_ERROR "libdevstore.so does not load the window manager core:\n${loaded}")
endif()
set(forbidden cairo freetype SDL2 orvan_gfx orvan_gui_display orvan_gui_controls orvan_gui_shell orvan_ink_control)
foreach(name IN LISTS forbidden)
  if(loaded MATCHES "lib${name}[^ ]*\\.so")
    message(FATAL_ERROR "libdevstore.so loads ${name}:\n${loaded}")
  endif()
endforeach()
