#include "MainLayout.h"

#include <cmath>

namespace {
// Sizes of the parts the layout keeps apart: the margin right of the box, the frames' margin
// below, the box's inner margin around the question text and the bar.
constexpr double kBoxRightMargin = 305;
constexpr double kBoxMinimumWindow = 3425;
constexpr double kFramesMinimumWindow = 4100;
constexpr double kBottomMargin = 1020;
constexpr double kBoxStep = 100;
constexpr double kFontStep = 5;
constexpr double kBarToBox = 540;
constexpr double kBarToQuestionText = 45;

// A size the window would refuse: the routine stops there.
bool setSize(double &field, double value)
{
    if (value < 0)
        return false;
    field = value;
    return true;
}
} // namespace

MainLayout::MainLayout() = default;

int MainLayout::toPixels(double twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}

void MainLayout::arrange(double width, double height, WindowState state, const Measures &measures)
{
    arrangeSteps(width, height, state, measures);
}

bool MainLayout::arrangeSteps(double W, double H, WindowState state, const Measures &measures)
{
    // 1. Across: the box fills the window; the buttons share its width.
    if (W > kBoxMinimumWindow) {
        if (!setSize(m_box.width, W - kBoxRightMargin - m_box.left))
            return false;
        if (!setSize(m_dragBar.width, m_box.width - 480))
            return false;
        m_confirm.left = m_box.left + m_box.width / 2 + 52.5;
        m_start.left = m_confirm.left - 52.5 - m_start.width;
        m_toggle.left = m_box.left + m_box.width - m_toggle.width;
        m_listFrame.left = W - m_listFrame.width - 270;
    }

    // 2, 3. Down: the buttons under the box, the frames under the buttons.
    m_start.top = m_box.top + m_box.height + 225;
    m_confirm.top = m_start.top;
    m_toggle.top = m_start.top;
    m_listFrame.top = m_start.top + m_start.height + 345;
    m_questionFrame.top = m_listFrame.top;
    m_batchFrame.top = m_listFrame.top;
    m_multiFileFrame.top = m_listFrame.top;
    m_dividerTop = m_listFrame.top + 110;

    // 4. The frames fill the height.
    if (H > m_listFrame.top + kBottomMargin) {
        m_listFrame.height = H - m_listFrame.top - kBottomMargin;
        m_questionFrame.height = H - m_questionFrame.top - kBottomMargin;
        m_batchFrame.height = H - m_batchFrame.top - kBottomMargin;
        m_multiFileFrame.height = H - m_multiFileFrame.top - kBottomMargin;
        m_methodFrame.top = m_batchFrame.top + (m_batchFrame.height - m_methodFrame.height) / 2;
        m_dividerBottom = m_listFrame.top + m_listFrame.height;
    }

    // 5, 6. The lists and the explanation follow their frames.
    if (m_listFrame.height > 510)
        m_lists.height = m_listFrame.height - 480 - 30;
    if (m_questionFrame.height > 3400)
        m_explanation.height = m_questionFrame.height - 2520 - 120;

    // 7. Inside the batch frame, downwards.
    if (m_batchFrame.height > 1800) {
        if (!setSize(m_batchResult.height, m_batchFrame.height - m_batchResult.top - 600))
            return false;
        m_awardResult.height = m_batchResult.height + 360;
        m_batchProgress.top = m_batchResult.top + m_batchResult.height + 105;
        if (!setSize(m_awardTable.height, m_awardResult.height - 720))
            return false;
        m_awardName.top = m_awardTable.top + m_awardTable.height + 105;
        m_awardCount.top = m_awardName.top;
        m_addAward.top = m_awardName.top + m_awardName.height + 30;
    }

    // 8. Inside the multi-file frame, downwards.
    if (m_multiFileFrame.height > 1800) {
        if (!setSize(m_multiResult.height, m_multiFileFrame.height - m_multiResult.top - 600))
            return false;
        m_multiProgress.top = m_multiResult.top + m_multiResult.height + 105;
        m_fileTable.height = m_multiResult.height;
    }

    // 9, 10. The divider left of the lists; the frames fill the width.
    m_dividerX = m_listFrame.left - 120;
    if (W > kFramesMinimumWindow) {
        m_batchFrame.width = W - kFramesMinimumWindow;
        m_methodFrame.left = (m_batchFrame.width - m_methodFrame.width) / 2;
        m_questionFrame.width = m_batchFrame.width;
        m_multiFileFrame.width = m_batchFrame.width;
    }

    // 11. Inside the batch frame, across.
    if (m_batchFrame.width > 2400) {
        m_awardResult.width = m_batchFrame.width - 120 - 2280;
        m_batchResult.width = m_batchFrame.width - 240;
        m_awardTable.left = m_awardResult.left + m_awardResult.width + 105;
        m_awardName.left = m_awardTable.left;
        m_awardCount.left = m_awardName.left + m_awardName.width + 105;
        m_addAward.left = m_awardName.left;
        m_batchProgress.width = m_batchResult.width;
    }

    // 12. Inside the multi-file frame, across.
    if (m_multiFileFrame.width > 2400) {
        m_multiResult.width = m_multiFileFrame.width - 120 - 2280;
        m_fileTable.left = m_multiResult.left + m_multiResult.width + 105;
        m_multiProgress.width = m_multiFileFrame.width - 2 * m_multiProgress.left;
    }

    // 13. Inside the question frame.
    m_questionRuleRight = m_questionFrame.width - 135;
    if (m_questionFrame.width > 200) {
        m_answer.width = m_questionFrame.width - 200;
        m_explanation.width = m_answer.width;
    }

    // 14. The layout button names the other size of use.
    switch (state) {
    case WindowState::Normal:
        m_toggleCaption = kCompactCaption;
        break;
    case WindowState::Maximised:
        m_toggleCaption = kExtendedCaption;
        break;
    case WindowState::Minimised:
        break;
    }

    // 15, 16. The display and the question text in the box.
    if (m_centred)
        centreDisplay(measures.displayWidth);
    if (m_box.width > 480)
        m_questionText.width = m_box.width - 480;

    // 17. The three check boxes from the right edge, "自动屏蔽已抽" outermost.
    m_shieldCheckLeft = W - 390 - measures.shieldCheckWidth;
    m_hideCheckLeft = m_shieldCheckLeft + 15 - measures.hideCheckWidth;
    m_privacyCheckLeft = m_hideCheckLeft + 15 - measures.privacyCheckWidth;
    return true;
}

