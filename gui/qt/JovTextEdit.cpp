// TEXTEDIT and its statements and functions (gui/qt/JovTextEdit.h).
#include "gui/qt/JovTextEdit.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "gui/qt/JovColourByte.h"
#include "gui/qt/JovGeometry.h"
#include "gui/qt/JovInterface.h"
#include "gui/qt/JovMessages.h"
#include "gui/qt/JovOptions.h"
#include "gui/qt/JovScrolling.h"
#include "gui/qt/JovView.h"
#include "gui/qt/ji_module.h"

namespace {

// ---- option words, each table tried in its order, the first contained wins

constexpr OptionWord<JovText::Command> EDIT_COMMANDS[] = {
    {"Cut", JovText::Cut},     {"Copy", JovText::Copy},           {"Paste", JovText::Paste},
    {"Clear", JovText::Clear}, {"Select-All", JovText::SelectAll}, {"Undo", JovText::Undo},
};

enum class Setting { CompleteStart, HasCompletion, AutoIndent, WordWrap, Editable, CaseSensitive,
                     TabWidth, TextWidth, GoToLine, Select, Changed };
constexpr OptionWord<Setting> SETTINGS[] = {
    {"autocomplete-start", Setting::CompleteStart}, {"has-autocompletion", Setting::HasCompletion},
    {"autoindent", Setting::AutoIndent},            {"wordwrap", Setting::WordWrap},
    {"editable", Setting::Editable},                {"color-case-sensitive", Setting::CaseSensitive},
    {"tabwidth", Setting::TabWidth},                {"textwidth", Setting::TextWidth},
    {"gotoline", Setting::GoToLine},                {"select", Setting::Select},
    {"changed", Setting::Changed},
};

// The value true is never read; ji_TextSet3 only asks whether the option was found.
constexpr OptionWord<bool> TEXT_SETTINGS[] = {{"autocomplete", true}};

// TEXTEDIT COLOUR id$, option$, word$: the word lists 1 to 4, 0 the characters.
constexpr OptionWord<int> WORD_LISTS[] = {
    {"Color1", 1}, {"Color2", 2}, {"Color3", 3}, {"Color4", 4}, {"char-color", 0},
};

enum class Paint { Colour1, Colour2, Colour3, Colour4, Chars, Background, Text };
constexpr OptionWord<Paint> COLOURS[] = {
    {"color1", Paint::Colour1}, {"color2", Paint::Colour2},        {"color3", Paint::Colour3},
    {"color4", Paint::Colour4}, {"char-color", Paint::Chars},      {"bgcolor", Paint::Background},
    {"textcolor", Paint::Text},
};

// FindNext makes both find-next words known options, so they raise no error; ji_TextGet2 answers
// -1 for them without searching.
enum class Query { CurrentLine, Vertical, Horizontal, CountLines, HasChanged, FindNext };
constexpr OptionWord<Query> QUERIES[] = {
    {"currentline", Query::CurrentLine}, {"vertical-scrollbar", Query::Vertical},
    {"horizontal-scrollbar", Query::Horizontal}, {"countlines", Query::CountLines},
    {"haschanged", Query::HasChanged}, {"find-next", Query::FindNext},
    {"case-sensitive-find-next", Query::FindNext},
};

// True stands for the width and false for the height. An unknown word gives an empty optional,
// which must be told apart from a found false.
constexpr OptionWord<bool> LINE_METRICS[] = {{"line-width", true}, {"line-height", false}};

// "case-sensitive-find" first: it contains "find".
constexpr OptionWord<bool> FINDS[] = {{"case-sensitive-find", true}, {"find", false}};

// The bytes at which word-wise movement stops, both ways.
bool isDelimiter(QChar c) {
    if (c == QChar::ParagraphSeparator) return true;  // a line feed inside the document
    static const QString DELIMITERS = QStringLiteral("\t\n\r \"()*+,-./:;=^");
    return DELIMITERS.contains(c);
}

// These keys go to the base class before keyPressEvent reaches its editing part; otherwise moving
// the caret would mark the text as changed. Qt numbers F1 to F35 without gaps, so a range test
// covers them.
bool isNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Insert:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Escape:
            return true;
        default:
            return key >= Qt::Key_F1 && key <= Qt::Key_F35;
    }
}

