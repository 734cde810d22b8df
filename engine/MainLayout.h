#pragma once

#include <QString>

// The main window's layout, in twips (1440 per inch; 15 are one pixel at 96 dpi): where every
// region of `Form1` goes for a window size, the display box's height (menu items and the drag
// bar), the font sizes of the rolling display and of the batch result boxes, the alignment of
// the rolling display and the caption of the layout button "高级>>" / "<<简洁".
//
// Every position is relative to the window's client area; widths and heights passed to
// arrange() are the window's outer size. Positions are held, not derived: a size that does not
// pass a step's test leaves what the earlier layouts set, as the window did at design time. The
// window reads the geometry after each change and moves its controls; it keeps none of this.
class MainLayout
{
public:
    // left, top, width, height; twips, fractions kept (the box's halves).
    struct Rect
    {
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
        bool operator==(const Rect &other) const = default;
    };

    enum class WindowState
    {
        Normal,
        Maximised,
        Minimised
    };

    // What arrange() needs from the controls themselves.
    struct Measures
    {
        double displayWidth = 0; // `Label1`, sized to its text
        double shieldCheckWidth = 0; // "自动屏蔽已抽" `Check1`
        double hideCheckWidth = 0; // "自动隐藏" `Check2`
        double privacyCheckWidth = 0; // "隐私保护" `Check3`
    };

    static constexpr double kTwipsPerPixel = 15;
    // Sizes of use: the compact strip (its height, the width a menu and a project give it, the
    // width the layout button gives it).
    static constexpr double kCompactHeight = 4395;
    static constexpr double kCompactWidth = 13845;
    static constexpr double kToggleCompactWidth = 14295;
    static constexpr double kDesignBoxHeight = 2175;
    static constexpr double kDesignBarTop = 2700;
    static constexpr double kDisplayDesignPoints = 72;
    static constexpr double kBatchDesignPoints = 15.75;
    // "恢复原始字号" of the batch boxes: larger than the design size.
    static constexpr double kBatchResetPoints = 26.25;
    static inline const QString kCompactCaption = QStringLiteral("高级>>");
    static inline const QString kExtendedCaption = QStringLiteral("<<简洁");

    MainLayout();

    // The layout routine, run on every resize and after each change of the box height. A size
    // that would turn negative ends it; what it did up to there stays.
    void arrange(double width, double height, WindowState state, const Measures &measures);

    // --- Box height: "增加宽度", "减小宽度", "恢复正常宽度", the drag bar ---
    // Each returns whether the box changed, so that the window lays out again.
    bool widenBox();
    bool narrowBox();
    bool resetBox();
    // The drag bar pressed `offset` twips below its top, let go at client y `dropY` (twips).
    // On the bar itself only the bar moves by the pointer's travel; elsewhere the bar goes there
    // and, while the box is more than 540 high, the box follows it. True when the box changed.
    bool dropBar(double dropY, double offset, bool onBar);

    // --- Fonts ---
    bool displayFontUp();
    bool displayFontDown();
    void displayFontReset();
    bool batchFontUp();
    bool batchFontDown();
    void batchFontReset();
    // An older project's size for the batch result box alone.
    void setBatchResultPoints(double points);

    // --- Alignment ---
    void alignCentre(double displayWidth);
    void alignLeft();
    // The mark of "居中" set alone (an older project): nothing moves now.
    void markCentred(bool centred) { m_centred = centred; }
    // The display's text changed: re-centred while "居中" is marked.
    void displayResized(double displayWidth);

    // --- The layout button ---
    const QString &toggleCaption() const { return m_toggleCaption; }
    void setToggleCaption(const QString &caption) { m_toggleCaption = caption; }
    bool compact() const { return m_toggleCaption == kCompactCaption; }

