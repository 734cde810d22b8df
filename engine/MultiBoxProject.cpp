/*
 * Copies the multi-box settings, raw field texts and both name lists into a Project::MultiBoxPart
 * and back again. capture stores the fields as typed, not the applied values. restore sets the
 * texts, applies them in button order through applyAll, then replaces both lists, so the applied
 * state follows the file.
 */
#include "MultiBoxProject.h"

using Field = MultiBoxDraw::Field;

namespace MultiBoxProject {

Project::MultiBoxPart capture(const MultiBoxDraw &draw)
{
    Project::MultiBoxPart state;
    state.source = draw.source();
    state.autoShield = draw.autoShield();
    state.masking = draw.masking();
    state.maskPositions = draw.positions();
    state.boxCount = draw.fieldText(Field::BoxCount);
    state.fontSize = draw.fieldText(Field::FontSize);
    state.characters = draw.fieldText(Field::Characters);
    state.perRow = draw.fieldText(Field::PerRow);
    state.drawCount = draw.fieldText(Field::DrawCount);
    state.candidates = draw.pool().candidates().entries();
    state.shields = draw.pool().shields().entries();
    return state;
}

QList<MultiBoxDraw::Error> restore(MultiBoxDraw &draw, const Project::MultiBoxPart &state)
{
    draw.setSource(state.source);
    // An unset optional tick keeps the current setting.
    if (state.autoShield)
        draw.setAutoShield(*state.autoShield);
    if (state.masking)
        draw.setMasking(*state.masking);
    draw.setPositions(state.maskPositions);
    draw.setFieldText(Field::BoxCount, state.boxCount);
    draw.setFieldText(Field::FontSize, state.fontSize);
    draw.setFieldText(Field::Characters, state.characters);
    draw.setFieldText(Field::PerRow, state.perRow);
    draw.setFieldText(Field::DrawCount, state.drawCount);
    // If the draw is rolling, every apply returns None and the returned list is empty. None of the
    // applies reads the pool, so replacing the lists afterwards does not affect them.
    const QList<MultiBoxDraw::Error> refused = draw.applyAll();
    DrawPool &pool = draw.pool();
    // Candidates and shields are replaced in one call, both taken from the file.
    pool.replace(state.candidates, state.shields);
    return refused;
}

} // namespace MultiBoxProject
