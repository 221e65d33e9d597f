/*
 * Checks the bytes of a level or page file by reading them the way the game's loader does, and
 * collects a LevelProblem for each error or warning, with the line it sits on. checkLevelText
 * builds a Checker, and its run reads the header, then the text block, then (for a level only) the
 * keyword records. All three steps move one shared cursor, pos, so they must run in that order. A
 * bad header ends the check. Any problem that makes the game stop reading ends the record pass
 * through stopHere, which also flags the unread rest.
 */
#include "level/level_checker.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "level/level_limits.h"

namespace {


// The numbers expected after a keyword line, one letter each, in order: Stars "fffd" is three
// floats and then a star count.
struct RecordShape {
    const char* keyword;
    const char* numbers;  // 'f' for a float, 'd' for an int
};

// In the order the game compares them.
const RecordShape kRecords[] = {
    {"GateKey", "fffffd"},  {"HomingMine", "fff"}, {"Mine", "fff"},           {"Music", "ddddd"},
    {"Stars", "fffd"},      {"Turret", "fffffdf"}, {"WayGate", "fffffffd"},
};

// General MIDI programs, and the game's own sounds numbered above them.
bool isKnownInstrument(long instrument) {
    // Any instrument outside 1 to 128 and these listed values draws only a warning from
    // readNumbers, never an error.
    if (instrument >= 1 && instrument <= 128) return true;
    for (long own : {250L, 511L, 512L, 638L}) {
        if (instrument == own) return true;
    }
    return false;
}

// The same six bytes that isspace accepts in the C locale, which is what the loader's fscanf blank
// skip uses.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

class Checker {
public:
    Checker(const std::string& bytes, bool isPage) : text(bytes), isPage(isPage) {}

    std::vector<LevelProblem> run() {
        if (!readHeader()) return problems;
        readTextBlock();
        if (!isPage) readRecords();
        return problems;
    }

private:
    // Problems are kept in the order found, so they come out in file order, with the file-wide
    // ones last.
    void report(int line, bool error, std::string message) { problems.push_back({line, error, std::move(message)}); }
    int lineAt(size_t offset) const {
        int line = 1;
        for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
        return line;
    }
    void skipBlanks() {
        while (pos < text.size() && isBlank(text[pos])) ++pos;
    }
    // The next blank-separated word, or empty at the end of the file.
    std::string nextWord() {
        // Leaves wordStart at the word's first byte so that errors can name its line; at the end
        // of the file the word is empty and wordStart is text.size().
        skipBlanks();
        const size_t start = pos;
        wordStart = start;
        while (pos < text.size() && !isBlank(text[pos])) ++pos;
        return text.substr(start, pos - start);
    }
    // The empty guard matters: strtol on "" stops at once with end at a NUL, which would pass as
    // 0. Values are also held to the int32 range.
    static bool isInt(const std::string& w, long& value) {
        if (w.empty()) return false;
        errno = 0;
        char* end = nullptr;
        value = std::strtol(w.c_str(), &end, 10);
        return errno == 0 && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
    }
    // strtof accepts "nan" and "inf", and "1e50" overflows to infinity; isfinite rejects all
    // three, just as the loader's allFinite does.
    static bool isFloat(const std::string& w) {
        if (w.empty()) return false;
        char* end = nullptr;
        const float f = std::strtof(w.c_str(), &end);
        return *end == '\0' && std::isfinite(f);
    }

