// The module "velmora_speech": results read aloud through Qt's text-to-speech.

#include "Speaker.h"

#include <QLocale>
#include <QTextToSpeech>

namespace {

class QtSpeaker : public Speaker
{
public:
    QtSpeaker()
    {
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        if (m_engine.availableLocales().contains(chinese))
            m_engine.setLocale(chinese);
    }

    void say(const QString &text) override { m_engine.say(text); }

private:
    QTextToSpeech m_engine;
};

} // namespace

// A speaker on the desktop's speech engine, or null when Qt finds no engine (no speech plugin
// installed), so that the caller can use another voice.
extern "C" Q_DECL_EXPORT Speaker *velmoraCreateSpeaker()
{
    if (QTextToSpeech::availableEngines().isEmpty())
        return nullptr;
    auto speaker = std::make_unique<QtSpeaker>();
    return speaker.release();
}
