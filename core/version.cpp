/*
 * Defines the version string, checked while compiling to fit its mark.
 */
#include "core/version.h"

static_assert(sizeof(ZARVIK_VERSION) <= sizeof(kVersionMark),
              "the version must be no longer than the mark the about page holds for it");

const char kGameVersion[] = ZARVIK_VERSION;
