/*
 * Colours text line by line from four word lists and a character list. addWord enters each word in
 * two tables, one exact and one lower-cased, so setCaseSensitive only chooses which one lookup
 * reads. For a line from Qt, highlightBlock asks lineColours for one colour per UTF-16 unit and
 * joins equal neighbours into formats. Adding words or characters repaints nothing by itself;
 * setColour repaints the whole document.
 */
#include "gui/qt/JovHighlighter.h"

#include <QTextCharFormat>
#include <vector>

namespace {

bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isWordChar(QChar c) { return isLetter(c) || (c >= u'0' && c <= u'9') || c == u'$'; }

// The lists in the order in which they claim a word: 2, 3, 1, 4.
int rank(int list) {
    // Indexed by list number, slot 0 being padding: list 2 has rank 0 and beats 3, 1 and 4 with
    // ranks 1, 2 and 3.
    static constexpr int RANKS[] = {0, 2, 0, 1, 3};
    return RANKS[list];
}

QByteArray asciiLower(QByteArray word) {
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return word;
}

// The lowest rank wins whatever the order of adding: a word put in list 1 and later in list 2 ends
// in 2, and a further claim by 4 changes nothing.
void claim(QHash<QByteArray, int>& table, const QByteArray& word, int list) {
    auto it = table.find(word);
    if (it == table.end()) table.insert(word, list);
    else if (rank(list) < rank(*it)) *it = list;
}

}  // namespace

JovHighlighter::JovHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    m_colours[Color1] = QColor(0, 0, 255);
    m_colours[Color2] = QColor(255, 0, 0);
    m_colours[Color3] = QColor(0, 200, 0);
    m_colours[Color4] = QColor(185, 185, 185);
    m_colours[CharColor] = QColor(200, 0, 255);
    m_colours[TextColor] = QColor(0, 0, 0);
}

void JovHighlighter::addWord(int list, const QByteArray& word) {
    if (list < 1 || list > 4 || word.isEmpty()) return;
    claim(m_exact, word, list);
    // Spellings that differ only in case share one entry here, so Print in list 4 and PRINT in
    // list 2 both colour as list 2.
    claim(m_folded, asciiLower(word), list);
    m_longestWord = std::max(m_longestWord, static_cast<int>(word.size()));
}

void JovHighlighter::addChar(QChar c) {
    if (!m_chars.contains(c)) m_chars.append(c);
}

void JovHighlighter::setColour(Colour which, const QColor& colour) {
    m_colours[which] = colour;
    rehighlight();
}

int JovHighlighter::lookup(const QString& line, int from, int length) const {
    // Word characters are ASCII, so the run's bytes are its UTF-16 units.
    QByteArray word(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) word[i] = static_cast<char>(line[from + i].unicode());
    const QHash<QByteArray, int>& table = m_caseSensitive ? m_exact : m_folded;
    auto it = table.find(m_caseSensitive ? word : asciiLower(word));
    return it == table.end() ? -1 : *it;
}

QList<QColor> JovHighlighter::lineColours(const QString& line) const {
    const int n = static_cast<int>(line.size());
    QList<QColor> colours(n, m_colours[TextColor]);
    if (!m_chars.isEmpty()) {
        for (int i = 0; i < n; ++i) {
            if (m_chars.contains(line[i])) colours[i] = m_colours[CharColor];
        }
    }
    // addWord fills both tables together, so an empty exact table means the folded one is empty
    // too.
    if (m_exact.isEmpty()) return colours;
    // Where the run of word characters through each position ends, found in
    // one pass so that a long run costs no more than its length.
    std::vector<int> runEnd(n + 1, n);
    // Filled from the end, as each entry copies its right neighbour: "ab c" gives 2, 2, 2, 4 and
    // the sentinel 4.
    for (int i = n - 1; i >= 0; --i) runEnd[i] = isWordChar(line[i]) ? runEnd[i + 1] : i;
    for (int p = 0; p < n; ++p) {
        if (!isWordChar(line[p]) || (p > 0 && isLetter(line[p - 1]))) continue;
        const int length = runEnd[p] - p;
        // Without this, a long run of digits would be copied and hashed again from each of its
        // positions.
        if (length > m_longestWord) continue;
        const int list = lookup(line, p, length);
        if (list < 0) continue;
        static constexpr Colour OF_LIST[] = {Color1, Color1, Color2, Color3, Color4};
        // An inner word is reached later than the run around it, so its colour replaces the outer
        // one.
        for (int i = p; i < p + length; ++i) colours[i] = m_colours[OF_LIST[list]];
    }
    return colours;
}

void JovHighlighter::highlightBlock(const QString& text) {
    ++m_blocksColoured;
    if (m_chars.isEmpty() && m_exact.isEmpty()) return;
    const QList<QColor> colours = lineColours(text);
    const QRgb plain = m_colours[TextColor].rgb();
    // One format change for each run of one colour; plain text keeps the
    // editor's text colour.
    for (int start = 0, n = static_cast<int>(colours.size()); start < n;) {
        int end = start + 1;
        while (end < n && colours[end].rgb() == colours[start].rgb()) ++end;
        // rgb() leaves out alpha, so a listed word whose colour differs from the text colour only
        // in alpha gets no format.
        if (colours[start].rgb() != plain) {
            QTextCharFormat format;
            format.setForeground(colours[start]);
            setFormat(start, end - start, format);
        }
        start = end;
    }
}
