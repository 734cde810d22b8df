#include "MultiBoxProject.h"

using Field = MultiBoxDraw::Field;

namespace MultiBoxProject {

Project::MultiBoxPart capture(const MultiBoxDraw &draw)
{
    Project::MultiBoxPart state;
    state.mfile = draw.source();
    state.mautopinbi = draw.autoShield();
    state.mprotect = draw.masking();
    state.mpinbi = draw.positions();
    state.m1 = draw.fieldText(Field::BoxCount);
    state.m2 = draw.fieldText(Field::FontSize);
    state.m3 = draw.fieldText(Field::Characters);
    state.m4 = draw.fieldText(Field::PerRow);
    state.m5 = draw.fieldText(Field::DrawCount);
    state.mhouxuan = draw.pool().candidates().entries();
    state.mpingbi = draw.pool().shields().entries();
    return state;
}

QList<MultiBoxDraw::Error> restore(MultiBoxDraw &draw, const Project::MultiBoxPart &state)
{
    draw.setSource(state.mfile);
    if (state.mautopinbi)
        draw.setAutoShield(*state.mautopinbi);
    if (state.mprotect)
        draw.setMasking(*state.mprotect);
    draw.setPositions(state.mpinbi);
    draw.setFieldText(Field::BoxCount, state.m1);
    draw.setFieldText(Field::FontSize, state.m2);
    draw.setFieldText(Field::Characters, state.m3);
    draw.setFieldText(Field::PerRow, state.m4);
    draw.setFieldText(Field::DrawCount, state.m5);
    const QList<MultiBoxDraw::Error> refused = draw.applyAll();
    DrawPool &pool = draw.pool();
    pool.replace(state.mhouxuan, state.mpingbi);
    return refused;
}

} // namespace MultiBoxProject
