// The text a bound program carries, taken apart into the files it was bound
// from. The texts are built the way the binder writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/bind.h"

namespace {

// Libraries in the order they were imported; the main program last.
std::string bound_text(const std::vector<EmbeddedFile>& libraries, const std::string& main) {
    std::string text;
    for (const EmbeddedFile& f : libraries) text += "\nimport " + f.name + "\n" + f.text;
    return text + "\nimport main\n\nimport __END_OF_IMPORT\n" + main;
}

std::string show(const std::vector<EmbeddedFile>& files) {
    std::string out;
    for (const EmbeddedFile& f : files) out += "[" + f.name + "]" + f.text + "|";
    return out;
}

TEST(SplitEmbedded, GivesBackEveryFileAsItWasBound) {
    struct Case {
        const char* what;
        std::vector<EmbeddedFile> libraries;
        std::string main;
    };
    const Case cases[] = {
        {"no library", {}, "print 1\n"},
        {"empty main program", {}, ""},
        {"two libraries imported by the main program",
         {{"alpha", "x = 1\n"}, {"beta", "y = 2\n"}}, "import alpha\nimport beta\n"},
        // The line that imports gamma looks exactly like the line that
        // starts gamma's own text, and it comes first.
        {"library importing a library on its first line",
         {{"beta", "import gamma\nsub twice(a)\nreturn 2*a\nend sub\n"}, {"gamma", "z = 3\n"}}, "import beta\n"},
        {"import line in the middle of a library, after an empty line",
         {{"beta", "x = 1\n\nimport gamma\ny = 2\n"}, {"gamma", "z = 3\n"}, {"delta", "w = 4\n"}},
         "import beta\nimport delta\n"},
        {"chain of four libraries",
         {{"l1", "import l2\n"}, {"l2", "import l3\n"}, {"l3", "import l4\n"}, {"l4", "print 4\n"}}, "import l1\n"},
        {"import written in another form", {{"beta", "IMPORT  gamma : print 1\n"}, {"gamma", ""}}, "import beta\n"},
        {"library without a final line end", {{"a", "x = 1"}, {"b", "y = 2"}}, "import a\nimport b"},
        {"empty library", {{"a", ""}, {"b", "\n"}}, "import a\nimport b\n"},
        {"lines that only resemble import lines",
         {{"a", "rem import b\nprint \"\nimport b\"\nimport b \n"}, {"b", "importb\n"}}, "import a\n"},
    };
    for (const Case& c : cases) {
        std::vector<EmbeddedFile> expected = c.libraries;
        expected.push_back({"main", c.main});
        std::vector<EmbeddedFile> files;
        EXPECT_TRUE(split_embedded(bound_text(c.libraries, c.main), files)) << c.what;
        EXPECT_EQ(show(files), show(expected)) << c.what;
    }
}

TEST(SplitEmbedded, TextOfAnotherShapeIsAllMainProgram) {
    const std::string texts[] = {
        "",
        "print 1\n",
        // no line between the libraries and the main program
        "\nimport a\nx = 1\n",
        // the separator is there, but the text does not open with a library
        "x = 1\n\nimport main\n\nimport __END_OF_IMPORT\nprint 1\n",
    };
    for (const std::string& text : texts) {
        std::vector<EmbeddedFile> files;
        EXPECT_FALSE(split_embedded(text, files)) << text;
        EXPECT_EQ(show(files), show({{"main", text}})) << text;
    }
}

}  // namespace
