/*
 * Checks that writeOutputFile puts the new contents where the path leads while links, devices and
 * folders stay what they were. Each Place pairs a function that prepares "out" in a fresh
 * temporary folder with one that inspects the folder afterwards; the parameterized test does the
 * write between the two and expects success or std::runtime_error by the flag. Two further tests
 * write straight to device files and send a plot to a full device through a link. The cases need
 * symbolic links, /dev/null and /dev/full, so they assume a Linux-like system.
 */
#include "sim/OutputFile.h"

#include "CaseName.h"
#include "TempDir.h"
#include "sim/SimPlot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <sys/stat.h>

namespace gyrix {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A place an output may be sent to, made in a fresh folder: what `make`
// leaves at "out", whether writing there works, and what must hold after.
struct Place {
    const char* name;
    void (*make)(const fs::path& dir);
    bool writes;
    void (*check)(const fs::path& dir);
    // GoogleTest finds this friend by argument-dependent lookup, so a case prints as its name and
    // not as the bytes of the struct.
    friend void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
};

// Stands in both roles: as make, it leaves "out" absent for the new-file case; as check, it leaves
// the link loop judged by the exception alone.
void nothing(const fs::path&) {}

void regularFile(const fs::path& dir) {
    // The temporary stream is destroyed at the end of this statement, so "old" is flushed and the
    // file closed before its mode is changed.
    std::ofstream(dir / "out") << "old";
    fs::permissions(dir / "out", fs::perms(0640));
}

void linkToFile(const fs::path& dir) {
    std::ofstream(dir / "target") << "old";
    // A relative target is resolved from the link's own folder, not from the working directory of
    // the test.
    fs::create_symlink("target", dir / "out");
}

void linkToLink(const fs::path& dir) {
    linkToFile(dir);
    // Renaming moves the link itself and not the file it names, which gives the chain out ->
    // middle -> target.
    fs::rename(dir / "out", dir / "middle");
    fs::create_symlink("middle", dir / "out");
}

void danglingLink(const fs::path& dir) {
    // No "target" exists yet, so linkStays can pass only if the write creates it through the link.
    fs::create_symlink("target", dir / "out");
}

void linkToFullDevice(const fs::path& dir) {
    fs::create_symlink("/dev/full", dir / "out");
}

void folder(const fs::path& dir) {
    fs::create_directory(dir / "out");
}

void linkLoop(const fs::path& dir) {
    // The link names itself, so resolving it never reaches a file and the system reports an error.
    fs::create_symlink("out", dir / "out");
}

void isNew(const fs::path& dir) {
    EXPECT_EQ(read(dir / "out"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "a file left beside it";
}

void keptItsMode(const fs::path& dir) {
    isNew(dir);
    EXPECT_EQ(fs::status(dir / "out").permissions(), fs::perms(0640));
}

void linkStays(const fs::path& dir) {
    // is_symlink looks at the entry without following it; a write that replaced the link by a
    // regular file would fail here even with the right contents.
    EXPECT_TRUE(fs::is_symlink(dir / "out"));
    EXPECT_EQ(read(dir / "target"), "new");
}

void deviceStays(const fs::path& dir) {
    EXPECT_TRUE(fs::is_symlink(dir / "out"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "a file left beside it";
}

void folderStays(const fs::path& dir) {
    EXPECT_TRUE(fs::is_directory(dir / "out"));
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

class WriteOutputFile : public ::testing::TestWithParam<Place> {};

TEST_P(WriteOutputFile, WritesThroughLinksAndReplacesOnlyRegularFiles) {
    const Place& place = GetParam();
    test::TempDir dir("sim-output");
    place.make(dir.path());
    std::string out = (dir / "out").string();
    if (place.writes) {
        EXPECT_NO_THROW(writeOutputFile(out, "new"));
    } else {
        EXPECT_THROW(writeOutputFile(out, "new"), std::runtime_error);
    }
    place.check(dir.path());
}

INSTANTIATE_TEST_SUITE_P(Places, WriteOutputFile,
                         ::testing::Values(Place{"new file", nothing, true, isNew},
                                           Place{"regular file", regularFile, true, keptItsMode},
                                           Place{"link to a file", linkToFile, true, linkStays},
                                           Place{"link to a link", linkToLink, true, linkStays},
                                           Place{"dangling link", danglingLink, true, linkStays},
                                           Place{"link to the full device", linkToFullDevice, false,
                                                 deviceStays},
                                           Place{"folder", folder, false, folderStays},
                                           Place{"link loop", linkLoop, false, nothing}),
                         test::PrintedName());

TEST(WriteOutputFile, WritesIntoADeviceWithoutReplacingIt) {
    EXPECT_NO_THROW(writeOutputFile("/dev/null", "new"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // /dev/full can be opened, but writes to it fail for lack of space. With buffered output so
    // short a text may reach the device only at a flush or close, so the error must be noticed
    // there too.
    EXPECT_THROW(writeOutputFile("/dev/full", "new"), std::runtime_error);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A picture that cannot be written (a full disk) is an error, as a table is.
TEST(WritePlot, SaysWhenThePictureCannotBeWritten) {
    test::TempDir dir("sim-plot");
    fs::create_symlink("/dev/full", dir / "plot.png");
    PlotPanel panel{"Win rate, %", "level", {{"run", {1, 2}, {50, 60}, {}, {}}}};
    EXPECT_THROW(writePlot((dir / "plot.png").string(), {panel}), std::runtime_error);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

} // namespace
} // namespace gyrix