    // The two numbers may sit anywhere after blanks, even on separate lines, just as fscanf's "%d
    // %d" allows.
    bool readHeader() {
        long rowsValue = 0, widthValue = 0;
        const size_t start = pos;
        const std::string rowsWord = nextWord();
        const std::string widthWord = nextWord();
        if (!isInt(rowsWord, rowsValue) || !isInt(widthWord, widthValue)) {
            report(lineAt(start), true, "the header must be two whole numbers: text rows and text width");
            return false;
        }
        // The branches test the conditions in the same order as isUsableTextHeader. Rows 500 and
        // width 300 pass the first two but give 150000 cells, over kMaxPageCells, so the third
        // message is used.
        if (!isUsableTextHeader(rowsValue, widthValue, isPage)) {
            std::string why;
            if (rowsValue < 0 || rowsValue > kMaxTextRows || widthValue < 0 || widthValue > kMaxTextWidth) {
                why = "text rows must be 0 to " + std::to_string(kMaxTextRows) + " and text width " +
                      (isPage ? "1" : "0") + " to " + std::to_string(kMaxTextWidth);
            } else if (widthValue == 0) {
                why = isPage ? "a page needs a text width of at least 1"
                             : "a text width of 0 is only for a level without a page (0 rows)";
            } else {
                why = "a page of " + std::to_string(rowsValue) + " x " + std::to_string(widthValue) + " cells is more than " +
                      std::to_string(kMaxPageCells) + "; the game refuses the file";
            }
            report(lineAt(start), true, why);
            return false;
        }
        rows = int(rowsValue);
        width = int(widthValue);
        const size_t afterHeader = pos;
        skipBlanks();
        if (rows > 0 && lineAt(pos) > lineAt(afterHeader) + 1) {
            report(lineAt(afterHeader) + 1, false,
                   "blank lines after the header are skipped, so the text block starts further down");
        }
        return true;
    }

    // Reads one line at pos; returns false at the end of the file. noNewline tells whether
    // the file ended before a line feed.
    bool takeLine(std::string& line, bool& noNewline) {
        // pos moves past the line feed; a last line without one leaves pos at text.size().
        if (pos >= text.size()) return false;
        const size_t end = text.find('\n', pos);
        noNewline = end == std::string::npos;
        const size_t stop = noNewline ? text.size() : end;
        line = text.substr(pos, stop - pos);
        pos = noNewline ? text.size() : end + 1;
        return true;
    }

    // The loader takes at most width + 1 characters per row, feed included. So with width 10, an
    // 11-character line is read without its feed, and the feed alone becomes the next row.
    void readTextBlock() {
        for (int r = 0; r < rows; ++r) {
            const int line = lineAt(pos);
            std::string content;
            bool noNewline = false;
            if (!takeLine(content, noNewline)) {
                report(line, true,
                       "the text block has " + std::to_string(r) + " lines but the header promises " +
                           std::to_string(rows));
                return;
            }
            if (noNewline) report(line, true, "the last line has no line feed, so it loses its last character");
            if (content.find('\r') != std::string::npos) report(line, true, "carriage return in a text line");
            if (content.size() > size_t(width)) {
                report(line, true,
                       "text line of " + std::to_string(content.size()) + " characters is longer than the width " +
                           std::to_string(width) + "; the rest spills into the next line");
            }
        }
    }

    // Only a non-blank byte after pos counts as unread content; trailing blanks raise no second
    // error.
    void stopHere(int line, const std::string& why) {
        report(line, true, why + "; the game stops reading the level here");
        size_t rest = pos;
        while (rest < text.size() && isBlank(text[rest])) ++rest;
        if (rest < text.size()) report(lineAt(rest), true, "everything from here on is never read");
    }

