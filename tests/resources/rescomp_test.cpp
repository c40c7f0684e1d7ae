// The resource compiler: what it makes of a source with every kind of
// resource, and the message it gives for each kind of mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "compiler.h"
#include "resources/container.h"
#include "resources/payloads.h"

namespace {

namespace res = platform::resources;
using rescomp::Compiler;

// Tests the resource compiler in three ways. First, it compiles sources in process with
// Compiler::Add, reopens the container it writes with ContainerView and decodes each payload.
// Second, it feeds broken sources and checks that each error text starts with "file:LINE:COLUMN: "
// and that a failed source keeps nothing. Third, it runs the built command-line tool through popen
// in a temporary folder. SampleTest compiles the sample fixture anew in SetUp for each test, and
// the tests read only from the view it opens. The name tests give the compiler a header fixture
// whose names map to numeric ids.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A miss records a non-fatal failure naming the type and id, then returns an empty span, so the
// decoder that follows fails its own check instead of the test touching a null entry.
std::span<const std::uint8_t> Find(const res::ContainerView& view, std::uint16_t type,
                                   std::uint16_t id) {
    auto entry = view.Find(type, id);
    EXPECT_TRUE(entry) << "type " << type << " id " << id;
    return entry ? entry->bytes : std::span<const std::uint8_t>();
}

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, which would otherwise dereference an empty
        // view.
        const std::string path = HW_RES_FIXTURES "/sample.hwres";
        ASSERT_TRUE(compiler.Add(path, ReadFile(path))) << rescomp::Format(*compiler.Error());
        bytes = compiler.Container();
        auto opened = res::ContainerView::Open(bytes);
        ASSERT_TRUE(opened) << "the compiler wrote a container its reader rejects";
        view = *opened;
    }
    // The compiler is kept as a member so that tests can compare the container's entry count with
    // Resources().
    Compiler compiler;
    std::vector<std::uint8_t> bytes;
    std::optional<res::ContainerView> view;
};

TEST_F(SampleTest, StringsKeepTheirTextAndEscapes) {
    const struct {
        std::uint16_t id;
        std::u16string text;
    } cases[] = {
        {101, u"Hushwarden"},
        {102, u"Line one\nLine two\ttabbed"},
        {103, u"Say \"hi\" \\ bye"},
        {104, u"Gr\u00fc\u00dfe \u263A"},
        {105, u""},
        {65535, u"The last id"},
        {110, u"A second table adds to the first"},
    };
    for (const auto& c : cases) {
        auto text = res::DecodeString(Find(*view, res::kTypeString, c.id));
        ASSERT_TRUE(text) << c.id;
        EXPECT_EQ(*text, c.text) << c.id;
    }
    EXPECT_FALSE(view->Find(res::kTypeString, 106));
    // The container holds one entry per compiled resource; pinning the total at 12 shows up any
    // resource added to or lost from the fixture.
    EXPECT_EQ(view->Count(), compiler.Resources().size());
    EXPECT_EQ(view->Count(), 12u);
}

TEST_F(SampleTest, MenuBarsHoldCommandsAndPopups) {
    auto bar = res::DecodeMenuBar(Find(*view, res::kTypeMenuBar, 200));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->left.kind, res::SoftKey::Kind::Command);
    EXPECT_EQ(bar->left.command, 40001);
    EXPECT_EQ(bar->left.label, u"Done");
    EXPECT_EQ(bar->right.kind, res::SoftKey::Kind::Popup);
    EXPECT_EQ(bar->right.label, u"Menu");
    ASSERT_EQ(bar->right.items.size(), 3u);
    EXPECT_EQ(bar->right.items[0].command, 40002);
    EXPECT_EQ(bar->right.items[0].label, u"Settings");
    EXPECT_TRUE(bar->right.items[1].separator);
    EXPECT_EQ(bar->right.items[2].command, 40003);
    EXPECT_EQ(bar->right.items[2].label, u"About");

    // A menu bar may define one side only; the missing left key decodes as Kind::None.
    auto rightOnly = res::DecodeMenuBar(Find(*view, res::kTypeMenuBar, 201));
    ASSERT_TRUE(rightOnly);
    EXPECT_EQ(rightOnly->left.kind, res::SoftKey::Kind::None);
    EXPECT_EQ(rightOnly->right.kind, res::SoftKey::Kind::Command);
    EXPECT_EQ(rightOnly->right.command, 2);
}

