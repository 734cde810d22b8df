#include "ProcessSpeaker.h"
#include "ProgramModule.h"
#include "Speaker.h"

namespace {

// Opens the speech module on the first text: Qt's text-to-speech when an engine is installed,
// else the espeak-ng program.
class DesktopSpeaker : public Speaker
{
public:
    void say(const QString &text) override
    {
        if (!m_voice)
            m_voice = openVoice();
        m_voice->say(text);
    }

private:
    static std::unique_ptr<Speaker> openVoice()
    {
        using CreateSpeaker = Speaker *(*)();
        const auto create = reinterpret_cast<CreateSpeaker>(
            ProgramModule::resolve(QStringLiteral("velmora_speech"), "velmoraCreateSpeaker"));
        if (create) {
            if (Speaker *speaker = create())
                return std::unique_ptr<Speaker>(speaker);
        }
        return std::make_unique<ProcessSpeaker>();
    }

    std::unique_ptr<Speaker> m_voice;
};

} // namespace

std::unique_ptr<Speaker> createDesktopSpeaker()
{
    return std::make_unique<DesktopSpeaker>();
}
