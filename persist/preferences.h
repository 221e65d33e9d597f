// The player's settings and the level reached, kept between runs in a small key file in
// the user's config folder under the game's domain.
#pragma once

#include <cstdint>
#include <string>

struct GameContext;

// The stored integer, or -1 when the key is absent or its value is not an integer.
int32_t readPreference(const char* key);
void writePreference(const char* key, int32_t value);
void readPreferences(GameContext& context);
// Writes every value; with no game window LastLevel keeps its stored value.
void writePreferences(GameContext* context);

// The settings window's values: the two volumes, the mouse's sensitivity, the stick's
// dead zone and turn rate, and the key of every action. readPreferences reads them too;
// a value that is missing, no integer or out of its range leaves that setting at its
// default, and keys that are no keys or that collide leave their actions at theirs.
void readControlPreferences();
void writeControlPreferences();

// "<config folder>/com.Quellen.Zarvik/preferences"; tests may point it elsewhere.
std::string preferencesPath();
void setPreferencesPath(std::string path);
