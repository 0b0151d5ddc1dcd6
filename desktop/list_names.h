// What a screen reader hears of a drop-down list. On Linux Qt gives a list
// its current item as its accessible name («2, combo box»); a list the form
// kit has named from its label reads that name instead, and its current item
// as its value, as a text field reads its label and its text.
#pragma once

namespace desktop {

// Makes every drop-down list with an accessible name read it (once for the
// program; lists without one read as Qt reads them).
void ReadListsByTheirNames();

} // namespace desktop
