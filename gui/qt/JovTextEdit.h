// The text editor of TEXTEDIT: a programmer's editor with a fixed-width
// font, word and character colouring (JovHighlighter), autocompletion from a
// list of words, automatic indentation, word-wise cursor movement, search
// and a changed flag. It sends no MESSAGE$ events: the program reads its
// state with TEXTEDIT GET.
//
// Lines are the text's lines between line feeds (Qt's blocks), numbered from
// 1 for the program. The program's text is UTF-8 bytes; the editor keeps Qt's
// UTF-16, and where a rule counts bytes (the length of the word being typed
// for autocompletion, the completion words' prefixes) it counts the word's
// UTF-8 bytes.
//
// Thread rule: the widget lives on the GUI thread; the statements reach it
// through JovInterface::OnControl and report their errors after the hop.
#pragma once
#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>
#include <QString>

#include "gui/qt/JovHighlighter.h"

class QCompleter;
class QStringListModel;
struct JovScrollCode;

class JovText : public QPlainTextEdit {
    Q_OBJECT
public:
    JovText(const char* id, const JovScrollCode& code);

    JovHighlighter* highlighter() const { return m_highlighter; }

    // TEXTEDIT ADD: text goes in at the caret (a selection stays); a single
    // byte is completed like a typed key, without selecting the completion.
    void add(const QString& text);
    // TEXTEDIT CLEAR.
    void clearText();

    // The editing commands of TEXTEDIT SET id$, option$.
    enum Command { Cut, Copy, Paste, Clear, SelectAll, Undo };
    void edit(Command command);

    // TEXTEDIT SET id$, option$, value.
    void setCompleteStart(int characters) { m_completeStart = static_cast<long long>(characters) - 1; }
    void setAutoComplete(bool on) { m_autoComplete = on; }
    void setAutoIndent(bool on) { m_autoIndent = on; }
    void setWordWrap(bool on);
    void setEditable(bool on);
    void setTabWidth(int pixels);
    void setTextWidth(int pixels);
    void goToLine(int line);
    void selectLine(int line);
    bool hasChanged() const { return m_changed; }
    void setChanged(bool on) { m_changed = on; }
    // TEXTEDIT SET id$, "autocomplete", word$.
    void addCompletion(const QByteArray& word);
    // TEXTEDIT COLOUR id$, "bgcolor", r, g, b and "textcolor".
    void setBackground(const QColor& colour);
    void setTextColour(const QColor& colour);

    // TEXTEDIT GET$: the whole text and one line (from 1) without its line
    // feed, as UTF-8; a line outside the text is empty.
    QByteArray textBytes() const;
    QByteArray lineBytes(int line) const;
    // TEXTEDIT GET.
    int countLines() const { return blockCount(); }
    int currentLine() const;
    // The bars' positions in pixels; false when the editor shows no such bar.
    bool verticalPosition(int* pixels) const;
    bool horizontalPosition(int* pixels) const;
    // Line n counted from 0; 0 outside the text.
    int lineWidth(int n) const;
    int lineHeight(int n) const;
    // Search from the selection's end to the end of the text, then from the
    // start to just before the selection's end; the found text is selected.
    // The line of the match (from 1), or -1.
    int find(const QString& wanted, bool caseSensitive);

    // The completion words offered for the word being typed (the pop-up list).
    QCompleter* completer() const { return m_completer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The text to insert for one typed byte at offset (UTF-16 units): the
    // byte itself, or the byte and the rest of the first completion word it
    // begins. prefix receives the typed word with the byte.
    QString completed(int offset, QChar typed, QString* prefix) const;
    // A typed character that is one byte: inserted with its completion, the
    // completed part selected, the pop-up shown when several words fit.
    void typeOne(QChar typed);
    void chooseCompletion(const QString& word);
    bool popupKey(QKeyEvent* event);
    void moveWordLeft(bool extend);
    void moveWordRight(bool extend);
    void newLine();
    void applyTextWidth();
    // Start of the word that ends at offset: after the last space, tab or line start.
    int wordStart(int offset) const;

    JovHighlighter* m_highlighter;
    QCompleter* m_completer;
    QStringListModel* m_completionModel;
    QList<QByteArray> m_completions;  // in the order added
    bool m_changed = false;
    bool m_autoComplete = true;
    bool m_autoIndent = false;
    long long m_completeStart = 3;  // completion once the typed word (bytes) is longer
    int m_textWidth = 0;      // 0: the text wraps at the editor's width
};