// Keys that only modify others reach no editor on their own.
bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
        case Qt::Key_AltGr: case Qt::Key_CapsLock: case Qt::Key_NumLock: case Qt::Key_ScrollLock:
        case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_Hyper_L: case Qt::Key_Hyper_R:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---- the editor

JovText::JovText(const char* id, const JovScrollCode& code)
    : m_highlighter(new JovHighlighter(document())),
      m_completer(new QCompleter(this)),
      m_completionModel(new QStringListModel(this)) {
    setObjectName(QString::fromUtf8(id));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(12);
    setFont(font);
    // Needs m_highlighter, which the initializer list has already created, because setTextColour
    // hands the colour on to it.
    setTextColour(QColor(0, 0, 0));
    setBackground(QColor(255, 255, 255));
    setLineWrapMode(WidgetWidth);
    setUndoRedoEnabled(true);
    // A narrower text width leaves a strip beside the viewport that belongs to this widget.
    // Filling it makes the Window colour of setBackground show there instead of the parent's
    // background.
    setAutoFillBackground(true);
    jovApplyScrollCode(this, code);

    m_completer->setModel(m_completionModel);
    m_completer->setWidget(this);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    // Matches the exact byte comparison in completed(), so the list offers words by the same rule
    // as the inline completion.
    m_completer->setCaseSensitivity(Qt::CaseSensitive);
    m_completer->setFilterMode(Qt::MatchStartsWith);
    // QCompleter also has an activated signal that carries a model index; qOverload picks the one
    // with the text.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, &JovText::chooseCompletion);

    // Every change of the text, by the user or the program; the colouring
    // changes formats only and does not count.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed || added) m_changed = true;
    });
}

// ---- TEXTEDIT ADD, CLEAR and the editing commands

void JovText::add(const QString& text) {
    QTextCursor cursor = textCursor();
    const int offset = cursor.selectionStart();
    QString inserted = text;
    if (text.size() == 1 && text[0].unicode() < 0x80 && m_autoComplete) inserted = completed(offset, text[0], nullptr);
    QTextCursor at(document());
    at.setPosition(offset);
    at.insertText(inserted);
    // Set here as well because inserting an empty text makes the document report no change, yet
    // the statement still counts as one.
    m_changed = true;
}

void JovText::clearText() {
    // The list belongs to a word that is about to vanish; left open, it could still insert a
    // choice into the empty text.
    m_completer->popup()->hide();
    setPlainText(QString());
    m_changed = true;
}

void JovText::edit(Command command) {
    switch (command) {
        case Cut: cut(); break;
        case Copy: copy(); break;
        case Paste: paste(); break;
        // The cursor edits the document directly, so this also works while the text is read-only
        // for the user.
        case Clear: textCursor().removeSelectedText(); break;
        case SelectAll: selectAll(); break;
        case Undo: undo(); break;
    }
}

// ---- TEXTEDIT SET

void JovText::setWordWrap(bool on) {
    setLineWrapMode(on ? WidgetWidth : NoWrap);
    // The right margin applies only while lines wrap, so a change of mode has to set or remove it.
    applyTextWidth();
}

void JovText::setEditable(bool on) {
    // setReadOnly replaces the interaction flags, so the flags for a read-only text must be set
    // after it. Switching back to editable needs no more than this call.
    setReadOnly(!on);
    // A text that cannot be edited can still be selected and copied.
    if (!on) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void JovText::setTabWidth(int pixels) { setTabStopDistance(std::max(pixels, 0)); }

// Zero or less means no limit of its own: the text wraps at the viewport. The width is stored even
// while wrapping is off and takes effect once it is on.
void JovText::setTextWidth(int pixels) {
    m_textWidth = std::max(pixels, 0);
    applyTextWidth();
}

void JovText::applyTextWidth() {
    // Qt wraps a plain text at the width of its viewport: a narrower text
    // width becomes a margin at the right of the viewport.
    int margin = 0;
    // Example: with 600 pixels available and a text width of 400 the margin is 200; a text width
    // of 700 gives -100, which becomes 0, so the text never grows past the widget.
    if (m_textWidth > 0 && lineWrapMode() != NoWrap) {
        // Measured from the widget's contents and not from the viewport, which the margin itself
        // has already made narrower. isVisibleTo counts the scroll bar even before the window is
        // shown.
        const int full = contentsRect().width() - (verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->width() : 0);
        margin = std::max(full - m_textWidth, 0);
    }
    // Changing the margins resizes the viewport, which leads back here through resizeEvent. The
    // comparison ends that round as soon as the margin is right.
    if (viewportMargins().right() != margin) setViewportMargins(0, 0, margin, 0);
}

void JovText::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    applyTextWidth();  // Qt wraps at the new width otherwise
}

