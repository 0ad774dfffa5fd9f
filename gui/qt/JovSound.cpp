/*
 * Checks the file on the calling thread, then creates on the GUI thread a player that starts
 * itself in its constructor and belongs to the application object until it ends or fails.
 */
#include "gui/qt/JovSound.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QUrl>

#include "gui/qt/JovInterface.h"
#include "gui/qt/ji_module.h"

JovSound::JovSound(const QString& path, bool loop, QObject* parent) : QMediaPlayer(parent) {
    m_output.setDevice(QMediaDevices::defaultAudioOutput());
    setAudioOutput(&m_output);
    setLoops(loop ? QMediaPlayer::Infinite : 1);
    // Done or failed: nothing keeps it.
    connect(this, &QMediaPlayer::errorOccurred, this, &QObject::deleteLater);
    connect(this, &QMediaPlayer::mediaStatusChanged, this, [this](MediaStatus status) {
        // deleteLater, because the player is still inside its own signal here. An endlessly
        // looping sound does not come to EndOfMedia.
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) deleteLater();
    });
    // Only after the connections, so that an early failure still removes the player.
    setSource(QUrl::fromLocalFile(path));
    play();
}

bool JovSound::HaveOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

bool JovSound::Play(const char* file, int loop) {
    const QFileInfo entry(QString::fromUtf8(file ? file : ""));
    if (!entry.isFile() || !entry.isReadable()) return false;
    bool started = false;
    JovInterface* app = JovInterface::instance();
    app->OnGui([&] {
        if (!HaveOutput()) return;
        new JovSound(entry.absoluteFilePath(), loop > 0, app);  // the application owns it
        started = true;
    });
    // True means a player was started; a file that cannot be decoded fails later, unreported.
    return started;
}

// ---- the ji_ wrapper

void ji_SoundPlay(const char* file, int loop) { JovSound::Play(file, loop); }
