// Stand-ins until the toolkit's application object lands.
#include "Runtime.h"

namespace pumo {
void CreateApplicationObject() {}
void EndApplicationObject() {}
HWND ModalOwnerWindow() { return nullptr; }
const char* ApplicationTitle() { return ""; }
}  // namespace pumo
