// The module "velmora_media": tune players on QtMultimedia.

#include "TuneBackend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include <memory>

namespace {

// Adapts a QMediaPlayer to the TuneBackend interface. The player plays through the QAudioOutput
// this object owns, and reaching the end of the media calls the handler given to setEndHandler.
class MediaTuneBackend : public TuneBackend
{
public:
    MediaTuneBackend()
        : m_player(std::make_unique<QMediaPlayer>())
        , m_output(std::make_unique<QAudioOutput>())
    {
        m_player->setAudioOutput(m_output.get());
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                         [this](QMediaPlayer::MediaStatus status) {
                             // Only EndOfMedia counts as the end. The handler is checked because
                             // none may have been set yet.
                             if (status == QMediaPlayer::EndOfMedia && m_ended)
                                 m_ended();
                         });
        // A file that can't be decoded must not disturb the draw: the player just stays silent.
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                         [this](QMediaPlayer::Error, const QString &) { m_player->stop(); });
    }

    // Members are destroyed in reverse order, so m_output would go before m_player.
    ~MediaTuneBackend() override
    {
        // Disconnecting first keeps the lambdas, which capture this, from running while the
        // members are torn down.
        m_player->disconnect();
        // Detaching the output here keeps the player from holding a pointer to the output once it
        // is destroyed.
        m_player->setAudioOutput(nullptr);
    }

    void setSource(const QString &path) override { m_player->setSource(QUrl::fromLocalFile(path)); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    // Moves to the start without changing whether the player is playing or paused.
    void rewind() override { m_player->setPosition(0); }
    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    void setEndHandler(std::function<void()> handler) override { m_ended = std::move(handler); }

private:
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    std::function<void()> m_ended;
};

} // namespace

// Exported with C linkage so the loader can look it up by its plain name. The object comes from
// new, so the caller owns it.
extern "C" Q_DECL_EXPORT TuneBackend *velmoraCreateTuneBackend()
{
    return new MediaTuneBackend;
}