// --- Box height ---------------------------------------------------------------------------------

bool MainLayout::widenBox()
{
    m_box.height += kBoxStep;
    m_questionText.height += kBoxStep;
    return true;
}

bool MainLayout::narrowBox()
{
    if (m_box.height <= kDesignBoxHeight)
        return false;
    m_box.height -= kBoxStep;
    m_questionText.height = std::max(0.0, m_questionText.height - kBoxStep);
    return true;
}

bool MainLayout::resetBox()
{
    m_box.height = kDesignBoxHeight;
    m_dragBar.top = kDesignBarTop;
    m_questionText.height = kDesignBarTop - kBarToQuestionText - m_questionText.top;
    return true;
}

bool MainLayout::dropBar(double dropY, double offset, bool onBar)
{
    const double barTop = std::round(dropY - offset);
    if (onBar) {
        m_dragBar.top = barTop;
        return false;
    }
    // A box of no height could not be found again: such a drop is not taken.
    if (m_box.height > kBarToBox && barTop - kBarToBox <= 0)
        return false;
    m_dragBar.top = barTop;
    if (m_box.height <= kBarToBox)
        return false;
    m_box.height = barTop - kBarToBox;
    m_questionText.height = std::max(0.0, barTop - kBarToQuestionText - m_questionText.top);
    return true;
}

// --- Fonts --------------------------------------------------------------------------------------

bool MainLayout::displayFontUp()
{
    m_displayPoints += kFontStep;
    return true;
}

bool MainLayout::displayFontDown()
{
    if (m_displayPoints <= kFontStep)
        return false;
    m_displayPoints -= kFontStep;
    return true;
}

void MainLayout::displayFontReset()
{
    m_displayPoints = kDisplayDesignPoints;
}

bool MainLayout::batchFontUp()
{
    m_batchResultPoints += kFontStep;
    m_awardResultPoints = m_batchResultPoints;
    return true;
}

bool MainLayout::batchFontDown()
{
    if (m_batchResultPoints <= kFontStep)
        return false;
    m_batchResultPoints -= kFontStep;
    m_awardResultPoints = m_batchResultPoints;
    return true;
}

void MainLayout::batchFontReset()
{
    m_batchResultPoints = kBatchResetPoints;
    m_awardResultPoints = kBatchResetPoints;
}

void MainLayout::setBatchResultPoints(double points)
{
    if (points > 0)
        m_batchResultPoints = points;
}

// --- Alignment ----------------------------------------------------------------------------------

void MainLayout::alignCentre(double displayWidth)
{
    m_centred = true;
    centreDisplay(displayWidth);
}

void MainLayout::alignLeft()
{
    m_centred = false;
    m_display.left = 3360;
}

void MainLayout::displayResized(double displayWidth)
{
    if (m_centred)
        centreDisplay(displayWidth);
}

void MainLayout::centreDisplay(double displayWidth)
{
    m_display.width = displayWidth;
    m_display.left = m_box.left + (m_box.width - displayWidth) / 2;
}
