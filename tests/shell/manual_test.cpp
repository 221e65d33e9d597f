#include "shell/manual.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/files.h"
#include "shell/event_handlers.h"
#include "shell/interface_description.h"
#include "tests/support/fake_platform.h"

namespace {

// A tree of its own under the test's temporary folder: bin/ for the program, with the
// manual pages a case lays out around it.
class ManualTree {
public:
    ManualTree() {
        // The process id and the counter make each tree's root unique, so successive cases and
        // parallel test runs never share a folder.
        root = testing::TempDir() + "zarvik_manual_" + std::to_string(getpid()) + "_" + std::to_string(++count);
        // bin always exists, since findManual is always given that folder.
        makeFolders("bin");
    }
    ~ManualTree() {
        // Removing in reverse order of creation takes files and inner folders before the folders
        // that hold them. On POSIX systems std::remove also removes an empty folder.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            std::remove(it->c_str());
        }
        std::remove(root.c_str());
    }
    void makeFolders(const std::string& relative) {
        std::string path = root;
        // The root is made first but not recorded; the destructor removes it last on its own.
        mkdir(path.c_str(), 0755);
        size_t start = 0;
        while (start < relative.size()) {
            const size_t slash = relative.find('/', start);
            const size_t end = slash == std::string::npos ? relative.size() : slash;
            path += "/" + relative.substr(start, end - start);
            // Only folders this call really created are recorded. For example, "My Games/bin"
            // records root/My Games and then root/My Games/bin, and a later call for "bin" on the
            // same path records nothing new.
            if (mkdir(path.c_str(), 0755) == 0) made.push_back(path);
            start = end + 1;
        }
    }
    void addFile(const std::string& relative) {
        const size_t slash = relative.rfind('/');
        if (slash != std::string::npos) makeFolders(relative.substr(0, slash));
        // The temporary stream is closed at the end of this statement, so the page exists on disk
        // before any lookup.
        std::ofstream(root + "/" + relative) << "<html></html>\n";
        made.push_back(root + "/" + relative);
    }
    std::string bin() const { return root + "/bin"; }

    std::string root;
    std::vector<std::string> made;
    static inline int count = 0;
};

struct LayoutCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* found;  // relative to the tree's root; empty when no manual is found
};

// The build tree's own page wins over an installed one. A folder named zarvik.html does not count,
// and neither do pages of other names or zarvik.html straight in bin.
const LayoutCase kLayouts[] = {
    {"build tree", {"bin/doc/zarvik.html"}, {}, "bin/doc/zarvik.html"},
    {"installed tree", {"share/doc/zarvik/zarvik.html"}, {}, "share/doc/zarvik/zarvik.html"},
    {"both: the build tree's own page wins", {"bin/doc/zarvik.html", "share/doc/zarvik/zarvik.html"}, {},
     "bin/doc/zarvik.html"},
    {"nothing", {}, {}, ""},
    {"a folder where the page should be", {}, {"share/doc/zarvik/zarvik.html"}, ""},
    {"other pages only", {"share/doc/zarvik/README.html", "bin/zarvik.html"}, {}, ""},
};

TEST(Manual, IsFoundBesideTheProgramOrInItsInstalledTree) {
    for (const auto& c : kLayouts) {
        ManualTree tree;
        for (const auto& f : c.files) tree.addFile(f);
        for (const auto& f : c.folders) tree.makeFolders(f);
        const std::string expected = c.found[0] == '\0' ? "" : tree.root + "/" + c.found;
        EXPECT_EQ(findManual(tree.bin()), expected) << c.name;
    }
    // An empty program folder finds nothing.
    EXPECT_EQ(findManual(""), "");
}

struct AddressCase {
    const char* path;
    const char* address;
};

// Letters, digits, '/', '.', '~', '_' and '-' stay as they are. Every other byte becomes %XX in
// upper-case hex, including each byte of a UTF-8 character: é is the two bytes C3 A9, giving
// %C3%A9. A space becomes %20.
const AddressCase kAddresses[] = {
    {"/usr/share/doc/zarvik/zarvik.html", "file:///usr/share/doc/zarvik/zarvik.html"},
    {"/home/pilot/My Games/zarvik.html", "file:///home/pilot/My%20Games/zarvik.html"},
    {"/opt/z#1/a?b.html", "file:///opt/z%231/a%3Fb.html"},
    {"/opt/100%/zarvik.html", "file:///opt/100%25/zarvik.html"},
    {"/opt/caf\xc3\xa9/zarvik.html", "file:///opt/caf%C3%A9/zarvik.html"},
    {"/opt/a;b&c'd\"e/~x_y-z.html", "file:///opt/a%3Bb%26c%27d%22e/~x_y-z.html"},
};

TEST(Manual, AddressesEscapeEverythingButPlainNameCharacters) {
    for (const auto& c : kAddresses) EXPECT_EQ(fileAddress(c.path), c.address) << c.path;
}

TEST(Manual, OpensTheFoundPageInTheBrowserAndNothingWithoutOne) {
    FakePlatform fake;
    ManualTree tree;
    tree.makeFolders("My Games/bin");
    tree.addFile("My Games/share/doc/zarvik/zarvik.html");
    // The page is found in the share tree beside "My Games/bin", and the space in the folder name
    // must survive into the address.
    EXPECT_TRUE(openManual(tree.root + "/My Games/bin"));
    ASSERT_EQ(fake.openedUrls.size(), 1u);
    // The address names the page itself, without the way up out of bin/.
    EXPECT_EQ(fake.openedUrls[0], fileAddress(tree.root + "/My Games/share/doc/zarvik/zarvik.html"));
    EXPECT_EQ(fake.openedUrls[0].find(".."), std::string::npos);

    // The plain bin of the same tree has no page of its own or share tree beside it, so nothing is
    // opened and the count stays at 1.
    EXPECT_FALSE(openManual(tree.bin()));
    EXPECT_EQ(fake.openedUrls.size(), 1u);
}

TEST(Manual, TheRunningProgramKnowsItsFolder) {
    // The folder must be an absolute path that exists and is a directory.
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
    struct stat info;
    EXPECT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// The shipped menu bar's Help item reaches the shell even while no game window is open.
TEST(Manual, TheShippedHelpMenuOpensTheManual) {
    InterfaceDescription d;
    DescriptionError e;
    ASSERT_TRUE(loadInterfaceDescription(ZARVIK_SOURCE_DIR "/resources/main.ui", d, e)) << e.line << ": " << e.message;
    const MenuItemDescription* help = nullptr;
    for (const auto& menu : d.menuBar("MainMenu")->menus) {
        if (menu.title != "Help") continue;
        for (const auto& item : menu.items) {
            // The last item of the Help menu that is not a separator is the one checked.
            if (!item.separator) help = &item;
        }
    }
    ASSERT_NE(help, nullptr);
    // The null game context stands for no game window being open; the command must still lead to
    // OpenManual.
    EXPECT_EQ(handleCommand(nullptr, help->command, ContentRect{}), ShellAction::OpenManual);
}

}  // namespace