// Lines count from 1 and blocks from 0, hence the - 1. A number outside 1 to countLines() goes to
// the nearer end.
void JovText::goToLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 1, countLines()) - 1);
    QTextCursor cursor(block);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void JovText::selectLine(int line) {
    if (line < 1) return;
    QTextCursor cursor(document());
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (block.isValid()) {
        cursor.setPosition(block.position());
        // A block's length includes its separator, and the - 1 leaves that out. A line "abc" at
        // position 10 has length 4, so 10 to 13 is selected. The caret ends up at the end of the
        // line.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);  // beyond the last line: the end of the text
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Each word is kept twice: as bytes for completed(), which takes the first fitting word in the
// order of adding, and as text in the model behind the list. Both must grow together, or the list
// and the inline completion would offer different words.
void JovText::addCompletion(const QByteArray& word) {
    m_completions.append(word);
    QStringList words = m_completionModel->stringList();
    words.append(QString::fromUtf8(word));
    m_completionModel->setStringList(words);
}

void JovText::setBackground(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);  // the margin beside a narrower text width
    setPalette(p);
}

void JovText::setTextColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
    m_highlighter->setColour(JovHighlighter::TextColor, colour);
}

// ---- TEXTEDIT GET$ and GET

QByteArray JovText::textBytes() const {
    // The blocks' own text: the characters as typed (a no-break space stays one).
    QString text;
    // The line feed goes before every block but the first, so the text ends in one only when its
    // last line is empty.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) text += u'\n';
        text += block.text();
    }
    return text.toUtf8();
}

// Lines count from 1. A number outside the text gives empty bytes, the same answer as for an empty
// line.
QByteArray JovText::lineBytes(int line) const {
    if (line < 1) return {};
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    return block.isValid() ? block.text().toUtf8() : QByteArray();
}

int JovText::currentLine() const { return document()->findBlock(textCursor().selectionStart()).blockNumber() + 1; }

// The scroll bar's value times the height of the first line: value 10 with lines of 18 pixels
// gives 180. False means that the policy rules the bar out; pixels is then left untouched. A bar
// that is merely not needed at the moment still answers.
bool JovText::verticalPosition(int* pixels) const {
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return false;
    // Qt scrolls a plain text by lines; the program sees pixels.
    *pixels = verticalScrollBar()->value() * std::max(lineHeight(0), 1);
    return true;
}

bool JovText::horizontalPosition(int* pixels) const {
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return false;
    *pixels = horizontalScrollBar()->value();
    return true;
}

// Here n counts from 0, unlike the line numbers of goToLine and lineBytes. A wrapped line answers
// with its widest row, cut to whole pixels; a line that does not exist answers 0.
int JovText::lineWidth(int n) const {
    const QTextBlock block = document()->findBlockByNumber(n);
    if (n < 0 || !block.isValid()) return 0;
    document()->documentLayout()->blockBoundingRect(block);  // lays the line out when it is not yet
    qreal widest = 0;
    for (int i = 0; i < block.layout()->lineCount(); ++i) widest = std::max(widest, block.layout()->lineAt(i).naturalTextWidth());
    return static_cast<int>(widest);
}

// Also counted from 0. The height is that of the first row alone, so a wrapped line is not taller
// than others; verticalPosition relies on this as its scroll unit.
int JovText::lineHeight(int n) const {
    const QTextBlock block = document()->findBlockByNumber(n);
    if (n < 0 || !block.isValid()) return 0;
    document()->documentLayout()->blockBoundingRect(block);
    if (block.layout()->lineCount() == 0) return fontMetrics().height();
    return static_cast<int>(block.layout()->lineAt(0).height());
}

