// Localisation: TRANSLATE$ and the translation of window titles from a PO file.
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "tests/gui/gui_fixture.h"

namespace {

// A small language file with the cases a PO file has: the header, a fuzzy
// entry, an entry with a context beside one without, continued strings,
// escapes, an untranslated entry and plural forms.
const char* const PO_FILE = R"PO(# German
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "Greeting"
msgstr "Gruß"

#, fuzzy
msgid "Fuzzy"
msgstr "Unscharf"

msgctxt "menu"
msgid "Open"
msgstr "Öffnen (Menü)"

msgid "Open"
msgstr "Öffnen"

msgid "Multi"
"line"
msgstr "Mehr"
"zeilig"

msgid "Say \"hi\"\t"
msgstr "Sag \"hallo\"\t"

msgid "Untranslated"
msgstr ""

msgid "file"
msgid_plural "files"
msgstr[0] "Datei"
msgstr[1] "Dateien"
)PO";

std::string writePo() {
    std::string path = testing::TempDir() + "jov-test-" + std::to_string(getpid()) + ".po";
    std::ofstream(path) << PO_FILE;
    return path;
}

std::string title(const char* id) {
    return onGui([id] { return widgetNamed(id)->window()->windowTitle().toStdString(); });
}

}  // namespace

using LocalizeTest = GuiTest;

TEST_F(LocalizeTest, TextsAreShownAsWrittenUntilLocalizeAndTranslatedAfter) {
    EXPECT_STREQ(ji().ji_Translate("Greeting:Open"), "Greeting:Open");  // no language file yet
    open(10, 10, 110, 110, "before", "Greeting");
    EXPECT_EQ(title("before"), "Greeting");

    std::string po = writePo();
    ji().ji_SetLocalize2(po.c_str());
    open(10, 10, 110, 110, "after", "Greeting");
    EXPECT_EQ(title("after"), "Gruß");
    open(10, 10, 110, 110, "other", "Not in the file");
    EXPECT_EQ(title("other"), "Not in the file");
    // WINDOW SET "Title" is not translated.
    ji().ji_WindowSet1("after", "Title", "Greeting");
    EXPECT_EQ(title("after"), "Greeting");
    remove(po.c_str());
}

TEST_F(LocalizeTest, TranslateTranslatesEachColonSeparatedPart) {
    std::string po = writePo();
    ji().ji_SetLocalize2(po.c_str());
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Greeting", "Gruß"},
        {"Open", "Öffnen"},                  // the entry without a context
        {"Fuzzy", "Fuzzy"},                  // fuzzy entries are not translations
        {"Multiline", "Mehrzeilig"},
        {"Say \"hi\"\t", "Sag \"hallo\"\t"},
        {"Untranslated", "Untranslated"},
        {"file", "Datei"},
        {"Unknown", "Unknown"},
        {":Greeting::Open:", "Gruß:Öffnen"},  // empty parts dropped
        {"Greeting:Unknown", "Gruß:Unknown"},
        {"", ""},
        {":::", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(ji().ji_Translate(c.text), c.expected) << c.text;
    remove(po.c_str());
}

TEST_F(LocalizeTest, AMissingLanguageFileIsSilent) {
    ji().ji_SetLocalize2("/nonexistent/jov.po");
    ji().ji_SetLocalize();
    open(10, 10, 110, 110, "w", "Shown as written");
    EXPECT_EQ(title("w"), "Shown as written");
    EXPECT_STREQ(ji().ji_Translate("a:b"), "a:b");
}

TEST_F(LocalizeTest, ALanguageFileInAnotherCharsetIsReadAsWhatItSays) {
    // "Grüße" -> "Größe" and "Über" -> "Äther", written in Latin-1; a file
    // in a charset Qt does not know is taken as UTF-8.
    struct Case {
        const char* charset;
        std::string body;
        const char* text;
        const char* expected;
    } cases[] = {
        {"ISO-8859-1", "msgid \"Gr\xfc\xdf" "e\"\nmsgstr \"Gr\xf6\xdf" "e\"\n", "Grüße", "Größe"},
        {"iso-8859-1", "msgid \"Plain\"\nmsgstr \"\xc4ther\"\n", "Plain", "Äther"},
        {"no-such-charset", "msgid \"Over\"\nmsgstr \"Über\"\n", "Over", "Über"},
    };
    for (const Case& c : cases) {
        std::string path = testing::TempDir() + "jov-test-charset-" + std::to_string(getpid()) + ".po";
        std::ofstream(path) << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" << c.charset
                            << "\\n\"\n\n" << c.body;
        ji().ji_SetLocalize2(path.c_str());
        EXPECT_STREQ(ji().ji_Translate(c.text), c.expected) << c.charset;
        remove(path.c_str());
    }
}
