// The fonts on Windows are the system's own (Tahoma, MS Sans Serif, Times New
// Roman, Courier New): none is registered.
#include "fonts.h"

namespace desktop {

void RegisterApplicationFonts() { }

} // namespace desktop