// Searches from the end of the selection and then once more from the start of the text, selects
// the match and returns its line counted from 1, or -1. Since each match becomes the selection,
// repeated calls walk from one match to the next.
int JovText::find(const QString& wanted, bool caseSensitive) {
    // The document separates its lines with paragraph separators.
    const QString text = document()->toRawText();
    QString what = wanted;
    what.replace(u'\n', QChar::ParagraphSeparator);
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int end = textCursor().selectionEnd();
    qsizetype found = text.indexOf(what, end, cs);
    if (found < 0) {
        // Round the start: the text before the selection's end, less its last character.
        const QString before = text.left(std::max(end - 1, 0));
        // In "ab ab" with the second "ab" selected, end is 5 and the first search fails; this one
        // looks through "ab a" and finds position 0. Dropping the last character keeps the
        // selected match from being found again, so a sole match that is already selected gives
        // -1.
        found = before.indexOf(what, 0, cs);
    }
    if (found < 0) return -1;
    QTextCursor cursor(document());
    // The raw text has one character for each document position, so the index found serves
    // directly as a cursor position.
    cursor.setPosition(static_cast<int>(found));
    cursor.setPosition(static_cast<int>(found + what.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    return document()->findBlock(static_cast<int>(found)).blockNumber() + 1;
}

// ---- typing

int JovText::wordStart(int offset) const {
    const QTextBlock block = document()->findBlock(offset);
    const QString line = block.text();
    int i = offset - block.position();
    while (i > 0 && line[i - 1] != u' ' && line[i - 1] != u'\t') --i;
    return block.position() + i;
}

// Returns what to insert for the typed character: the character alone, or with it the rest of the
// first fitting word. With a threshold of 2 and the word "print", typing i after "pr" makes 3
// bytes and returns "int"; with a threshold of 3 it returns "i". The text itself is not touched,
// and prefix may be null.
QString JovText::completed(int offset, QChar typed, QString* prefix) const {
    const int start = wordStart(offset);
    const QTextBlock block = document()->findBlock(offset);
    const QString word = block.text().mid(start - block.position(), offset - start) + typed;
    if (prefix) *prefix = word;
    // The threshold and the comparison count bytes.
    const QByteArray bytes = word.toUtf8();
    if (bytes.size() <= m_completeStart) return typed;
    for (const QByteArray& candidate : m_completions) {
        // The size less 1 skips the bytes before the typed character, which holds because both
        // callers pass only ASCII, one byte each. A word already typed in full gives back just its
        // last character, which typeOne sees as no completion.
        if (candidate.startsWith(bytes)) return QString::fromUtf8(candidate.mid(bytes.size() - 1));
    }
    return typed;
}

// Example: typing i after "pr" at positions 0 to 2 inserts "int" and selects "nt", positions 3 to
// 5. The next key takes the selection's start, 3, as its offset, so completed() sees only what was
// really typed, and insertText replaces the guess.
void JovText::typeOne(QChar typed) {
    QTextCursor cursor = textCursor();
    const int offset = cursor.selectionStart();
    QString prefix;
    const QString inserted = completed(offset, typed, &prefix);
    cursor.insertText(inserted);
    if (inserted.size() > 1) {
        // The completed part stays selected: the next byte typed replaces it.
        cursor.setPosition(offset + 1);
        cursor.setPosition(offset + static_cast<int>(inserted.size()), QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    ensureCursorVisible();

    // Several words fit: they are offered in a list to choose from.
    m_completer->setCompletionPrefix(prefix);
    // completionCount refers to the prefix set just before, so that call must come first. A single
    // fitting word needs no list, as it already stands in the text.
    if (inserted.size() > 1 && m_completer->completionCount() > 1) {
        QRect at = cursorRect();
        at.setWidth(m_completer->popup()->sizeHintForColumn(0) + 20);
        m_completer->complete(at);
        // No row is chosen at first, so Return and Tab act on the text until an arrow key picks a
        // word; see popupKey.
        m_completer->popup()->setCurrentIndex(QModelIndex());
    } else {
        m_completer->popup()->hide();
    }
}

// Replaces everything from the start of the word to the end of the selection. With "pri" typed and
// "nt" selected, choosing "private" replaces all five characters, so neither the typed part nor
// the guess is left over.
void JovText::chooseCompletion(const QString& word) {
    m_completer->popup()->hide();
    QTextCursor cursor = textCursor();
    const int end = cursor.selectionEnd();
    cursor.setPosition(wordStart(cursor.selectionStart()));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(word);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// The keys of the open list of completions: up and down choose, Return,
// Enter and Tab take the chosen word, Escape closes the list. Without a
// chosen word every other key acts on the text as usual.
bool JovText::popupKey(QKeyEvent* event) {
    QAbstractItemView* popup = m_completer->popup();
    if (!popup->isVisible()) return false;
    const QModelIndex current = popup->currentIndex();
    const int rows = m_completer->completionCount();
    switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            // Without a chosen row Down starts at the first and Up at the last. The clamp below
            // stops at both ends: with 3 rows, Down on row 2 stays there.
            int row = current.isValid() ? current.row() + (event->key() == Qt::Key_Down ? 1 : -1)
                                        : (event->key() == Qt::Key_Down ? 0 : rows - 1);
            row = std::clamp(row, 0, rows - 1);
            // The index must come from the completer's filtered model, which the list shows, and
            // not from m_completionModel with all words.
            popup->setCurrentIndex(m_completer->completionModel()->index(row, 0));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            // Leaves the switch, so the list closes and false sends the key on to the text.
            if (!current.isValid()) break;
            chooseCompletion(current.data().toString());
            return true;
        case Qt::Key_Escape:
            popup->hide();
            return true;
        default:
            break;
    }
    // Any other key closes the list. If it is a character after which several words still fit,
    // typeOne opens the list again with the new prefix.
    popup->hide();
    return false;
}

// Goes from the start of the selection to just before the nearest delimiter on its left. In "foo
// bar" the caret goes from 7 to 3, then to 0. When extending, the anchor is the end of the
// selection, so repeated calls grow it leftwards.
void JovText::moveWordLeft(bool extend) {
    QTextCursor cursor = textCursor();
    const int end = cursor.selectionEnd();
    int p = cursor.selectionStart();
    while (p > 0 && !isDelimiter(document()->characterAt(p - 1))) --p;
    const int to = p > 0 ? p - 1 : 0;  // before the delimiter
    cursor.setPosition(extend ? end : to);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// The counterpart to the right, which lands behind the delimiter: in "foo bar" the caret goes from
// 0 to 4, then to 7. When extending, the anchor is the start of the selection.
void JovText::moveWordRight(bool extend) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    // characterCount includes the closing separator of the last line, so the last valid position
    // is one less.
    const int length = document()->characterCount() - 1;
    int p = std::min(cursor.selectionEnd() + 1, length);
    while (p < length && !isDelimiter(document()->characterAt(p))) ++p;
    // Then one position more, as an arrow key moves.
    const int to = std::min(p + 1, length);
    cursor.setPosition(extend ? start : to);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void JovText::newLine() {
    QTextCursor cursor = textCursor();
    QString inserted = QStringLiteral("\n");
    if (m_autoIndent) {
        // The leading white space of the line, as far as the caret.
        const QTextBlock block = document()->findBlock(cursor.selectionStart());
        // Cutting the line at the caret limits the indent: with four blanks in front and the caret
        // behind the second, the new line gets two. A selection is replaced, so its start counts
        // as the caret.
        const QString line = block.text().left(cursor.selectionStart() - block.position());
        int i = 0;
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        inserted += line.left(i);
    }
    cursor.insertText(inserted);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// The order of the tests matters: the open list gets the key first, then keys that only modify or
// move are sent off, and what remains may edit. Only that last part sets m_changed ahead of the
// edit, and only while the text is editable.
void JovText::keyPressEvent(QKeyEvent* event) {
    if (popupKey(event)) {
        event->accept();
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    // Must come before the editing part, where pressing Shift alone would mark the text as
    // changed.
    if (isModifierKey(key)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (control && key == Qt::Key_Left) return moveWordLeft(shift);
    if (control && key == Qt::Key_Right) return moveWordRight(shift);
    if (isNavigationKey(key)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QTextCursor cursor = textCursor();
    const bool editable = !isReadOnly();
    switch (key) {
        case Qt::Key_Backspace:
            // Backspace at the very start with nothing selected removes nothing, so the flag stays
            // as it is.
            if (editable && (cursor.hasSelection() || cursor.position() > 0)) m_changed = true;
            QPlainTextEdit::keyPressEvent(event);
            return;
        case Qt::Key_Delete:
            // The same at the other end: "abc" has a character count of 4, so at position 3 Delete
            // has nothing to remove.
            if (editable && (cursor.hasSelection() || cursor.position() < document()->characterCount() - 1)) m_changed = true;
            QPlainTextEdit::keyPressEvent(event);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Always a new line (Shift+Return too: lines are split at line feeds only).
            if (editable) {
                m_changed = true;
                newLine();
            }
            // Accepted in a read-only text too, where the key does nothing and is not passed on to
            // the parent.
            event->accept();
            return;
        default:
            break;
    }
    // Shortcuts (Ctrl+C ...) change the flag only by what they change.
    const bool shortcut = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (editable && !shortcut) {
        m_changed = true;
        const QString text = event->text();
        // Only printable ASCII takes the completing path, since completed() counts on one byte per
        // typed character. Other input, such as accented letters, is inserted by the base class
        // without completion.
        if (m_autoComplete && text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7f) {
            typeOne(text[0]);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---- the statements

namespace {

// For the functions that return text: the bridge copies it at once.
const char* kept(QByteArray bytes) {
    // One buffer serves both functions that return text, so a result is valid only until the next
    // call of either.
    static std::string buffer;
    buffer.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return buffer.c_str();
}

template <class F>
auto onEditor(const char* id, F&& work) {
    // The callers' lambdas refer to local variables of the statement, so work must be finished by
    // the time OnControl returns.
    return JovInterface::forControl(id, JM_KIND_TEXTEDIT)->OnControl<JovText>(id, JM_KIND_TEXTEDIT, std::forward<F>(work));
}

// The editor first (its absence is the error the program sees), then the option.
template <class Value>
void requireOption(const std::optional<Value>& option) {
    // Called after the work on the editor. Each statement's work skips an option that was not
    // found, so the editor is unchanged when this error is raised.
    if (!option) JovInterface::ErrorGen(JM_UNKNOWN_OPTION);
}

}  // namespace

// ---- the ji_ wrappers

void ji_TextEdit(double x1, double y1, double x2, double y2, const char* id, int scrollbar, const char* view) {
    jovCreateScrolled(x1, y1, x2, y2, scrollbar, view,
                      [id](const JovScrollCode& code) { return new JovText(id, code); });
}

void ji_TextAdd(const char* id, const char* text) {
    const QString inserted = QString::fromUtf8(text);
    onEditor(id, [&](JovText* editor) { editor->add(inserted); });
}

void ji_TextSet(const char* id, const char* option) {
    const auto command = jovFindOption(option, EDIT_COMMANDS);
    onEditor(id, [&](JovText* editor) {
        if (command) editor->edit(*command);
    });
    requireOption(command);
}

void ji_TextSet2(const char* id, const char* option, int value) {
    const auto setting = jovFindOption(option, SETTINGS);
    onEditor(id, [&](JovText* editor) {
        if (!setting) return;
        switch (*setting) {
            case Setting::CompleteStart: editor->setCompleteStart(value); break;
            case Setting::HasCompletion: editor->setAutoComplete(value != 0); break;
            case Setting::AutoIndent: editor->setAutoIndent(value != 0); break;
            case Setting::WordWrap: editor->setWordWrap(value != 0); break;
            case Setting::Editable: editor->setEditable(value != 0); break;
            case Setting::CaseSensitive: editor->highlighter()->setCaseSensitive(value != 0); break;
            case Setting::TabWidth: editor->setTabWidth(value); break;
            case Setting::TextWidth: editor->setTextWidth(value); break;
            case Setting::GoToLine: editor->goToLine(value); break;
            case Setting::Select: editor->selectLine(value); break;
            // The way for the program to clear the flag with 0; the editing code above only ever
            // sets it.
            case Setting::Changed: editor->setChanged(value != 0); break;
        }
    });
    requireOption(setting);
}

void ji_TextSet3(const char* id, const char* option, const char* value) {
    const auto setting = jovFindOption(option, TEXT_SETTINGS);
    const QByteArray word(value ? value : "");
    onEditor(id, [&](JovText* editor) {
        if (setting) editor->addCompletion(word);
    });
    requireOption(setting);
}

void ji_TextColor1(const char* id, const char* option, const char* word) {
    const auto list = jovFindOption(option, WORD_LISTS);
    const QByteArray bytes(word ? word : "");
    onEditor(id, [&](JovText* editor) {
        if (!list) return;
        if (*list > 0) {
            editor->highlighter()->addWord(*list, bytes);
        } else {
            // The first character of the text (all of its bytes).
            const QString text = QString::fromUtf8(bytes);
            // An empty text adds no character and raises no error.
            if (!text.isEmpty()) editor->highlighter()->addChar(text[0]);
        }
    });
    requireOption(list);
}

void ji_TextColor2(const char* id, const char* option, int r, int g, int b) {
    const auto paint = jovFindOption(option, COLOURS);
    const QColor colour = jovByteColour(r, g, b);
    onEditor(id, [&](JovText* editor) {
        if (!paint) return;
        JovHighlighter* h = editor->highlighter();
        switch (*paint) {
            case Paint::Colour1: h->setColour(JovHighlighter::Color1, colour); break;
            case Paint::Colour2: h->setColour(JovHighlighter::Color2, colour); break;
            case Paint::Colour3: h->setColour(JovHighlighter::Color3, colour); break;
            case Paint::Colour4: h->setColour(JovHighlighter::Color4, colour); break;
            case Paint::Chars: h->setColour(JovHighlighter::CharColor, colour); break;
            // Background and text colour go through the editor because its palette has to change
            // too; the other colours concern the highlighter alone.
            case Paint::Background: editor->setBackground(colour); break;
            case Paint::Text: editor->setTextColour(colour); break;
        }
    });
    requireOption(paint);
}

void ji_TextClear(const char* id) {
    onEditor(id, [](JovText* editor) { editor->clearText(); });
}

const char* ji_TextGet(const char* id) {
    return kept(onEditor(id, [](JovText* editor) { return editor->textBytes(); }));
}

const char* ji_TextGet3(const char* id, int line) {
    return kept(onEditor(id, [&](JovText* editor) { return editor->lineBytes(line); }));
}

int ji_TextGet2(const char* id, const char* option) {
    const auto query = jovFindOption(option, QUERIES);
    // Set inside the work and turned into an error only after it, like an unknown option.
    bool noBar = false;
    const int result = onEditor(id, [&](JovText* editor) {
        int value = -1;
        if (!query) return value;
        switch (*query) {
            case Query::CurrentLine: return editor->currentLine();
            // Without a scroll bar verticalPosition leaves value at -1, which is then the result.
            case Query::Vertical: noBar = !editor->verticalPosition(&value); return value;
            case Query::Horizontal: noBar = !editor->horizontalPosition(&value); return value;
            case Query::CountLines: return editor->countLines();
            case Query::HasChanged: return editor->hasChanged() ? 1 : 0;
            case Query::FindNext: return -1;
        }
        return value;
    });
    requireOption(query);
    if (noBar) {
        // Reading query is valid here, because noBar can only be true when an option was found.
        JovInterface::ErrorGen(*query == Query::Vertical ? JM_TEXTEDIT_NO_VERTICAL : JM_TEXTEDIT_NO_HORIZONTAL);
    }
    return result;
}

int ji_TextGet4(const char* id, const char* option, int n) {
    const auto width = jovFindOption(option, LINE_METRICS);
    const int result = onEditor(id, [&](JovText* editor) {
        // This tests whether an option was found, not its value: "line-height" is found and holds
        // false.
        if (!width) return -1;
        return *width ? editor->lineWidth(n) : editor->lineHeight(n);
    });
    requireOption(width);
    return result;
}

int ji_TextGet5(const char* id, const char* option, const char* text) {
    const auto caseSensitive = jovFindOption(option, FINDS);
    const QString what = QString::fromUtf8(text);
    // The answer -1 stands for no match as well as for an unknown option, but only the latter also
    // raises an error.
    const int result = onEditor(id, [&](JovText* editor) {
        return caseSensitive ? editor->find(what, *caseSensitive) : -1;
    });
    requireOption(caseSensitive);
    return result;
}