TEST_F(SampleTest, BitmapRowsBecomePixels) {
    auto image = res::DecodeBitmap(Find(*view, res::kTypeBitmap, 300));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 5);
    ASSERT_EQ(image->height, 3);
    // One character per pixel: W maps to white, r to red and anything else to black, so row 1
    // ".r.r." reads black, red, black, red, black.
    const std::string rows[] = {"W...W", ".r.r.", "WWrWW"};
    const auto colour = [](char c) -> std::uint32_t {
        return c == 'W' ? 0xFFFFFF : c == 'r' ? 0xFF0000 : 0x000000;
    };
    // Pixels are stored row by row, so (x, y) is at y * 5 + x; the red at (1, 1) is index 6.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image->pixels[std::size_t(y) * 5 + x], colour(rows[y][x]))
                << "at " << x << "," << y;
}

TEST_F(SampleTest, DialogTemplatesKeepEveryField) {
    auto dialog = res::DecodeDialog(Find(*view, res::kTypeDialog, 500));
    ASSERT_TRUE(dialog);
    // The style keeps all 32 bits, top bit included, and y keeps its sign.
    EXPECT_EQ(dialog->style, 0x80C80000u);
    EXPECT_EQ(dialog->x, 2);
    EXPECT_EQ(dialog->y, -4);
    EXPECT_EQ(dialog->cx, 240);
    EXPECT_EQ(dialog->cy, 180);
    EXPECT_EQ(dialog->caption, u"Options");
    EXPECT_EQ(dialog->fontName, u"Tahoma");
    EXPECT_EQ(dialog->fontSize, 9);
    ASSERT_EQ(dialog->controls.size(), 2u);
    EXPECT_EQ(dialog->controls[0].className, u"BUTTON");
    EXPECT_EQ(dialog->controls[0].id, 1);
    EXPECT_EQ(dialog->controls[0].text, u"OK");
    EXPECT_EQ(dialog->controls[0].style, 0x50010000u);
    EXPECT_EQ(dialog->controls[0].y, 150);
    EXPECT_EQ(dialog->controls[1].style, 0u);
    EXPECT_EQ(dialog->controls[1].cx, 100);

    // Dialog 501 gives only a size, so its caption, font and control list decode empty.
    auto bare = res::DecodeDialog(Find(*view, res::kTypeDialog, 501));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->cx, 100);
    EXPECT_TRUE(bare->caption.empty());
    EXPECT_TRUE(bare->fontName.empty());
    EXPECT_TRUE(bare->controls.empty());
}

// One source that must fail to compile, the place where it must fail, and a piece of the message
// expected there.
struct Malformed {
    const char* what;
    const char* source;
    const char* where;    // "LINE:COLUMN"
    const char* message;  // a part of the message
};

