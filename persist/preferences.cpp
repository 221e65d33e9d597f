// The player's settings and the level reached, kept as "Key=value" lines in one small
// file. Whatever that file holds, reading it never stops the game: a line that is not a
// key and a 32-bit integer is passed over and the setting keeps its default.
#include "persist/preferences.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/game_context.h"
#include "core/game_flow.h"
#include "core/platform.h"
#include "core/settings.h"
#include "persist/safe_file.h"

namespace {

constexpr char kFolderName[] = "com.Quellen.Zarvik";
constexpr char kFileName[] = "preferences";
constexpr int32_t kAbsent = -1;
// Our own file is a few dozen bytes; anything far larger is not ours to read in full.
constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr size_t kMaxLineLength = 256;

constexpr char kMusicKey[] = "Music";
constexpr char kSoundKey[] = "Sound";
constexpr char kHighDetailKey[] = "HighDetail";
constexpr char kLastLevelKey[] = "LastLevel";
constexpr char kInvertKey[] = "Invert";
constexpr char kClassicTimingKey[] = "ClassicTiming";
constexpr char kFullScreenKey[] = "FullScreen";
constexpr char kPauseWhenInactiveKey[] = "PauseWhenInactive";
constexpr char kGhostsKey[] = "Ghosts";

// The settings window's values; an action's key is stored as "Key" and the action's name.
constexpr char kMusicVolumeKey[] = "MusicVolume";
constexpr char kEffectsVolumeKey[] = "EffectsVolume";
constexpr char kMouseSensitivityKey[] = "MouseSensitivity";
constexpr char kStickDeadZoneKey[] = "StickDeadZone";
constexpr char kStickTurnRateKey[] = "StickTurnRate";
constexpr char kActionKeyPrefix[] = "Key";

struct RangedSetting {
    const char* key;
    int32_t Settings::*value;
    SettingRange range;
};
const RangedSetting kRangedSettings[] = {
    {kMusicVolumeKey, &Settings::musicVolume, kVolumeRange},
    {kEffectsVolumeKey, &Settings::effectsVolume, kVolumeRange},
    {kMouseSensitivityKey, &Settings::mouseSensitivity, kMouseSensitivityRange},
    {kStickDeadZoneKey, &Settings::stickDeadZone, kStickDeadZoneRange},
    {kStickTurnRateKey, &Settings::stickTurnRate, kStickTurnRateRange},
};

std::string overriddenPath;

struct Line {
    std::string key;
    std::string value;
};

bool isKeyCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string trimmed(const std::string& s) {
    size_t from = 0, to = s.size();
    while (from < to && (s[from] == ' ' || s[from] == '\t')) ++from;
    while (to > from && (s[to - 1] == ' ' || s[to - 1] == '\t' || s[to - 1] == '\r')) --to;
    return s.substr(from, to - from);
}

// One "Key=value" line of printable text; false for anything else.
bool parseLine(const std::string& raw, Line& line) {
    if (raw.size() > kMaxLineLength) return false;
    for (unsigned char c : raw) {
        if ((c < 32 && c != '\t' && c != '\r') || c >= 127) return false;
    }
    const size_t equals = raw.find('=');
    if (equals == std::string::npos) return false;
    line.key = trimmed(raw.substr(0, equals));
    line.value = trimmed(raw.substr(equals + 1));
    if (line.key.empty()) return false;
    for (char c : line.key) {
        if (!isKeyCharacter(c)) return false;
    }
    return true;
}

std::vector<Line> readLines(const std::string& path) {
    std::vector<Line> lines;
    if (path.empty()) return lines;
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return lines;
    std::string content(kMaxFileBytes, '\0');
    content.resize(fread(content.data(), 1, kMaxFileBytes, file));
    fclose(file);

    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        Line line;
        if (parseLine(content.substr(start, end - start), line)) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// A decimal integer that fits in 32 bits, nothing before or after it.
bool parseInt32(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    const char c = text[0];
    if (!(c == '-' || c == '+' || (c >= '0' && c <= '9'))) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) return false;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = int32_t(v);
    return true;
}

// Stores the given values, keeping every other well-formed line of the file as it was.
void writeValues(const std::vector<std::pair<const char*, int32_t>>& values) {
    const std::string path = preferencesPath();
    if (path.empty()) return;
    std::vector<Line> lines = readLines(path);
    for (const auto& [key, value] : values) {
        bool found = false;
        for (Line& line : lines) {
            if (line.key == key) {
                line.value = std::to_string(value);
                found = true;
            }
        }
        if (!found) lines.push_back({key, std::to_string(value)});
    }
    std::string content;
    for (const Line& line : lines) content += line.key + "=" + line.value + "\n";

    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return;
    // Write failures are not reported: the game plays on with the values it holds.
    replaceFile(path, content.data(), content.size());
}

// A setting holds 0 or 1; it is toggled as 1 - value, so anything else would never
// settle back to on or off.
void takeSetting(const char* key, int32_t& setting) {
    const int32_t v = readPreference(key);
    if (v == 0 || v == 1) setting = v;
}

}  // namespace

