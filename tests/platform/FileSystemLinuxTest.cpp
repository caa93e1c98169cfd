// SPDX-License-Identifier: GPL-3.0-or-later
// The Linux layer on a fake Wine prefix built in a temporary folder.
#include "platform/FileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qmr::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises the Linux file layer on real files: drives, path lookup, reading, listing, atomic
// writing and removal. The fixture builds a Wine prefix under a fresh temporary folder and points
// WINEPREFIX at it, and the tests then use DOS-style paths. Results are checked against the disk
// through helpers that bypass the layer. Environment variables and the current directory belong to
// the whole process, so the fixture saves them first and puts them back afterwards.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// No value removes the variable instead of setting it to "". The two states must stay apart, both
// to restore the environment exactly and to test an unset and an empty WINEPREFIX separately.
void SetEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// GoogleTest makes a new fixture object for each test, so a test may overwrite, delete or damage
// the tree without affecting the next one.
class FakePrefix : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything can fail: TearDown runs even when an assertion ends SetUp early,
        // and it restores from these values.
        savedPrefix_ = Env("WINEPREFIX");
        savedHome_ = Env("HOME");
        savedCwd_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qmr-platform-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so the string must be writable and
        // root_ is taken from it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;

        const fs::path dos = root_ / "prefix" / "dosdevices";
        fs::create_directories(dos);
        // The target is resolved from within dosdevices, so drive_c lies beside the prefix folder,
        // directly under root_. The link may be made before its target exists.
        fs::create_directory_symlink("../../drive_c", dos / "c:");  // relative, as Wine writes it
        fs::create_directory_symlink(root_ / "cd", dos / "d:");
        fs::create_symlink("/dev/null", dos / "e::");
        fs::create_directory_symlink(root_ / "no-disc", dos / "f:");  // dangling
        fs::create_directory_symlink(root_ / "games", dos / "g:");
        fs::create_symlink("h:", dos / "h:");  // a loop
        Write("prefix/dosdevices/readme.txt", "not a drive");
        fs::create_symlink("/dev/null", dos / "com1");
        // Only the section whose whole key is Software\Wine\Drives, in whatever case, should set
        // drive types. The sections before and after it are decoys: one calls c: a cdrom under a
        // longer key, the other does so for g:. The middle section also mixes letter case and ends
        // its lines with CR LF.
        Write("prefix/system.reg",
              "WINE REGISTRY Version 2\n"
              ";; All keys relative to \\\\Machine\n"
              "\n"
              "[Software\\\\Wine\\\\Drives\\\\Extra] 1700000000\n"
              "\"c:\"=\"cdrom\"\n"
              "\n"
              "[software\\\\wine\\\\DRIVES] 1700000001\r\n"
              "#time=1da0b1c2d3e4f50\r\n"
              "\"D:\"=\"cdrom\"\r\n"
              "\"f:\"=\"CDROM\"\r\n"
              "\"c:\"=\"hd\"\r\n"
              "\n"
              "[Software\\\\Wine\\\\Other] 1700000002\n"
              "\"g:\"=\"cdrom\"\n");
        Write("cd/.windows-label", "FS2002_DISC1\n");
        Write("cd/setup.exe", "x");
        // Expected to read as "Spi\xE9le": the first line only, without its trailing blanks, and
        // turned from UTF-8 into Windows-1252.
        Write("games/.windows-label", "Spi\xC3\xA9le \t\r\nsecond line\n");

        Write("drive_c/FS2002/scenery.cfg", "cfg");
        Write("drive_c/FS2002/Scenery/World/scenery/world.bgl", "world");
        // These three names differ only in case, which needs a case-sensitive file system under
        // the temporary folder. PathsFound and Listings use them to check which one a lookup
        // picks.
        Write("drive_c/FS2002/Addon/ADDON.cfg", "upper");
        Write("drive_c/FS2002/Addon/Addon.cfg", "mixed");
        Write("drive_c/FS2002/Addon/addon.CFG", "lower ext");
        Write("drive_c/FS2002/Listing/A.bgl", "A");
        Write("drive_c/FS2002/Listing/a1.bgl", "a1");
        Write("drive_c/FS2002/Listing/b.bgl", "b");
        Write("drive_c/FS2002/Listing/c.BGL", "c");
        Write("drive_c/FS2002/Listing/Caf\xC3\xA9.bgl", "cafe");
        Write("drive_c/FS2002/Listing/_x.bgl", "x");
        Write("drive_c/FS2002/Listing/\xD0\x96.bgl", "zhe");
        Write("drive_c/FS2002/Listing/readme.txt", "txt");
        // A folder whose name fits *.bgl, so a listing that went by name alone would wrongly
        // include it.
        fs::create_directories(root_ / "drive_c/FS2002/Listing/sub.bgl");
        fs::create_symlink("b.bgl", root_ / "drive_c/FS2002/Listing/link.bgl");
        fs::create_symlink("nowhere.bgl", root_ / "drive_c/FS2002/Listing/dangling.bgl");
        fs::create_directory_symlink("loop", root_ / "drive_c/loop");
        // The folder exists but target.cfg does not, so a write that followed ghost.cfg would
        // succeed and leave a file there. WriteFailures looks for exactly that.
        fs::create_directories(root_ / "elsewhere");
        fs::create_symlink(root_ / "elsewhere/target.cfg", root_ / "drive_c/FS2002/ghost.cfg");
        Write("drive_c/FS2002/real.cfg", "real");
        fs::create_symlink("real.cfg", root_ / "drive_c/FS2002/alias.cfg");
        // A plain blocking open of a pipe for reading waits until a writer appears, so code that
        // took this for an ordinary file could hang instead of failing.
        ASSERT_EQ(::mkfifo((root_ / "drive_c/FS2002/pipe.cfg").c_str(), 0600), 0);

        ::setenv("WINEPREFIX", (root_ / "prefix").c_str(), 1);
    }

    void TearDown() override {
        std::error_code ec;
        // Some tests move into root_, so the old directory is restored before the tree is deleted.
        // The error_code overloads keep a failed clean-up from throwing.
        fs::current_path(savedCwd_, ec);
        SetEnv("WINEPREFIX", savedPrefix_);
        SetEnv("HOME", savedHome_);
        fs::remove_all(root_, ec);
    }

    // Takes a path relative to root_ with the disk's own spelling and creates missing parent
    // folders. Binary mode keeps the bytes exactly as given.
    void Write(const std::string& relative, const std::string& text) {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Reads straight from the disk, with exact case. A file that cannot be opened gives an empty
    // string, so tests for absence use fs::exists instead.
    std::string Read(const std::string& relative) {
        std::ifstream in(root_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Expected host paths go through the drive's link, as in dosdevices/c:/FS2002, and not to the
    // folder that the link points to.
    std::string Dos(const std::string& rest) { return (root_ / "prefix/dosdevices").string() + "/" + rest; }

    fs::path root_;
    // Empty optionals mean the variable was not set, and TearDown then unsets it again.
    std::optional<std::string> savedPrefix_, savedHome_;
    fs::path savedCwd_;
};

// "C: cdrom [LABEL]" or "C: fixed -" when the drive has no label.
std::vector<std::string> Describe(const std::vector<DriveInfo>& drives) {
    std::vector<std::string> out;
    for (const auto& d : drives) {
        const char* type = d.Type == DriveType::Fixed ? "fixed" : d.Type == DriveType::CdRom ? "cdrom" : "other";
        // An empty label prints as "[]" and a missing one as "-", so the tests can tell a drive
        // without a label file from one whose label could not be had.
        out.push_back(d.Name + " " + type + " " + (d.Label ? "[" + *d.Label + "]" : "-"));
    }
    return out;
}

// c: plain (readable, no label file: empty label), d: labelled CD, e:: a
// device, f: an empty CD drive (dangling link), g: marked cdrom under
// another key, h: a link to itself; other entries are no drives.
TEST_F(FakePrefix, DrivesFromDosdevices) {
    // F: keeps its type from the registry although its link leads nowhere, and H: is listed
    // although its link never resolves. Neither has a label.
    EXPECT_THAT(Describe(ListDrives()), ElementsAre("C: fixed []", "D: cdrom [FS2002_DISC1]", "F: cdrom -",
                                                    "G: fixed [Spi\xE9le]", "H: fixed -"));
}

TEST_F(FakePrefix, WherePrefixComesFrom) {
    Write("home/.wine/dosdevices/readme", "");
    // The home prefix has a single drive, k:, which shares drive_c with the main prefix. The drive
    // letter alone therefore shows which prefix was used.
    fs::create_directory_symlink(root_ / "drive_c", root_ / "home/.wine/dosdevices/k:");
    const std::string home = (root_ / "home").string();
    struct Case {
        const char* name;
        std::optional<std::string> prefix, home;
        std::vector<std::string> drives;
    };
    const Case cases[] = {
        {"home fallback", std::nullopt, home, {"K:"}},
        {"empty prefix counts as unset", "", home, {"K:"}},
        {"prefix wins over home", (root_ / "prefix").string(), home, {"C:", "D:", "F:", "G:", "H:"}},
        {"neither", std::nullopt, std::nullopt, {}},
        {"missing prefix folder, no fallback", (root_ / "missing").string(), home, {}},
        {"relative prefix refused", "prefix", home, {}},
        {"relative home refused", std::nullopt, "home", {}},
    };
    // From here the relative values "prefix" and "home" name folders that really exist, so those
    // two cases can only fail because the paths are relative.
    fs::current_path(root_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetEnv("WINEPREFIX", c.prefix);
        SetEnv("HOME", c.home);
        std::vector<std::string> names;
        for (const auto& d : ListDrives()) names.push_back(d.Name);
        EXPECT_EQ(names, c.drives);
        // Path lookup must choose the same prefix as the drive listing: the K: file is found
        // exactly when K: is the one drive listed.
        EXPECT_EQ(FileExists("K:\\FS2002\\scenery.cfg"), c.drives == std::vector<std::string>{"K:"});
        if (c.drives.empty()) {
            EXPECT_EQ(HostPath("C:\\FS2002"), "");
        }
    }
}

// Paths that find an existing file, and what it holds.
TEST_F(FakePrefix, PathsFound) {
    struct Case {
        std::string path, content;
    };
    // Separators may be mixed or repeated, ".." stops at the drive's root, and "c:fs2002" is taken
    // from that root. Where several names match but none exactly, the smallest in byte order wins:
    // "ADDON.cfg" comes before "Addon.cfg" because 'D' sorts before 'd', and both come before
    // "addon.CFG".
    const Case cases[] = {
        {"C:\\FS2002\\scenery.cfg", "cfg"},
        {"c:/fs2002/SCENERY.CFG", "cfg"},
        {"c:\\fs2002\\scenery\\world\\scenery\\world.bgl", "world"},
        {"C:\\\\FS2002//Scenery\\/\\World\\scenery\\WORLD.BGL", "world"},
        {"C:\\FS2002\\Scenery\\.\\..\\scenery.cfg", "cfg"},
        {"C:\\..\\..\\FS2002\\scenery.cfg", "cfg"},
        {"c:fs2002\\scenery.cfg", "cfg"},
        {"D:\\SETUP.EXE", "x"},
        {"C:\\FS2002\\Addon\\Addon.cfg", "mixed"},      // exact match wins
        {"C:\\FS2002\\Addon\\ADDON.cfg", "upper"},
        {"C:\\FS2002\\Addon\\addon.CFG", "lower ext"},
        {"C:\\FS2002\\Addon\\aDDon.Cfg", "upper"},      // none exact: smallest name
        {"C:\\FS2002\\Listing\\CAF\xC9.BGL", "cafe"},   // Windows-1252 name, UTF-8 on disk
        {"C:\\FS2002\\Listing\\link.bgl", "b"},
        {(root_ / "drive_c/FS2002/scenery.cfg").string(), "cfg"},  // POSIX path as it is
        {(root_ / "drive_c/fs2002/Scenery.Cfg").string(), "cfg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(FileExists(c.path));
        EXPECT_EQ(Text(ReadFile(c.path)), c.content);
        EXPECT_EQ(FileLength(c.path), c.content.size());
    }
}

TEST_F(FakePrefix, PathsNotFound) {
    // Folders, pipes, dangling links and link loops all count as no file. The string with a zero
    // byte is built with an explicit length, since it would otherwise end at the name of a file
    // that exists.
    const std::string cases[] = {
        "",
        "C:\\FS2002\\missing.cfg",
        "C:\\FS2002",
        "C:\\FS2002\\",
        "C:",
        "C:\\FS2002\\scenery.cfg\\x",
        "Q:\\FS2002\\scenery.cfg",
        "F:\\setup.exe",
        "H:\\anything",
        "C:\\loop\\loop\\loop\\x",
        "C:\\FS2002\\Listing\\\xD0\x96.bgl",  // UTF-8 bytes are not the disk's name for them
        "C:\\FS2002\\ghost.cfg",
        "C:\\FS2002\\pipe.cfg",
        "E::\\x",
        std::string("C:\\FS2002\\scenery.cfg\0x", 24),
        std::string(5000, '\\') + "x",
        "\\\\server\\share\\file",
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        // The three calls must agree, and the last two report a missing file as no value, not as
        // empty data or a length of 0.
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(ReadFile(path), std::nullopt);
        EXPECT_EQ(FileLength(path), std::nullopt);
    }
}

// The system takes paths of up to 4095 bytes: a longer path, as written or
// once mapped to the disk's names, is refused at once, however many
// components it has; a path within the limit is found as ever.
TEST_F(FakePrefix, PathsPastTheSystemsLimitAreRefused) {
    std::string manyComponents = "C:\\FS2002";
    for (int i = 0; i < 50000; ++i) manyComponents += "\\a";
    std::string upAndDown = "C:\\FS2002";  // names a short path, but is written long
    for (int i = 0; i < 1000; ++i) upAndDown += "\\x\\..";
    std::string dots = "C:\\FS2002";
    for (int i = 0; i < 2000; ++i) dots += "\\.";
    // As written this is 10 + 3000 characters, within the limit. Each \xE9 takes two bytes in
    // UTF-8, so the mapped name passes 6000 bytes and only a check after conversion catches it.
    const std::string accents = "C:\\FS2002\\" + std::string(3000, '\xE9');  // twice as long in UTF-8
    struct Case {
        std::string path;
        bool found;
    };
    // The second row is cut to 4095 - 12 characters and the 12 of "\scenery.cfg" are added, so it
    // just fits as written. It passes the limit once the drive letter is replaced by the prefix's
    // path.
    const Case cases[] = {
        {manyComponents, false},
        {manyComponents.substr(0, 4095 - 12) + "\\scenery.cfg", false},  // 4095 characters, longer on the disk
        {upAndDown + "\\scenery.cfg", false},
        {accents, false},
        {dots + "\\scenery.cfg", true},  // 4023 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        EXPECT_EQ(FileExists(c.path), c.found);
        EXPECT_EQ(ReadFile(c.path).has_value(), c.found);
        EXPECT_EQ(HostPath(c.path).empty(), !c.found);
        // Empty in every row, though for two reasons: the refused paths are too long, and the
        // accepted one names a file, not a folder.
        EXPECT_THAT(ListFiles(c.path, "*"), IsEmpty());
    }
    std::string reason;
    EXPECT_FALSE(WriteFileAtomically(manyComponents, Bytes("x"), reason));
    // This is the system's own message text for ENAMETOOLONG.
    EXPECT_EQ(reason, "File name too long");
    EXPECT_FALSE(WriteFileAtomically(accents, Bytes("x"), reason));
    EXPECT_EQ(reason, "File name too long");
}

TEST_F(FakePrefix, HostPaths) {
    struct Case {
        std::string path, host;
    };
    // A host path is given for files that do not exist too. Components found on disk take the
    // disk's spelling, and from the first missing one on the text is kept as written. Only a path
    // with no usable drive, or an empty one, gives "".
    const Case cases[] = {
        {"c:\\fs2002\\scenery\\world\\scenery\\new.bgl", Dos("c:/FS2002/Scenery/World/scenery/new.bgl")},
        {"C:\\fs2002\\Caf\xE9\\x", Dos("c:/FS2002/Caf\xC3\xA9/x")},  // kept as written, in UTF-8
        {"c:\\fs2002\\listing\\caf\xE9.bgl", Dos("c:/FS2002/Listing/Caf\xC3\xA9.bgl")},
        {"C:\\", Dos("c:")},
        {"d:\\..", Dos("d:")},
        {"Q:\\x", ""},
        {"", ""},
        {"/", "/"},
        {"\\", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HostPath(c.path), c.host);
    }
}

// The program's own files live in the current directory.
TEST_F(FakePrefix, RelativePathsFromCurrentDirectory) {
    Write("work/QMR_Config.cfg", "config");
    fs::current_path(root_ / "work");
    EXPECT_TRUE(FileExists("qmr_config.cfg"));
    EXPECT_EQ(Text(ReadFile(".\\QMR_CONFIG.CFG")), "config");
    // A relative path stays relative: only the spelling is corrected, and no drive or absolute
    // folder is put in front.
    EXPECT_EQ(HostPath("qmr_config.cfg"), "QMR_Config.cfg");
    EXPECT_EQ(HostPath("..\\WORK\\qmr_config.cfg"), "../work/QMR_Config.cfg");
    EXPECT_EQ(HostPath("."), ".");
    EXPECT_THAT(ListFiles(".", "*.CFG"), ElementsAre("QMR_Config.cfg"));
    std::string reason;
    ASSERT_TRUE(WriteFileAtomically("all_fs_airports.dat", Bytes("db"), reason)) << reason;
    EXPECT_EQ(Read("work/all_fs_airports.dat"), "db");
}

// Files only, matched without regard to case, sorted by upper-cased names;
// names with no Windows-1252 form (Zhe) and dangling links left out.
TEST_F(FakePrefix, Listings) {
    struct Case {
        std::string folder, pattern;
        std::vector<std::string> names;
    };
    // Sorting by upper-cased names puts "_x.bgl" last, since '_' comes after 'Z' but before 'a'.
    // "A.bgl" comes before "a1.bgl" because '.' sorts before '1'. An empty pattern matches
    // nothing, and a folder that is missing, unreachable or really a file gives an empty list.
    const Case cases[] = {
        {"C:\\FS2002\\Listing", "*.bgl",
         {"A.bgl", "a1.bgl", "b.bgl", "c.BGL", "Caf\xE9.bgl", "link.bgl", "_x.bgl"}},
        {"c:\\fs2002\\listing\\", "*",
         {"A.bgl", "a1.bgl", "b.bgl", "c.BGL", "Caf\xE9.bgl", "link.bgl", "readme.txt", "_x.bgl"}},
        {"C:/FS2002/LISTING", "A*.BGL", {"A.bgl", "a1.bgl"}},
        {"C:\\FS2002\\Listing", "?.bgl", {"A.bgl", "b.bgl", "c.BGL"}},
        {"C:\\FS2002\\Listing", "caf\xC9.bgl", {"Caf\xE9.bgl"}},
        {"C:\\FS2002\\Listing", "README.TXT", {"readme.txt"}},
        {"C:\\FS2002\\Listing", "sub.bgl", {}},
        {"C:\\FS2002\\Listing", "nothing*", {}},
        {"C:\\FS2002\\Listing", "", {}},
        {"C:\\FS2002\\Missing", "*", {}},
        {"C:\\FS2002\\Listing\\readme.txt", "*", {}},
        {"Q:\\", "*", {}},
        {"F:\\", "*", {}},
        {"C:\\loop", "*", {}},
        {"D:", "*", {".windows-label", "setup.exe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.pattern);
        EXPECT_EQ(ListFiles(c.folder, c.pattern), c.names);
        // With host paths: the same files, each with the path its name finds.
        std::vector<std::string> names;
        for (const ListedFile& file : ListFilesWithHostPaths(c.folder, c.pattern)) {
            names.push_back(file.Name);
            // The name is joined to the folder as the case wrote it. A folder that already ends in
            // a backslash gets a doubled separator, which lookup accepts.
            EXPECT_EQ(file.Host, HostPath(c.folder + "\\" + file.Name));
        }
        EXPECT_EQ(names, c.names);
    }
    // The upper-cased names are equal here, so byte order decides. Each entry must keep its own
    // host path and not that of the first match without regard to case.
    EXPECT_THAT(ListFilesWithHostPaths("C:\\FS2002\\Addon", "*"),
                ElementsAre(ListedFile{"ADDON.cfg", Dos("c:/FS2002/Addon/ADDON.cfg")},
                            ListedFile{"Addon.cfg", Dos("c:/FS2002/Addon/Addon.cfg")},
                            ListedFile{"addon.CFG", Dos("c:/FS2002/Addon/addon.CFG")}));
    // Every listed name opens by that name.
    for (const auto& name : ListFiles("C:\\FS2002\\Listing", "*")) {
        EXPECT_TRUE(FileExists("C:\\FS2002\\Listing\\" + name)) << name;
    }
}

TEST_F(FakePrefix, WriteCreatesNewNameAsWritten) {
    std::string reason;
    ASSERT_TRUE(WriteFileAtomically("c:\\fs2002\\scenery\\NewFile.TXT", Bytes("new"), reason)) << reason;
    EXPECT_EQ(Read("drive_c/FS2002/Scenery/NewFile.TXT"), "new");
    // The folders in the path were matched to the existing FS2002 and Scenery, so no second,
    // lower-case tree may appear beside them.
    EXPECT_FALSE(fs::exists(root_ / "drive_c/fs2002"));
    EXPECT_EQ(Text(ReadFile("C:\\FS2002\\Scenery\\newfile.txt")), "new");
    // Writing no bytes still creates the file: its length is then 0, not missing.
    ASSERT_TRUE(WriteFileAtomically("C:\\FS2002\\Scenery\\empty.dat", {}, reason)) << reason;
    EXPECT_EQ(FileLength("C:\\FS2002\\Scenery\\EMPTY.DAT"), 0u);
}

TEST_F(FakePrefix, WriteReplacesTheResolvedFile) {
    std::string reason;
    ASSERT_TRUE(WriteFileAtomically("C:\\FS2002\\SCENERY.CFG", Bytes("n"), reason)) << reason;
    EXPECT_EQ(Read("drive_c/FS2002/scenery.cfg"), "n");
    // The new content goes to the name already on disk. A second file differing only in case would
    // make later lookups depend on the spelling used.
    EXPECT_FALSE(fs::exists(root_ / "drive_c/FS2002/SCENERY.CFG"));
    // A link found by the name is replaced itself, never written through.
    const std::string real = Read("drive_c/FS2002/real.cfg");
    ASSERT_TRUE(WriteFileAtomically("C:\\FS2002\\ALIAS.cfg", Bytes("new file"), reason)) << reason;
    EXPECT_EQ(Read("drive_c/FS2002/alias.cfg"), "new file");
    EXPECT_FALSE(fs::is_symlink(root_ / "drive_c/FS2002/alias.cfg"));
    EXPECT_EQ(Read("drive_c/FS2002/real.cfg"), real);
}

TEST_F(FakePrefix, WriteFailures) {
    const std::string cases[] = {
        "C:\\FS2002\\NoFolder\\x.cfg",   // folder missing
        "C:\\FS2002\\Scenery",           // a folder
        "C:\\FS2002\\scenery.cfg\\x",    // below a file
        "Q:\\x.cfg",
        "",
        std::string("C:\\a\0b", 6),
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        std::string reason;
        EXPECT_FALSE(WriteFileAtomically(path, Bytes("x"), reason));
        // A failed write must also say why, even when the path is refused before any file is
        // touched.
        EXPECT_FALSE(reason.empty());
    }
    // A dangling link is replaced, its target never created.
    std::string reason;
    EXPECT_TRUE(WriteFileAtomically("C:\\FS2002\\ghost.cfg", Bytes("x"), reason)) << reason;
    EXPECT_FALSE(fs::exists(root_ / "elsewhere/target.cfg"));
    // The first case failed without creating the missing folder on the way.
    EXPECT_FALSE(fs::exists(root_ / "drive_c/FS2002/NoFolder"));
}

TEST_F(FakePrefix, ReplaceAndRemove) {
    std::string reason;
    ASSERT_TRUE(WriteFileAtomically("c:\\fs2002\\Scenery.Cfg", Bytes("fresh"), reason)) << reason;
    EXPECT_EQ(Read("drive_c/FS2002/scenery.cfg"), "fresh");
    // Writing with another spelling replaced the existing file and added none, so the single
    // removal below is enough to make the name disappear.
    EXPECT_FALSE(fs::exists(root_ / "drive_c/FS2002/Scenery.Cfg"));

    EXPECT_TRUE(RemoveFile("C:\\FS2002\\SCENERY.cfg"));
    EXPECT_FALSE(fs::exists(root_ / "drive_c/FS2002/scenery.cfg"));
    // The file is already gone, so a second removal reports false. The folder in the next call is
    // refused as well and must still be there at the end.
    EXPECT_FALSE(RemoveFile("C:\\FS2002\\scenery.cfg"));
    EXPECT_FALSE(RemoveFile("C:\\FS2002\\Scenery"));
    EXPECT_FALSE(RemoveFile("Q:\\x"));
    EXPECT_FALSE(RemoveFile(""));
    EXPECT_TRUE(fs::is_directory(root_ / "drive_c/FS2002/Scenery"));
}

// Damaged prefixes give fewer drives, never a failure.
TEST_F(FakePrefix, DamagedPrefix) {
    fs::remove(root_ / "prefix/system.reg");
    // A folder in place of the registry file leaves no drive types to read, so D: and F:, cdroms
    // in the intact prefix, fall back to fixed.
    fs::create_directory(root_ / "prefix/system.reg");
    fs::remove(root_ / "cd/.windows-label");
    // The label is now a pipe with no writer, and listing the drives must not wait on it.
    ASSERT_EQ(::mkfifo((root_ / "cd/.windows-label").c_str(), 0600), 0);
    Write("games/.windows-label", "\xD0\x96");  // no Windows-1252 form
    // D: and G: have label files that give no usable text, so they show no label at all. C: has no
    // label file and keeps its empty one.
    EXPECT_THAT(Describe(ListDrives()),
                ElementsAre("C: fixed []", "D: fixed -", "F: fixed -", "G: fixed -", "H: fixed -"));

    // With a plain file where the drive folder should be, there are no drives, and a path on C:
    // maps to nothing.
    fs::remove_all(root_ / "prefix/dosdevices");
    Write("prefix/dosdevices", "a file, not a folder");
    EXPECT_THAT(ListDrives(), IsEmpty());
    EXPECT_EQ(HostPath("C:\\x"), "");
}

}  // namespace
}  // namespace qmr::platform
