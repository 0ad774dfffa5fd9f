// The colouring of the text editor: four word lists and a character list,
// each shown in its own colour. Qt hands the highlighter the lines (blocks)
// an edit touched, so typing in a long text recolours only those lines; the
// whole text is recoloured only when a colour changes.
//
// A line is coloured in three steps: every character of the list gets the
// character colour; then every run of word characters (ASCII letters, the
// digits and "$") that does not follow a letter is looked up in the lists,
// in the order 2, 3, 1, 4, and the first list holding it colours it, so words
// override characters; the inside of a word is looked up too (its suffixes
// after a digit or "$": in abc1print, print is a word). Characters outside
// ASCII are never word characters.
//
// Thread rule: GUI thread, like the document it colours.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSyntaxHighlighter>
#include <QString>

class JovHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    // For tests that watch how much an edit recolours.
    Q_PROPERTY(qlonglong blocksColoured READ blocksColoured)
public:
    // The colours, in the order of TEXTEDIT COLOUR's words.
    enum Colour { Color1, Color2, Color3, Color4, CharColor, TextColor, COLOURS };

    explicit JovHighlighter(QTextDocument* document);

    // The lists only grow; a change takes effect when a line is next coloured.
    // list is 1 to 4; a word that is no run of word characters never matches.
    void addWord(int list, const QByteArray& word);
    void addChar(QChar c);
    void setCaseSensitive(bool on) { m_caseSensitive = on; }
    QColor colour(Colour which) const { return m_colours[which]; }
    // Sets the colour and recolours the whole text.
    void setColour(Colour which, const QColor& colour);

    // The colour of every character of a line of text (one entry per UTF-16
    // unit), as highlightBlock applies it.
    QList<QColor> lineColours(const QString& line) const;

    // How many lines were coloured since the count was last reset.
    qlonglong blocksColoured() const { return m_blocksColoured; }

protected:
    void highlightBlock(const QString& text) override;

private:
    // The colour of a word run, or -1 when no list holds it.
    int lookup(const QString& line, int from, int length) const;

    // The lists in one table per comparison: the word (lower-cased for the
    // folded table) and the colour of the first list, in the order 2, 3, 1,
    // 4, that holds it.
    QHash<QByteArray, int> m_exact;
    QHash<QByteArray, int> m_folded;
    int m_longestWord = 0;
    QString m_chars;
    bool m_caseSensitive = false;
    QColor m_colours[COLOURS];
    qlonglong m_blocksColoured = 0;
};