// Lines and columns count from 1 and usually point at the offending token: in "strings { 65536"
// the id starts at column 11. Some mistakes point at the start of a block instead. The unclosed
// block points at its brace (1:9), and too few rows points at where the bitmap block opens (1:14).
const Malformed kMalformed[] = {
    {"unknown kind", "strngs { }", "1:1", "unknown resource kind 'strngs'"},
    {"unterminated string", "strings {\n  1 \"abc\n}", "2:5", "unterminated string"},
    {"id too large", "strings { 65536 \"x\" }", "1:11", "from 1 to 65535"},
    {"id zero", "strings { 0 \"x\" }", "1:11", "from 1 to 65535"},
    {"id a word", "strings { ten \"x\" }", "1:11", "found 'ten', which is no number"},
    {"id not a number", "strings { 1x \"x\" }", "1:11",
     "expected a string id (a number), found '1x'"},
    {"text missing", "strings {\n 7 }", "2:4", "expected the text of the string"},
    {"duplicate id", "strings {\n 1 \"a\"\n 1 \"b\"\n}", "3:2",
     "duplicate string id 1 (first defined at t.hwres:2)"},
    {"unknown escape", "strings { 1 \"a\\qb\" }", "1:15", "unknown escape '\\q'"},
    {"short \\u", "strings { 1 \"\\u12\" }", "1:14", "four hexadecimal digits"},
    {"\\u0000", "strings { 1 \"\\u0000\" }", "1:14", "cannot be part of a string"},
    {"bad UTF-8", "strings { 1 \"a\xC3(\" }", "1:15", "not valid UTF-8"},
    {"unclosed block", "strings {\n 1 \"a\"\n", "1:9", "never closed"},
    {"row too short", "bitmap 1 3x2 {\n palette { . black }\n \"...\"\n \"..\"\n}", "4:2",
     "row 2 has 2 pixels; the bitmap is 3 wide"},
    {"unknown pixel", "bitmap 1 3x1 {\n palette { . black }\n \"..x\"\n}", "3:5",
     "'x' is not in the palette"},
    {"too few rows", "bitmap 1 2x3 {\n palette { . black }\n \"..\"\n}", "1:14",
     "has 1 rows; its size says 3"},
    {"too many rows", "bitmap 1 2x1 {\n palette { . black }\n \"..\"\n \"..\"\n}", "4:2",
     "too many rows"},
    {"bad size", "bitmap 1 3by2 { }", "1:10", "WIDTHxHEIGHT"},
    {"size too large", "bitmap 1 2000x2 { }", "1:10", "from 1x1 to 1024x1024"},
    {"duplicate palette character", "bitmap 1 1x1 {\n palette { . black\n . white }\n \".\"\n}",
     "3:2", "'.' is already in the palette"},
    {"unknown colour", "bitmap 1 1x1 {\n palette { . pink }\n \".\"\n}", "2:14",
     "unknown colour 'pink'"},
    {"short hex colour", "bitmap 1 1x1 {\n palette { . #FFF }\n \".\"\n}", "2:14", "#RRGGBB"},
    {"seventeen colours",
     "bitmap 1 1x1 { palette { a red b red c red d red e red f red g red h red i red j red k "
     "red l red m red n red o red p red q red } \"a\" }",
     "1:122", "at most 16 colours"},
    {"empty palette", "bitmap 1 1x1 { palette { } \".\" }", "1:24", "at least one colour"},
    {"no soft key", "menubar 5 { }", "1:1", "needs a left or a right soft key"},
    {"left twice", "menubar 5 {\n left command 1 \"a\"\n left command 2 \"b\"\n}", "3:2",
     "left soft key is already defined"},
    {"wrong side", "menubar 5 { middle command 1 \"a\" }", "1:13", "expected 'left' or 'right'"},
    {"empty popup", "menubar 5 { left popup \"Menu\" { } }", "1:31", "at least one item"},
    {"unknown popup entry", "menubar 5 { left popup \"M\" {\n entry 1 \"x\" } }", "2:2",
     "expected 'item' or 'separator'"},
    {"dialog without size", "dialog 9 { caption \"x\" }", "1:1", "needs a size"},
    {"unknown dialog field", "dialog 9 {\n colour 3\n}", "2:2", "unknown dialog field 'colour'"},
    {"caption twice", "dialog 9 { size 1 1 caption \"a\" caption \"b\" }", "1:33",
     "caption is already given"},
    {"junk after a control", "dialog 9 { size 1 1\n control \"B\" 1 \"OK\" 0 0 9 9 flags 3\n}",
     "2:29", "expected 'style' or the end of the line"},
};

// Each case gets a fresh Compiler and the file name t.hwres, so its text must begin "t.hwres:"
// plus the expected place, and a failed Add must leave no resources.
TEST(RescompErrorsTest, EachMistakeIsReportedWithItsPlace) {
    for (const Malformed& m : kMalformed) {
        Compiler compiler;
        EXPECT_FALSE(compiler.Add("t.hwres", m.source)) << m.what;
        ASSERT_TRUE(compiler.Error()) << m.what;
        const std::string text = rescomp::Format(*compiler.Error());
        EXPECT_TRUE(text.starts_with(std::string("t.hwres:") + m.where + ": "))
            << m.what << ": " << text;
        EXPECT_NE(text.find(m.message), std::string::npos) << m.what << ": " << text;
        EXPECT_TRUE(compiler.Resources().empty()) << m.what;
    }
}

// A source cut anywhere is either still whole (cut between resources) or
// refused with a place inside it; the compiler never reads past its end.
TEST(RescompErrorsTest, EveryCutOfTheSampleIsHandled) {
    const std::string path = HW_RES_FIXTURES "/sample.hwres";
    const std::string text = ReadFile(path);
    // Lines are newlines plus one, so a reported line may be at most the last line, which may lack
    // a newline.
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    int accepted = 0;
    for (std::size_t length = 0; length < text.size(); ++length) {
        Compiler compiler;
        // An accepted prefix is only counted; a refused one must have left an error with a message
        // and a line inside the source.
        if (compiler.Add(path, std::string_view(text).substr(0, length))) {
            ++accepted;
            continue;
        }
        EXPECT_LE(compiler.Error()->where.line, lines) << length;
        EXPECT_FALSE(compiler.Error()->message.empty()) << length;
    }
    // Only cuts between resources and within the trailing blanks and comments
    // make a whole source.
    EXPECT_GT(accepted, 0);
    // A bound of a quarter of the length catches a compiler that accepts most truncated text.
    EXPECT_LT(accepted, int(text.size()) / 4);
}

