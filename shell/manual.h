// The game's manual as a web page, which the Help menu opens in the player's browser.
// The build tree keeps the page in doc/ beside the program; an installed game keeps it
// in share/doc/zarvik of the tree it was installed into.
#pragma once

#include <string>

// The manual that belongs to a program in folder: doc/zarvik.html beside it (the build
// tree), else ../share/doc/zarvik/zarvik.html (an installed tree). Empty when neither is
// a readable file.
std::string findManual(const std::string& folder);
// The file:// address of an absolute path. Every byte but the letters, digits, "-._~"
// and the slashes is written as %XX, so blanks, "#", "?" and non-ASCII names survive.
std::string fileAddress(const std::string& path);
// Opens the manual of a program in folder through the platform's browser service. When
// there is none, says where it was looked for in one line and returns false.
bool openManual(const std::string& folder);
