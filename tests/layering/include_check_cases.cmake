# Runs the layer include check on small trees, one include each, and checks
# that it accepts what goes down and refuses what goes up.
#   cmake -DCHECKER=... -DWORK=<scratch folder> -P include_check_cases.cmake

# file that includes | header it includes | expected (pass or fail)
set(cases
  "platform/gui/controls/button.cpp|platform/gui/core/window.h|pass"
  "platform/gui/shell/dialog.cpp|platform/gui/controls/controls.h|pass"
  "platform/gui/display/paint.cpp|platform/gui/gfx/gdi.h|pass"
  "store/db_base.cpp|platform/gui/core/messages.h|pass"
  "devsync/report_status.cpp|platform/base/message_box.h|pass"
  "platform/gui/core/window.cpp|platform/gui/controls/controls.h|fail"
  "platform/gui/core/input.cpp|platform/gui/display/paint.h|fail"
  "platform/gui/controls/edit.cpp|platform/gui/shell/dialog.h|fail"
  "platform/gui/gfx/font.cpp|platform/gui/core/window.h|fail"
  "store/wstring.cpp|platform/gui/shell/resources.h|fail"
  "devsync/report_status.cpp|platform/gui/display/screen.h|fail"
  "store/db_base.cpp|platform/gui/store_notifications.h|fail"
  "platform/base/roots.cpp|platform/gui/core/window.h|fail"
  "platform/objectstore/store.cpp|store/db_base.h|fail"
  "sync/device_engine/device_engine.cpp|platform/sync/repl_device.h|pass"
  "sync/device_engine/device_engine.cpp|devsync/device_provider.h|fail")

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 source)
  list(GET parts 1 header)
  list(GET parts 2 expected)
  math(EXPR index "${index} + 1")
  set(root ${WORK}/case${index})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/${source} "#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(result EQUAL 0)
    set(got pass)
  else()
    set(got fail)
    if(NOT error MATCHES "${source} includes ${header}")
      string(APPEND failures "  ${source} -> ${header}: refused without naming the include\n")
    endif()
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND failures "  ${source} -> ${header}: expected ${expected}, got ${got}\n")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "The include check judged these wrongly:\n${failures}")
endif()
