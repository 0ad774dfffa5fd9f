#include "gui/qt/JovClipboard.h"

#include <QClipboard>
#include <QMimeData>
#include <cstring>

#include "gui/qt/JovInterface.h"
#include "gui/qt/ji_module.h"

namespace {
constexpr const char* PLAIN_TEXT = "text/plain";
}

void JovClipboard::Copy(const char* text) {
    JovInterface* app = JovInterface::instance();
    const QByteArray bytes(text ? text : "");
    app->OnGui([&] {
        // The bytes as given; Qt offers other programs the same as UTF-8 text.
        auto* data = new QMimeData;
        data->setData(PLAIN_TEXT, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    });
}

std::string JovClipboard::Paste() {
    std::string result;
    JovInterface::instance()->OnGui([&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data) return;
        if (data->hasFormat(PLAIN_TEXT)) {
            const QByteArray bytes = data->data(PLAIN_TEXT);
            result.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
        } else if (data->hasText()) {
            result = data->text().toUtf8().toStdString();
        }
    });
    // A program's text ends at its first NUL byte.
    result.resize(strnlen(result.c_str(), result.size()));
    return result;
}

// ---- the ji_ wrappers

void ji_ClipboardCopy(const char* text) { JovClipboard::Copy(text); }

const char* ji_ClipboardPaste() {
    static std::string buffer;  // the bridge copies it at once
    buffer = JovClipboard::Paste();
    return buffer.c_str();
}
