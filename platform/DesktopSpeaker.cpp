#include "ProcessSpeaker.h"
#include "Speaker.h"

#ifdef VELMORA_HAVE_QT_SPEECH
#include <QLocale>
#include <QTextToSpeech>
#endif

namespace {

#ifdef VELMORA_HAVE_QT_SPEECH
// Qt's text-to-speech; the engine plugin is loaded on the first text.
class QtSpeaker : public Speaker
{
public:
    void say(const QString &text) override
    {
        if (!m_engine) {
            m_engine = std::make_unique<QTextToSpeech>();
            const QLocale chinese(QLocale::Chinese, QLocale::China);
            if (m_engine->availableLocales().contains(chinese))
                m_engine->setLocale(chinese);
        }
        m_engine->say(text);
    }

private:
    std::unique_ptr<QTextToSpeech> m_engine;
};
#endif

} // namespace

std::unique_ptr<Speaker> createDesktopSpeaker()
{
#ifdef VELMORA_HAVE_QT_SPEECH
    return std::make_unique<QtSpeaker>();
#else
    return std::make_unique<ProcessSpeaker>();
#endif
}