TEST(RescompErrorsTest, IdsMustBeUniqueAcrossSourcesButPerType) {
    Compiler compiler;
    // String 1 and dialog 1 share a number but not a type, so both are kept.
    ASSERT_TRUE(compiler.Add("a.hwres", "strings { 1 \"a\" }\ndialog 1 { size 1 1 }"));
    EXPECT_FALSE(compiler.Add("b.hwres", "\n  strings { 1 \"b\" }"));
    EXPECT_EQ(rescomp::Format(*compiler.Error()),
              "b.hwres:2:13: duplicate string id 1 (first defined at a.hwres:1)");
    EXPECT_EQ(compiler.Resources().size(), 2u) << "nothing of a failed source is kept";
    // The failure blocks nothing later: a new string id from another source is still accepted.
    EXPECT_TRUE(compiler.Add("c.hwres", "strings { 2 \"c\" }"));
}

TEST(RescompIdsTest, NamesFromAHeaderStandForNumbers) {
    const std::string source = HW_RES_FIXTURES "/named.hwres";
    Compiler compiler;
    ASSERT_TRUE(compiler.Add(source,
                             "ids \"ids.h\"\n"
                             "strings { IDS_TITLE \"a\" IDS_LAST \"z\" }\n"
                             "menubar 1 { left command IDM_DONE \"x\" }\n"
                             "bitmap IDB_PICTURE 1x1 { palette { . black } \".\" }"))
        << rescomp::Format(*compiler.Error());
    // The header named by ids is found beside the source path, so Headers() lists the fixture's
    // ids.h; the tool test later expects the same file in its depfile.
    EXPECT_EQ(compiler.Headers(), std::vector<std::string>{HW_RES_FIXTURES "/ids.h"});
    const auto bytes = compiler.Container();
    auto view = res::ContainerView::Open(bytes);
    ASSERT_TRUE(view);
    // The names resolve through the header: IDS_TITLE to 101, IDS_LAST to 65535, IDB_PICTURE to
    // 300 and IDM_DONE to 40001, as these lookups check.
    EXPECT_TRUE(view->Find(res::kTypeString, 101));
    EXPECT_TRUE(view->Find(res::kTypeString, 65535));
    EXPECT_TRUE(view->Find(res::kTypeBitmap, 300));
    auto bar = res::DecodeMenuBar(Find(*view, res::kTypeMenuBar, 1));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->left.command, 40001);
}

// The program declares its command ids as constants, and its menu bars name them.
TEST(RescompIdsTest, ConstantsOfTheProgramsHeadersStandForNumbersToo) {
    Compiler compiler;
    ASSERT_TRUE(compiler.Add(HW_RES_FIXTURES "/constants.hwres",
                             "ids \"ids.h\"\n"
                             "strings { IDS_HEX \"h\" }\n"
                             "menubar 2 { left command IDM_SAVE \"Save\" }"))
        << rescomp::Format(*compiler.Error());
    const auto bytes = compiler.Container();
    auto view = res::ContainerView::Open(bytes);
    ASSERT_TRUE(view);
    // IDS_HEX must resolve to 40000 and IDM_SAVE to 1097 through constants declared in the header.
    EXPECT_TRUE(view->Find(res::kTypeString, 40000));
    auto bar = res::DecodeMenuBar(Find(*view, res::kTypeMenuBar, 2));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->left.command, 1097);
    Compiler text;
    EXPECT_FALSE(
        text.Add(HW_RES_FIXTURES "/text.hwres", "ids \"ids.h\" strings { kNotAnId \"a\" }"))
        << "a constant that is no number names nothing";
}

