#pragma once

#include "MultiBoxDraw.h"
#include "ProjectFile.h"

#include <QList>

#include <functional>

class BatchPanel;
class DrawSession;
class PrizeDraw;
class ProjectOptions;

// The engine objects a project file fills, and the way between them and the file's parts: the
// main part from the draw session, the project options and the batch panel; the prize part from
// the prize draw; the multi-box part from the multi-box draw. No window takes part: the windows
// follow these objects.
class ProjectBinding
{
public:
    ProjectBinding(DrawSession &session, ProjectOptions &options, BatchPanel &batch);

    // The other draws, when the program has them; a part without its draw is neither written nor
    // read.
    void setPrizeDraw(PrizeDraw *draw) { m_prize = draw; }
    void setMultiBoxDraw(MultiBoxDraw *draw) { m_multiBox = draw; }
    // "抽奖品" / "多文本抽取" chosen by a load: their window takes over from the main window.
    void setKindHandOff(std::function<void(Project::DrawKind kind)> handOff) { m_kindHandOff = std::move(handOff); }

    Project::MainPart captureMain() const;
    Project::PrizePart capturePrize() const;
    Project::MultiBoxPart captureMultiBox() const;

    // A load's restore, in its order; a value the file could not give leaves its object as it was.
    void restoreMain(const Project::MainPart &part);
    void restorePrize(const Project::PrizePart &part);
    // The applies the part's fields refuse, in order, each to be shown as its warning.
    QList<MultiBoxDraw::Error> restoreMultiBox(const Project::MultiBoxPart &part);
    // What an older project yields.
    void restoreOlder(const Project::OlderProject &older);

    // The whole project as one atomic write of every part there is, keeping the file's other lines.
    ProjectFile::SaveResult save(const QString &path) const;
    ProjectFile::SaveResult saveMain(const QString &path) const;

private:
    DrawSession &m_session;
    ProjectOptions &m_options;
    BatchPanel &m_batch;
    PrizeDraw *m_prize = nullptr;
    MultiBoxDraw *m_multiBox = nullptr;
    std::function<void(Project::DrawKind)> m_kindHandOff;
};
