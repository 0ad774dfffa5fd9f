#include "gui/qt/JovLocale.h"

#include <QStringDecoder>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>

#include "gui/qt/JovInterface.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/ji_module.h"

JovLocale& JovLocale::instance() {
    static JovLocale* locale = new JovLocale;  // lives to the end of the process
    return *locale;
}

const char* _L(const char* text) {
    const JovLocale& locale = JovLocale::instance();
    return locale.IsLocalized() ? locale.GetString(text) : text;
}

const char* JovLocale::GetString(const char* text) const {
    if (!text) return text;
    auto found = m_strings.find(text);
    return found == m_strings.end() ? text : found->second.c_str();
}

std::string JovLocale::TranslateParts(const char* text) const {
    std::string result;
    std::string_view rest = text ? text : "";
    bool first = true;
    while (!rest.empty()) {
        size_t colon = rest.find(':');
        std::string part(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (part.empty()) continue;
        if (!first) result += ':';
        result += GetString(part.c_str());
        first = false;
    }
    return result;
}

namespace {

// One quoted PO string, C escapes resolved; false when the line holds none.
bool poString(std::string_view line, std::string& out) {
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    if (open == std::string_view::npos || close == open) return false;
    std::string_view body = line.substr(open + 1, close - open - 1);
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c != '\\' || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        char e = body[++i];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'x': {
                int value = 0, digits = 0;
                while (i + 1 < body.size() && isxdigit(static_cast<unsigned char>(body[i + 1])) && digits < 2) {
                    char h = body[++i];
                    value = value * 16 + (isdigit(static_cast<unsigned char>(h)) ? h - '0' : (tolower(h) - 'a' + 10));
                    ++digits;
                }
                out += static_cast<char>(value);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0', digits = 1;
                    while (i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7' && digits < 3) {
                        value = value * 8 + (body[++i] - '0');
                        ++digits;
                    }
                    out += static_cast<char>(value);
                } else {
                    out += e;  // \" \\ and anything unknown: the character itself
                }
        }
    }
    return true;
}

bool startsWith(std::string_view line, std::string_view word) {
    return line.substr(0, word.size()) == word &&
           (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t' ||
            line[word.size()] == '"');
}

// The charset the header's Content-Type names, lower case; "" when none.
std::string charsetOf(const std::string& header) {
    std::string lowered = header;
    for (char& c : lowered) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    size_t at = lowered.find("charset=");
    if (at == std::string::npos) return std::string();
    at += 8;
    size_t end = lowered.find_first_of(" \t\r\n;", at);
    return lowered.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Texts reach Qt as UTF-8, and the program's own texts are UTF-8: a file in
// another charset is converted, both the texts and their translations. A
// charset Qt does not know (or the template's "CHARSET") is taken as UTF-8.
void recode(std::unordered_map<std::string, std::string>& entries, const std::string& charset) {
    if (charset.empty() || charset == "utf-8" || charset == "utf8") return;
    QStringDecoder decoder(charset.c_str(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return;
    auto utf8 = [&](const std::string& bytes) {
        QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return text.toUtf8().toStdString();
    };
    std::unordered_map<std::string, std::string> converted;
    for (const auto& [text, translation] : entries) converted[utf8(text)] = utf8(translation);
    entries.swap(converted);
}

}  // namespace

const char* JovLocale::LoadLanguageFile(const char* path) {
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in) return nullptr;
    // A FIFO, a device or a huge binary would be read without end.
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return JM_LANGUAGE_NOT_REGULAR;
    if (static_cast<unsigned long long>(st.st_size) > MAXIMUM_FILE) return JM_LANGUAGE_TOO_LARGE;

    // One entry at a time; the field that continuation lines extend.
    enum Field { None, Context, Id, IdPlural, Str, StrOther };
    std::string context, id, str;
    bool hasContext = false, fuzzy = false, fuzzyNext = false;
    Field field = None;

    std::unordered_map<std::string, std::string> entries;
    std::string header;
    auto commit = [&] {
        // The header (empty id), fuzzy and untranslated entries give no
        // translation; an entry with a context cannot be found by its text alone.
        if (field != None && id.empty() && !hasContext) header = str;
        if (field != None && !id.empty() && !str.empty() && !fuzzy && !hasContext) entries[id] = str;
        context.clear();
        id.clear();
        str.clear();
        hasContext = false;
        fuzzy = fuzzyNext;
        fuzzyNext = false;
        field = None;
    };

    std::string raw;
    size_t total = 0;
    while (std::getline(in, raw)) {
        // Bounded also when the file grows while it is read.
        total += raw.size() + 1;
        if (raw.size() > MAXIMUM_LINE) return JM_LANGUAGE_LINE_TOO_LONG;
        if (total > MAXIMUM_FILE) return JM_LANGUAGE_TOO_LARGE;
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t start = line.find_first_not_of(" \t");
        line = start == std::string_view::npos ? std::string_view() : line.substr(start);
        if (line.empty()) continue;
        if (line[0] == '#') {
            // Flags belong to the entry that follows.
            if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) {
                if (field == None) fuzzy = true;
                else fuzzyNext = true;
            }
            continue;
        }
        if (startsWith(line, "msgctxt")) {
            commit();
            hasContext = true;
            field = Context;
            poString(line, context);
        } else if (startsWith(line, "msgid")) {
            if (field != Context) commit();
            field = Id;
            poString(line, id);
        } else if (startsWith(line, "msgid_plural")) {
            field = IdPlural;
        } else if (startsWith(line, "msgstr") || line.substr(0, 9) == "msgstr[0]") {
            field = Str;
            poString(line, str);
        } else if (line.substr(0, 7) == "msgstr[") {
            field = StrOther;  // other plural forms: the singular form is the one keyed by the text
        } else if (line[0] == '"') {
            switch (field) {
                case Context: poString(line, context); break;
                case Id: poString(line, id); break;
                case Str: poString(line, str); break;
                default: break;
            }
        }
    }
    commit();
    // All or nothing: a file refused half way adds none of its entries.
    recode(entries, charsetOf(header));
    for (auto& [text, translation] : entries) m_strings[text] = std::move(translation);
    return nullptr;
}

// ---- the localisation statements

void JovInterface::SetLocalize(const char* file) {
    JovLocale::instance().SetLocalize();
    if (const char* failure = JovLocale::instance().LoadLanguageFile(file)) ErrorGen(failure);
}

void ji_SetLocalize() { JovLocale::instance().SetLocalize(); }
void ji_SetLocalize2(const char* file) { JovInterface::SetLocalize(file); }
const char* ji_Translate(const char* text) {
    static std::string buffer;
    buffer = JovLocale::instance().TranslateParts(text);
    return buffer.c_str();
}