    // --- Geometry (client twips) ---
    const Rect &box() const { return m_box; } // `Shape1`
    const Rect &display() const { return m_display; } // `Label1`: left and top
    const Rect &questionText() const { return m_questionText; } // `RichTextBox1`
    const Rect &dragBar() const { return m_dragBar; } // `Tuodong`
    const Rect &start() const { return m_start; } // `cmdGetRandomLine`
    const Rect &confirm() const { return m_confirm; } // `Command2`
    const Rect &toggle() const { return m_toggle; } // `cmdup`
    const Rect &listFrame() const { return m_listFrame; } // `Frame3`
    const Rect &lists() const { return m_lists; } // `List1`, `List2` inside the list frame
    const Rect &batchFrame() const { return m_batchFrame; } // `Frame1`
    const Rect &multiFileFrame() const { return m_multiFileFrame; } // `Frame6`
    const Rect &questionFrame() const { return m_questionFrame; } // `Frame2`
    const Rect &methodFrame() const { return m_methodFrame; } // `Frame5`
    // `Line1`: x, top end, bottom end (width and height unused: x in left, ends in top/height).
    double dividerX() const { return m_dividerX; }
    double dividerTop() const { return m_dividerTop; }
    double dividerBottom() const { return m_dividerBottom; }
    double shieldCheckLeft() const { return m_shieldCheckLeft; }
    double hideCheckLeft() const { return m_hideCheckLeft; }
    double privacyCheckLeft() const { return m_privacyCheckLeft; }

    // Inside the batch frame (frame-relative).
    const Rect &batchResult() const { return m_batchResult; } // `Text2`
    const Rect &awardResult() const { return m_awardResult; } // `Text9`
    const Rect &awardTable() const { return m_awardTable; } // `G1`
    const Rect &awardName() const { return m_awardName; } // `Text11`
    const Rect &awardCount() const { return m_awardCount; } // `Text12`
    const Rect &addAward() const { return m_addAward; } // `Command4`
    const Rect &batchProgress() const { return m_batchProgress; } // `Bar1`
    // Inside the multi-file frame.
    const Rect &multiResult() const { return m_multiResult; } // `Text21`
    const Rect &fileTable() const { return m_fileTable; } // `G3`
    const Rect &multiProgress() const { return m_multiProgress; } // `Bar2`
    // Inside the question frame.
    const Rect &answer() const { return m_answer; } // `RichTextBox2`
    const Rect &explanation() const { return m_explanation; } // `RichTextBox3`
    double questionRuleRight() const { return m_questionRuleRight; } // `Line2`'s right end

    double displayPoints() const { return m_displayPoints; }
    double batchResultPoints() const { return m_batchResultPoints; }
    double awardResultPoints() const { return m_awardResultPoints; }
    bool centred() const { return m_centred; }

    static int toPixels(double twips);
    static double toTwips(int pixels) { return pixels * kTwipsPerPixel; }

private:
    bool arrangeSteps(double width, double height, WindowState state, const Measures &measures);
    void centreDisplay(double displayWidth);

    Rect m_box{3120, 600, 7575, 2175};
    Rect m_display{3360, 840, 0, 0};
    Rect m_questionText{3360, 720, 7095, 1935};
    Rect m_dragBar{3360, 2700, 7095, 105};
    Rect m_start{3120, 3000, 3495, 375};
    Rect m_confirm{6720, 3000, 3495, 375};
    Rect m_toggle{10320, 3000, 1095, 375};
    Rect m_listFrame{10860, 3720, 3495, 4575};
    Rect m_lists{120, 480, 3255, 3945};
    Rect m_batchFrame{120, 3720, 10515, 4575};
    Rect m_multiFileFrame{120, 3720, 10515, 4575};
    Rect m_questionFrame{120, 3720, 9735, 4575};
    Rect m_methodFrame{2400, 5280, 2535, 1215};
    double m_dividerX = 10740;
    double m_dividerTop = 3840;
    double m_dividerBottom = 8295;
    double m_shieldCheckLeft = 0;
    double m_hideCheckLeft = 0;
    double m_privacyCheckLeft = 0;

    Rect m_batchResult{120, 1200, 7335, 2775};
    Rect m_awardResult{120, 840, 7335, 3135};
    Rect m_awardTable{7560, 840, 2055, 2415};
    Rect m_awardName{7560, 3360, 1215, 330};
    Rect m_awardCount{8880, 3360, 735, 330};
    Rect m_addAward{7560, 3720, 1215, 375};
    Rect m_batchProgress{120, 4080, 9495, 375};
    Rect m_multiResult{120, 840, 7335, 3135};
    Rect m_fileTable{8340, 840, 2055, 2415};
    Rect m_multiProgress{120, 4080, 9495, 375};
    Rect m_answer{120, 1200, 9480, 1095};
    Rect m_explanation{120, 2520, 9480, 1935};
    double m_questionRuleRight = 9600;

    double m_displayPoints = kDisplayDesignPoints;
    double m_batchResultPoints = kBatchDesignPoints;
    double m_awardResultPoints = kBatchDesignPoints;
    bool m_centred = true;
    QString m_toggleCaption = kCompactCaption;
};
