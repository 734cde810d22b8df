#include "QtTunePlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

QtTunePlayer::QtTunePlayer(QObject *parent)
    : TunePlayer(parent)
{
}

bool QtTunePlayer::open(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        m_player->setAudioOutput(m_output);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                emit finished();
        });
        // A file that can't be decoded must not disturb the draw: the player just stays silent.
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &) {
            m_player->stop();
        });
    }
    m_fileName = path;
    m_player->setSource(QUrl::fromLocalFile(path));
    return true;
}

void QtTunePlayer::play()
{
    if (m_player && !m_fileName.isEmpty())
        m_player->play();
}

void QtTunePlayer::stop()
{
    // Stopping keeps the position, so the next play goes on from there.
    if (m_player && !m_fileName.isEmpty())
        m_player->pause();
}

void QtTunePlayer::rewind()
{
    if (m_player && !m_fileName.isEmpty())
        m_player->setPosition(0);
}

bool QtTunePlayer::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

std::unique_ptr<TunePlayer> QtTunePlayerFactory::create(QObject *parent)
{
    return std::make_unique<QtTunePlayer>(parent);
}

QString QtTunePlayerFactory::fileFilter() const
{
    return QStringLiteral("音乐文件 (*.mp3 *.wav *.ogg *.flac *.m4a *.wma *.mid);;所有文件 (*)");
}
