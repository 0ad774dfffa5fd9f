// SOUNDPLAY: a sound file (WAV, OGG, MP3 ...) played in the background
// through QtMultimedia. The statement returns at once; a later SOUNDPLAY
// starts another sound and lets the earlier one play on. A missing or
// unreadable file, a file that is not sound and a machine without an audio
// output play nothing and report nothing.
//
// Thread rule: Play is called on the interpreter thread; the players live
// on the GUI thread. A sound that ends or fails deletes itself.
#pragma once
#include <QAudioOutput>
#include <QMediaPlayer>

class JovSound : public QMediaPlayer {
    Q_OBJECT
public:
    // GUI thread: starts playing path on the default audio output.
    JovSound(const QString& path, bool loop, QObject* parent);

    // Interpreter thread. False when nothing was started (no such file,
    // no audio output).
    static bool Play(const char* file, int loop);

    // Whether the machine has an audio output to play on (GUI thread).
    static bool HaveOutput();

private:
    QAudioOutput m_output;
};
