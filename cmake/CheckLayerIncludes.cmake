# Fails when a source file includes a header of a layer above its own.
#
#   cmake -DROOT=<source tree> -P cmake/CheckLayerIncludes.cmake
#
# The rules:
# - platform/base includes nothing of the project outside itself.
# - Nothing under platform/ includes the system's own code (store/,
#   devsync/, ui/, app/, hostsync/, setup/, sync/).
# - The window system's layers, lowest first: gfx, core, display,
#   controls, shell, then the test driver and the SDL display. A layer
#   includes only its own headers and those of lower layers. Files at the
#   top of platform/gui (bridges to other platform parts) stand with core.
# - store/ and devsync/ (libdevstore.so) include of the window system only
#   its core.
# - The device sync engine (sync/device_engine/) includes none of the
#   system's own code: it loads the library it drives.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P CheckLayerIncludes.cmake")
endif()

set(gui_rank_gfx 1)
set(gui_rank_core 2)
set(gui_rank_display 3)
set(gui_rank_controls 4)
set(gui_rank_shell 5)
set(gui_rank_testing 6)
set(gui_rank_sdl 6)
set(system_folders store devsync ui app hostsync setup)

# The layer of a path under platform/gui/ ("core" for files at its top).
function(gui_layer_of relative out)
  if(relative MATCHES "^platform/gui/([a-z_]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} core PARENT_SCOPE)
  endif()
endfunction()

set(violations "")
file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
  ${ROOT}/store/*.h ${ROOT}/store/*.cpp
  ${ROOT}/devsync/*.h ${ROOT}/devsync/*.cpp
  ${ROOT}/sync/device_engine/*.h ${ROOT}/sync/device_engine/*.cpp)
foreach(source IN LISTS sources)
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    set(why "")
    if(source MATCHES "^platform/base/" AND NOT header MATCHES "^platform/base/" AND header MATCHES "/")
      set(why "platform/base includes nothing above it")
    elseif(source MATCHES "^platform/")
      foreach(folder IN LISTS system_folders)
        if(header MATCHES "^${folder}/")
          set(why "nothing under platform/ includes the system's code")
        endif()
      endforeach()
      if(header MATCHES "^sync/")
        set(why "nothing under platform/ includes the sync programs' code")
      endif()
      if(source MATCHES "^platform/gui/" AND header MATCHES "^platform/gui/")
        gui_layer_of(${source} from)
        gui_layer_of(${header} to)
        if(DEFINED gui_rank_${from} AND DEFINED gui_rank_${to} AND gui_rank_${to} GREATER gui_rank_${from})
          set(why "the ${from} layer cannot include the ${to} layer above it")
        endif()
      endif()
    elseif(source MATCHES "^sync/device_engine/")
      foreach(folder IN LISTS system_folders)
        if(header MATCHES "^${folder}/")
          set(why "the sync engine loads the system's library and includes none of its code")
        endif()
      endforeach()
    elseif(header MATCHES "^platform/gui/")
      gui_layer_of(${header} to)
      if(NOT to STREQUAL "core" OR header MATCHES "^platform/gui/[a-z_]+\\.h$")
        set(why "libdevstore.so uses only the window system's core")
      endif()
    endif()
    if(why)
      string(APPEND violations "  ${source} includes ${header}: ${why}\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that cross the layers upward:\n${violations}")
endif()