    // gateSeen stands in for the loader's lastGate. pendingGoal is set by a Goal line and cleared
    // once a record follows it, so several Goals in a row count as one mark.
    void readRecords() {
        bool gateSeen = false;
        bool goalSeen = false;
        bool pendingGoal = false;
        int pendingGoalLine = 0;
        for (;;) {
            const int line = lineAt(pos);
            const size_t lineStart = pos;
            std::string content;
            bool noNewline = false;
            if (!takeLine(content, noNewline)) break;
            // The loader's 128-byte buffer takes 127 characters and drops the last as if it were
            // the feed. Of a 200-character line, characters 1 to 126 are checked here, character
            // 127 is skipped, and the other 73 become the next line.
            if (content.size() > kMaxRecordLineLength) {
                // The game reads such a line in pieces, and so does the check from here on.
                report(line, true,
                       "line of " + std::to_string(content.size()) + " characters: the game reads at most " +
                           std::to_string(kMaxRecordLineLength) +
                           " of a keyword, Goal or comment line and takes the rest as a line of its own");
                pos = lineStart + kMaxRecordLineLength + 1;
                content.resize(kMaxRecordLineLength);
                noNewline = false;
            }
            // The loader sees end of file after such a line and discards it, so nothing after it
            // is checked.
            if (noNewline) {
                report(line, true, "the last line has no line feed, so the game ignores it");
                break;
            }
            // The loader keeps a carriage return, so "Mine\r" matches no keyword and ends the
            // records.
            if (content.find('\r') != std::string::npos) {
                stopHere(line, "carriage return at the end of the line");
                return;
            }
            if (content == "Goal") {
                goalSeen = true;
                pendingGoal = true;
                pendingGoalLine = line;
                continue;
            }
            if (!content.empty() && content[0] == '#') continue;
            const RecordShape* shape = nullptr;
            for (const RecordShape& r : kRecords) {
                if (content == r.keyword) shape = &r;
            }
            // Every branch stops the check, because the loader returns no record for any line it
            // does not know. The trimmed copy serves only to pick the message. After a record, the
            // loader's blank skip already lets an indented keyword through, so this case only
            // arises after a Goal or comment line or at the first record.
            if (shape == nullptr) {
                std::string trimmed = content;
                while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.pop_back();
                size_t lead = 0;
                while (lead < trimmed.size() && isBlank(trimmed[lead])) ++lead;
                trimmed = trimmed.substr(lead);
                bool known = false;
                for (const RecordShape& r : kRecords) known = known || trimmed == r.keyword;
                if (content.empty()) {
                    // A blank line at the very end is harmless: nothing follows it.
                    size_t rest = pos;
                    while (rest < text.size() && isBlank(text[rest])) ++rest;
                    if (rest >= text.size()) break;
                    stopHere(line, "blank line where a keyword is expected");
                } else if (known && lead > 0) {
                    stopHere(line, "indented keyword \"" + trimmed + "\" where the line must start with it");
                } else if (known) {
                    stopHere(line, "trailing blanks after the keyword \"" + trimmed + "\"");
                } else if (trimmed == "Goal") {
                    stopHere(line, "blanks around \"Goal\"");
                } else {
                    stopHere(line, "unknown keyword \"" + content + "\"");
                }
                return;
            }
            // A GateKey with no WayGate above it in the same file is left out by the loader,
            // together with its Goal mark.
            if (std::strcmp(shape->keyword, "WayGate") == 0) gateSeen = true;
            if (std::strcmp(shape->keyword, "GateKey") == 0 && !gateSeen) {
                report(line, true, "GateKey before any WayGate: it has no gate to control and is skipped");
            }
            // A failed read has already called stopHere, so nothing else is reported.
            if (!readNumbers(*shape, line)) return;
            pendingGoal = false;
        }
        if (pendingGoal) report(pendingGoalLine, false, "\"Goal\" at the end of the file marks nothing");
        if (!goalSeen) report(0, true, "no Goal at all: the level is finished the moment it starts");
    }

