// The game's version, as the package, the manual page and the about page name it. The
// build sets it once, from the project's version.
#pragma once

extern const char kGameVersion[];

// The mark a page line holds where the version is shown. The version is never longer
// than its mark, so a filled line never outgrows the page it was written for.
constexpr char kVersionMark[] = "@VERSION@";