std::string preferencesPath() {
    if (!overriddenPath.empty()) return overriddenPath;
    std::string base;
    const char* configHome = getenv("XDG_CONFIG_HOME");
    // A relative config folder is not a valid setting and is passed over.
    if (configHome != nullptr && configHome[0] == '/') {
        base = configHome;
    } else {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] == 0) return std::string();
        base = std::string(home) + "/.config";
    }
    return base + "/" + kFolderName + "/" + kFileName;
}

void setPreferencesPath(std::string path) { overriddenPath = std::move(path); }

int32_t readPreference(const char* key) {
    if (key == nullptr) return kAbsent;
    int32_t result = kAbsent;
    // A key written twice by hand counts with its last value.
    for (const Line& line : readLines(preferencesPath())) {
        int32_t v;
        if (line.key == key) result = parseInt32(line.value, v) ? v : kAbsent;
    }
    return result;
}

void writePreference(const char* key, int32_t value) {
    // A key the file could not read back is not written at all.
    if (key == nullptr || key[0] == 0) return;
    for (const char* c = key; *c != 0; ++c) {
        if (!isKeyCharacter(*c)) return;
    }
    writeValues({{key, value}});
}

void readPreferences(GameContext& context) {
    takeSetting(kMusicKey, settings.music);
    takeSetting(kSoundKey, settings.sound);
    takeSetting(kHighDetailKey, settings.highDetail);
    // A negative level would name the about or controls page instead of a level.
    const int32_t lastLevel = readPreference(kLastLevelKey);
    if (lastLevel >= 0) context.level = lastLevel;
    takeSetting(kInvertKey, settings.invert);
    takeSetting(kClassicTimingKey, settings.classicTiming);
    takeSetting(kFullScreenKey, settings.fullScreen);
    takeSetting(kPauseWhenInactiveKey, settings.pauseWhenInactive);
    takeSetting(kGhostsKey, settings.ghosts);
    readControlPreferences();

    Platform& p = platform();
    if (p.hasMenu(kSettingsMenu)) {
        p.setMenuItemChecked(kSettingsMenu, 1, settings.music != 0);
        p.setMenuItemChecked(kSettingsMenu, 2, settings.sound != 0);
        p.setMenuItemChecked(kSettingsMenu, 3, settings.highDetail != 0);
        p.setMenuItemChecked(kSettingsMenu, 4, settings.invert != 0);
        p.setMenuItemChecked(kSettingsMenu, 5, settings.ghosts != 0);
    }
    p.setCommandChecked(kCommandClassicTiming, settings.classicTiming != 0);
    p.setCommandChecked(kCommandPauseWhenInactive, settings.pauseWhenInactive != 0);
    p.setCommandChecked(kCommandFullScreen, settings.fullScreen != 0);
    if (context.level != 0 && canContinue(context) && p.hasMenu(kGameMenu)) {
        p.setCommandEnabled(kCommandContinue, true);
    }
}

void writePreferences(GameContext* context) {
    std::vector<std::pair<const char*, int32_t>> values = {
        {kMusicKey, settings.music},
        {kSoundKey, settings.sound},
        {kHighDetailKey, settings.highDetail},
    };
    // Without a game window there is no level to store, and the one stored stays.
    if (context != nullptr) values.push_back({kLastLevelKey, context->level});
    values.push_back({kInvertKey, settings.invert});
    values.push_back({kClassicTimingKey, settings.classicTiming});
    values.push_back({kFullScreenKey, settings.fullScreen});
    values.push_back({kPauseWhenInactiveKey, settings.pauseWhenInactive});
    values.push_back({kGhostsKey, settings.ghosts});
    writeValues(values);
}

void readControlPreferences() {
    const Settings defaults;
    for (const RangedSetting& r : kRangedSettings) {
        const int32_t v = readPreference(r.key);
        settings.*r.value = v >= r.range.lowest && v <= r.range.highest ? v : defaults.*r.value;
    }
    std::array<int32_t, kKeyActionCount> stored{};
    for (const KeyActionDescription& d : kKeyActionDescriptions) {
        stored[size_t(d.action)] = readPreference((std::string(kActionKeyPrefix) + d.name).c_str());
    }
    settings.keys = bindingsFromStored(stored);
}

void writeControlPreferences() {
    std::vector<std::string> actionKeys;
    for (const KeyActionDescription& d : kKeyActionDescriptions) actionKeys.push_back(std::string(kActionKeyPrefix) + d.name);
    std::vector<std::pair<const char*, int32_t>> values;
    for (const RangedSetting& r : kRangedSettings) values.push_back({r.key, settings.*r.value});
    for (const KeyActionDescription& d : kKeyActionDescriptions) {
        values.push_back({actionKeys[size_t(d.action)].c_str(), settings.keys.key(d.action)});
    }
    writeValues(values);
}