    // Numbers are read word by word across line breaks, as fscanf does. For Music, the second
    // number is the note count: "1 4 0 0 0" followed by "60 2 62 2" gives a count of 4.
    bool readNumbers(const RecordShape& shape, int keywordLine) {
        long count = 0;
        for (const char* kind = shape.numbers; *kind != '\0'; ++kind) {
            const std::string word = nextWord();
            long value = 0;
            const bool ok = *kind == 'd' ? isInt(word, value) : isFloat(word);
            if (!ok) {
                const int where = word.empty() ? keywordLine : lineAt(wordStart);
                stopHere(where, word.empty() ? std::string("the file ends inside a ") + shape.keyword + " record"
                                             : "\"" + word + "\" is not a number for the " + shape.keyword +
                                                   " record of line " + std::to_string(keywordLine));
                return false;
            }
            if (std::strcmp(shape.keyword, "Music") == 0 && kind == shape.numbers + 1) count = value;
            if (std::strcmp(shape.keyword, "Music") == 0 && kind == shape.numbers && !isKnownInstrument(value)) {
                report(lineAt(wordStart), false,
                       "instrument " + std::to_string(value) +
                           " is no General MIDI program (1 to 128) nor one of the game's own sounds;"
                           " it plays as a piano");
            }
            // For WayGate and Stars, the last number is the integer that is range checked: the
            // sides and the star count.
            const bool isLast = kind[1] == '\0';
            if (isLast && std::strcmp(shape.keyword, "WayGate") == 0 && value > kMaxGateSides) {
                stopHere(lineAt(wordStart), "a way gate needs 1 to " + std::to_string(kMaxGateSides) + " sides, not " +
                                                std::to_string(value));
                return false;
            }
            // The game builds such a gate but draws its ring with a single side: a gate
            // the player can hardly see.
            if (isLast && std::strcmp(shape.keyword, "WayGate") == 0 && value < 1) {
                report(lineAt(wordStart), true,
                       "a way gate needs 1 to " + std::to_string(kMaxGateSides) + " sides, not " +
                           std::to_string(value) + "; it is drawn with 1");
            }
            if (isLast && std::strcmp(shape.keyword, "Stars") == 0 && (value < 0 || value > kMaxStars)) {
                stopHere(lineAt(wordStart), "a starfield holds 0 to " + std::to_string(kMaxStars) + " stars, not " +
                                                std::to_string(value));
                return false;
            }
        }
        // These are the same limits readMusic applies before it reads any note, so a count of 3 or
        // 5000 stops the level here as it does there.
        if (std::strcmp(shape.keyword, "Music") == 0) {
            if (count < 2 || count % 2 != 0 || count > kMaxMusicCount) {
                stopHere(keywordLine, "Music note count " + std::to_string(count) +
                                          " must be even, at least 2 and at most " + std::to_string(kMaxMusicCount));
                return false;
            }
            for (long i = 0; i < count; ++i) {
                const std::string word = nextWord();
                long value = 0;
                if (!isInt(word, value)) {
                    stopHere(word.empty() ? keywordLine : lineAt(wordStart),
                             word.empty() ? "the file ends before the Music record's " + std::to_string(count) +
                                                " notes"
                                          : "\"" + word + "\" is not a whole number in the Music notes of line " +
                                                std::to_string(keywordLine));
                    return false;
                }
            }
        }
        // This matches the "\n" that ends each of the loader's record patterns, so the next
        // takeLine starts at the next non-blank byte.
        skipBlanks();
        return true;
    }

    // This holds a reference to the caller's string, so a Checker must not outlive the bytes it
    // was given.
    const std::string& text;
    bool isPage;
    size_t wordStart = 0;
    size_t pos = 0;
    int rows = 0;
    int width = 0;
    std::vector<LevelProblem> problems;
};

}  // namespace

// Uses a fresh Checker on each call, so no cursor or problem list carries over from one file to
// the next.
std::vector<LevelProblem> checkLevelText(const std::string& bytes, bool isPage) {
    return Checker(bytes, isPage).run();
}

std::string formatProblems(const std::string& name, const std::vector<LevelProblem>& problems) {
    std::string out;
    for (const LevelProblem& p : problems) {
        out += name + ":" + std::to_string(p.line) + ": " + (p.error ? "error: " : "warning: ") + p.message + "\n";
    }
    return out;
}
