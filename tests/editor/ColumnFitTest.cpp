// The channel table under larger desktop fonts (a GNOME desktop's 11-point face, or a 120-dpi
// screen's 9-point one): every heading and every value shows whole in its column, the columns
// are never narrower than the table's own widths, and the grid's window and the form grow to
// hold them, in both languages and after a change of language.
#include <QFont>
#include <QScrollArea>
#include <algorithm>

#include "EditorFixture.h"
#include "lang/LangString.h"
#include "platform/gui/DC.h"
#include "radio/ChannelText.h"

namespace {

class ColumnFit : public EditorTest {
protected:
    void TearDown() override {
        m_other.reset();
        QApplication::setFont(m_appFont);
        EditorTest::TearDown();
    }

    // A second window, made while the desktop font is `font` and the language `language`.
    CRadvexView* OpenWith(const QFont& font, const std::string& language) {
        QApplication::setFont(font);
        SetLanguagePath(m_dir + "/" + language + ".lang");
        m_other = CSingleDocTemplate::Make<CRadvexDoc, TestFrame, CRadvexView>(IDR_MAINFRAME);
        SkipClearFlag() = true;
        if (!m_other->OpenDocumentFile("")) return nullptr;
        QApplication::processEvents();
        return dynamic_cast<CRadvexView*>(m_other->GetFrame()->GetActiveView());
    }

    QFont m_appFont = QApplication::font();
    std::unique_ptr<CSingleDocTemplate> m_other;
};

QFont PixelFont(const char* family, int pixels) {
    QFont f(family);
    f.setPixelSize(pixels);
    return f;
}

QFont PointFont(const char* family, double points) {
    QFont f(family);
    f.setPointSizeF(points);
    return f;
}

TEST_F(ColumnFit, EveryHeadingAndValueShowsWholeAtEveryFontSize) {
    const int table[11] = {40, 95, 85, 95, 85, 65, 55, 65, 70, 65, 70};
    const struct {
        const char* name;
        QFont font;
        bool reference;  // the font the table's widths were made for: the form keeps its size
    } kFonts[] = {
        {"9 pt at 96 dpi", PixelFont("Liberation Sans", 12), true},
        {"GNOME: Cantarell 11 pt", PointFont("Cantarell", 11), false},
        {"GNOME: DejaVu Sans 11 pt", PointFont("DejaVu Sans", 11), false},
        {"9 pt at 120 dpi", PixelFont("Sans Serif", 15), false},
        {"11 pt at 120 dpi", PixelFont("Sans Serif", 18), false},
        {"large print", PixelFont("Sans Serif", 24), false},
    };
    for (const auto& f : kFonts) {
        const struct {
            const char* opened;
            const char* shown;  // the language switched to after opening
        } kLanguages[] = {{"english", "english"}, {"chinese", "chinese"}, {"english", "chinese"}};
        for (const auto& language : kLanguages) {
            SCOPED_TRACE(std::string(f.name) + ", " + language.opened + " -> " + language.shown);
            CRadvexView* other = OpenWith(f.font, language.opened);
            ASSERT_NE(other, nullptr);
            if (std::string(language.shown) != language.opened) {
                SetLanguagePath(m_dir + "/" + language.shown + ".lang");
                other->GetDocument()->UpdateAllViews(nullptr);
            }
            CRadvexDoc* otherDoc = other->GetDocument();
            CGridCtrl& grid = other->m_Grid;

            // Channel 1 with the widest tone of the list and every option at 0, channel 2 with
            // every option at 1, both on a frequency of wide digits.
            CDC dc;
            ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
            dc.SelectObject(grid.GetFont());
            auto width = [&](const std::string& text) { return int(dc.GetTextExtent(text).cx); };
            auto* tones = qobject_cast<QComboBox*>(other->m_cbTone.Widget());
            ASSERT_GT(tones->count(), 100);
            std::string widest;
            for (int i = 0; i < tones->count(); ++i) {
                const std::string tone = tones->itemText(i).toStdString();
                if (width(tone) > width(widest)) widest = tone;
            }
            for (int n : {1, 2}) {
                otherDoc->SetFreqText(n, true, "477.77500");
                otherDoc->SetFreqText(n, false, "477.77500");
                otherDoc->SetToneText(n, true, widest);
                otherDoc->SetToneText(n, false, widest);
                for (int c = 5; c <= 10; ++c) SetOptionBit(*otherDoc, n, c, n - 1);
            }
            otherDoc->UpdateAllViews(nullptr);
            QApplication::processEvents();
            ASSERT_EQ(grid.GetCellText(1, 2), widest);

            // A cell's text lies inside its one-pixel edges (the right one drawn on the cell's
            // last pixel) and the margin on both sides, and is clipped there.
            const int room = 2 * grid.GetMargin() + 3;
            for (int c = 0; c <= 10; ++c) {
                SCOPED_TRACE("column " + std::to_string(c));
                const int w = grid.GetColumnWidth(c);
                EXPECT_GE(w, table[c]);
                for (int row : {0, 1, 2, 16}) {
                    const std::string text = grid.GetCellText(row, c);
                    EXPECT_LE(width(text) + room, w) << "\"" << text << "\" in row " << row;
                }
                // Every entry the option list offers in this column.
                if (c >= 5) {
                    const OptionColumnKeys& keys = OptionKeysOf(c);
                    for (const char* key : {keys.key0, keys.key1})
                        EXPECT_LE(width(LangString(key)) + room, w) << key;
                }
            }
            // A text line fits its row.
            TEXTMETRIC tm;
            dc.GetTextMetrics(&tm);
            EXPECT_GE(grid.GetRowHeight(1), tm.tmHeight + 2);
            EXPECT_GE(grid.GetRowHeight(1), 21);
            EXPECT_GE(grid.GetRowHeight(0), 28);

            // The grid's window holds every cell (no scroll bar hides a column), and the form
            // holds the grid's window.
            EXPECT_EQ(grid.GetScrollMax(SB_HORZ), 0);
            EXPECT_EQ(grid.GetScrollMax(SB_VERT), 0);
            CRect gridRect;
            grid.GetWindowRect(&gridRect);
            other->ScreenToClient(&gridRect);
            const QSize form = other->Widget()->minimumSize();
            EXPECT_LT(gridRect.right, form.width());
            EXPECT_LT(gridRect.bottom, form.height());
            if (f.reference) {
                EXPECT_EQ(form.width(), other->GetFormSize().cx);
                EXPECT_EQ(form.height(), other->GetFormSize().cy);
            }
            m_other.reset();
            QApplication::processEvents();
        }
    }
}

}  // namespace
