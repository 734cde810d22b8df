/*
 * Plays one tune through a TuneBackend made by the media module, which is loaded on the first
 * successful open. open() must succeed before play(), stop() and rewind() do anything, and the
 * backend's end of tune is passed on as finished().
 */
#include "QtTunePlayer.h"

#include "ProgramModule.h"
#include "TuneBackend.h"

#include <QFileInfo>

QtTunePlayer::QtTunePlayer(QObject *parent)
    : TunePlayer(parent)
{ }

QtTunePlayer::~QtTunePlayer() = default;

bool QtTunePlayer::open(const QString &path)
{
    // A missing file returns false before the module is loaded and leaves the current tune as it
    // was.
    if (!QFileInfo(path).isFile())
        return false;
    // One backend per player, made once and reused for every later file.
    if (!m_backend) {
        const auto create = reinterpret_cast<CreateTuneBackend>(
            ProgramModule::resolve(QStringLiteral("velmora_media"), kCreateTuneBackend));
        // Without the media module the player stays silent, as with a file it cannot decode.
        if (!create)
            return false;
        m_backend.reset(create());
        // The handler captures this; the backend is owned by the player and goes with it.
        m_backend->setEndHandler([this] { emit finished(); });
    }
    m_fileName = path;
    m_backend->setSource(path);
    return true;
}

void QtTunePlayer::play()
{
    // Before a successful open the file name is empty, so the command is ignored.
    if (m_backend && !m_fileName.isEmpty())
        m_backend->play();
}

void QtTunePlayer::stop()
{
    // Stopping keeps the position, so the next play goes on from there.
    if (m_backend && !m_fileName.isEmpty())
        m_backend->pause();
}

void QtTunePlayer::rewind()
{
    if (m_backend && !m_fileName.isEmpty())
        m_backend->rewind();
}

bool QtTunePlayer::isPlaying() const
{
    // False while no backend has been made.
    return m_backend && m_backend->isPlaying();
}

std::unique_ptr<TunePlayer> QtTunePlayerFactory::create(QObject *parent)
{
    return std::make_unique<QtTunePlayer>(parent);
}

QString QtTunePlayerFactory::fileFilter() const
{
    return QStringLiteral("音乐文件 (*.mp3 *.wav *.ogg *.flac *.m4a *.wma *.mid);;所有文件 (*)");
}
