/*
 * Implements Attach by handing the desktop PIM's ProgID to the automation attach call.
 */
#include "tests/outlook/attach.h"

#include "platform/outlook/object_model/object_model.h"

namespace outlook_testing {

automation::Variant Attach() { return automation::AttachToServer(kDesktopPimProgId); }

}  // namespace outlook_testing