// Unlike the mistake table, these use a path in the fixture folder, so that the ids header can be
// found. Header errors name the header's own file and line in the message.
TEST(RescompIdsTest, NamesMustBeDefinedPlainAndInRange) {
    const struct {
        const char* what;
        const char* source;
        const char* where;
        const char* message;
    } cases[] = {
        {"no header", "strings { IDS_TITLE \"a\" }", "1:11",
         "found 'IDS_TITLE', which is no number and no name"},
        {"unknown name", "ids \"ids.h\" strings { IDS_NOPE \"a\" }", "1:23",
         "found 'IDS_NOPE', which is no number"},
        {"a macro, not a number", "ids \"ids.h\" strings { IDS_NOT_A_NUMBER \"a\" }", "1:23",
         "found 'IDS_NOT_A_NUMBER'"},
        {"out of range", "ids \"ids.h\"\ndialog 1 { size IDS_LAST 5 }", "2:17",
         "the dialog's width must be from 1 to 32767; IDS_LAST is 65535"},
        {"missing header", "ids \"absent.h\"", "1:5", "cannot open the ids header"},
        {"two values for a name", "ids \"conflicting_ids.h\"", "1:5",
         "conflicting_ids.h:3: IDS_TITLE is defined again with another value (101 before, 102 "
         "here)"},
    };
    const std::string file = HW_RES_FIXTURES "/n.hwres";
    for (const auto& c : cases) {
        Compiler compiler;
        EXPECT_FALSE(compiler.Add(file, c.source)) << c.what;
        ASSERT_TRUE(compiler.Error()) << c.what;
        const std::string text = rescomp::Format(*compiler.Error());
        EXPECT_TRUE(text.starts_with(file + ":" + c.where + ": ")) << c.what << ": " << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.what << ": " << text;
    }
}

// The command line tool: the same compiler, files in and out, and an exit code
// that fails the build.
class RescompToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the new folder's name;
        // TearDown removes that folder with everything in it.
        std::string pattern = (std::filesystem::temp_directory_path() / "rescomp-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs rescomp with `args`; its exit code, and what it printed in `output`.
    int Run(const std::string& args, std::string& output) {
        // Standard error joins the pipe, so error lines and usage text land in output.
        const std::string command = std::string(HW_RESCOMP) + " " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[512];
        output.clear();
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        const int status = ::pclose(pipe);
        // A process ended by a signal counts as -1, like a failed popen, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir;
};

TEST_F(RescompToolTest, WritesTheContainerTheCompilerMakes) {
    const std::string sample = HW_RES_FIXTURES "/sample.hwres";
    std::string output;
    ASSERT_EQ(Run("-o " + (dir / "out.mui").string() + " " + sample, output), 0) << output;
    Compiler compiler;
    ASSERT_TRUE(compiler.Add(sample, ReadFile(sample)));
    const std::vector<std::uint8_t> expected = compiler.Container();
    // The file the tool writes must match the in-process Container() byte for byte.
    EXPECT_EQ(ReadFile(dir / "out.mui"), std::string(expected.begin(), expected.end()));

    ASSERT_EQ(Run("--cpp -o " + (dir / "out.cpp").string() + " " + sample, output), 0) << output;
    ASSERT_EQ(Run("--depfile " + (dir / "out.d").string() + " -o " + (dir / "out.mui").string() +
                      " " + sample,
                  output),
              0)
        << output;
    // The depfile names the output, then the source and the ids header it pulled in, each on a
    // backslash-continued line.
    EXPECT_EQ(ReadFile(dir / "out.d"), (dir / "out.mui").string() + ": \\\n  " + sample +
                                           " \\\n  " + HW_RES_FIXTURES "/ids.h\n");

    const std::string source = ReadFile(dir / "out.cpp");
    EXPECT_NE(source.find("HwRegisterResources(kResources"), std::string::npos);
    EXPECT_NE(source.find("0x48, 0x57, 0x52, 0x43,"), std::string::npos) << "the magic HWRC";
}

TEST_F(RescompToolTest, AMistakeFailsWithItsPlaceAndLeavesNoOutput) {
    const auto bad = dir / "bad.hwres";
    std::ofstream(bad) << "strings {\n  1 \"fine\"\n  2 \"open\n}\n";
    const auto out = dir / "out.mui";
    // A stale file is planted so that the failed run must remove it rather than leave an earlier
    // output in place.
    std::ofstream(out) << "stale output of an earlier run";
    std::string output;
    // Exit code 1 marks a mistake in a source, and the only text printed is the formatted error
    // line.
    EXPECT_EQ(Run("-o " + out.string() + " " + bad.string(), output), 1);
    EXPECT_EQ(output, bad.string() +
                          ":3:5: unterminated string: the closing '\"' must be on "
                          "the same line\n");
    EXPECT_FALSE(std::filesystem::exists(out));

    EXPECT_EQ(Run("-o " + out.string() + " " + (dir / "absent.hwres").string(), output), 1);
    EXPECT_NE(output.find("absent.hwres: cannot open"), std::string::npos) << output;
    // Without -o the tool exits with 2 and prints its usage, which tells wrong use apart from a
    // bad source.
    EXPECT_EQ(Run(bad.string(), output), 2) << "no -o";
    EXPECT_NE(output.find("usage: rescomp"), std::string::npos);
}

}  // namespace
