/*
 * Checks parseJson, readJsonFile and the text helpers isUtf8 and abbreviated. The parsing tests
 * share one contract: a failure gives an empty result and leaves a message in the caller's error
 * string. Messages are matched by a fragment, so the wording around it may vary while position and
 * cause may not.
 */
#include "engine/core/JsonText.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// nested(2, "1") gives [[1]]; the levels of inside, if it has brackets, come on top.
std::string nested(int levels, const std::string& inside = "") {
    return std::string(size_t(levels), '[') + inside + std::string(size_t(levels), ']');
}

} // namespace

TEST(JsonText, RejectsBadTextSayingWhereAndWhy) {
    // Lines and columns count from 1. In the row that starts with an object, that object is level
    // 1 and two spaces precede the brackets, so the 100th bracket is level 101 and stands at
    // column 102. Text that ends too early is reported one past its end: "[1, 2" has 5 characters,
    // hence column 6.
    struct Case {
        std::string text;
        bool comments;
        std::string expected; // empty: accepted
    } cases[] = {
        {nested(100), false, ""},
        {nested(101), false, "line 1, column 101: nested deeper than 100 levels"},
        {nested(100000), false, "line 1, column 101: nested deeper than 100 levels"},
        {"{\"a\":\n  " + nested(100) + "}", false, "line 2, column 102: nested deeper"},
        // Brackets inside texts and comments are no nesting.
        {"[\"" + std::string(500, '[') + "\\\"\"]", false, ""},
        {"// " + std::string(500, '{') + "\n/* " + std::string(500, '[') + " */ 1", true, ""},
        {"{\n  \"a\": tru\n}", false, "line 2, column 11: syntax error while parsing value"},
        {"", false, "line 1, column 1: syntax error"},
        {"[1, 2", false, "line 1, column 6: syntax error"},
        {"\"\xff\"", false, "line 1, column 2: syntax error"},
        {"// note\n1", false, "line 1, column 1: syntax error"},
        {"1e999", false, "a number is too large"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<nlohmann::json> parsed = parseJson(c.text, error, c.comments);
        // One of the texts is 200000 bytes long, so failure messages show only its start.
        std::string name = abbreviated(c.text, 40);
        if (c.expected.empty()) {
            EXPECT_TRUE(parsed) << name << ": " << error;
        } else {
            EXPECT_FALSE(parsed) << name;
            EXPECT_NE(error.find(c.expected), std::string::npos) << name << ": " << error;
        }
    }
}

// The parser's own message quotes what it last read; that may be a secret
// (a key in a configuration file) or a megabyte of text.
TEST(JsonText, ErrorsNeverQuoteTheText) {
    for (std::string text :
         {std::string(R"({"ApplovinSDKKey": "sk-1234567890)"), "[" + std::string(1 << 20, 'x')}) {
        std::string error;
        EXPECT_FALSE(parseJson(text, error));
        EXPECT_EQ(error.find("sk-1234"), std::string::npos) << error;
        EXPECT_EQ(error.find("xxxx"), std::string::npos) << error;
        // Bounds the message even if it repeated the input in some other form.
        EXPECT_LT(error.size(), 200u) << error;
    }
}

TEST(JsonText, ReadingAFileSaysWhatWentWrong) {
    test::TempDir temp("json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(temp / "good.json") << "{\"a\": [1]}";
    std::ofstream(temp / "bad.json") << "{\"a\": [1}";
    std::filesystem::create_directory(temp / "folder.json");
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"bad.json", "line 1, column 9: syntax error"},
        {"folder.json", "cannot be read (Is a directory)"},
        {"missing.json", "cannot be opened (No such file or directory)"},
    };
    std::string error;
    auto good = readJsonFile(temp / "good.json", error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ((*good)["a"][0], 1);
    for (const Case& c : cases) {
        EXPECT_FALSE(readJsonFile(temp / c.file, error)) << c.file;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.file << ": " << error;
    }
}

TEST(JsonText, Utf8AndAbbreviation) {
    EXPECT_TRUE(isUtf8("plain"));
    EXPECT_TRUE(isUtf8("\xc3\xa9t\xc3\xa9"));
    EXPECT_FALSE(isUtf8("\xff\xfe"));
    EXPECT_FALSE(isUtf8("\xc3")); // cut inside a character
    EXPECT_EQ(abbreviated("short"), "short");
    // Never cut inside a character: "é" is two bytes.
    std::string cut = abbreviated("a\xc3\xa9" + std::string(100, 'b'), 2);
    // The limit of 2 falls inside the "é", so the cut moves back to after the "a". The number is
    // the size of the whole text: 1 + 2 + 100 bytes.
    EXPECT_EQ(cut, "a... (103 bytes)");
    EXPECT_TRUE(isUtf8(cut));
}
