/*
 * Drives Graphics2DView through its public setters and synthetic Qt events, without showing a
 * window. Results are read in three ways: grab() paints the widget into an image whose pixels are
 * compared, a bridge helper callback collects dispatched events into the fixture's list, and the
 * log reader returns the lines written since a marked count. The last test checks only a stored
 * setting and runs without the fixture.
 */
#include "graphics2d/graphics2d_view.h"

#include <gtest/gtest.h>
#include <twtest/twtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QRegularExpression>

#include <bridgehelper/bridge_helper.h>

#include "native/resource_manager.h"
#include "tests/unit/log_reader.h"

namespace {

struct Raised {
    QString type;
    QVariantMap data;
};

// user is the raised list of the running fixture. Data that is not a JSON object ends up as an
// empty map, not as an error.
void collect(char const* type, char const* data, void* user) {
    static_cast<std::vector<Raised>*>(user)->push_back(
        {QString::fromUtf8(type), QJsonDocument::fromJson(data).toVariant().toMap()});
}

QVariantList commands(char const* json) { return QJsonDocument::fromJson(json).toVariant().toList(); }

class Graphics2DViewTest : public ::testing::Test {
protected:
    void SetUp() override { BridgeHelperAddEventCallback(&collect, &raised); }
    // The list's address is both the callback's argument and the key for removing it; without the
    // removal, later events would be written into a destroyed fixture.
    void TearDown() override { BridgeHelperRemoveEventCallback(&raised); }
    // Filtered copies in the order raised, since paint, close and mouse events share the one list.
    std::vector<Raised> of(char const* type) const {
        std::vector<Raised> found;
        for (Raised const& r : raised)
            if (r.type == QLatin1String(type)) found.push_back(r);
        return found;
    }
    std::vector<Raised> raised;
};

TEST_F(Graphics2DViewTest, RendersOverItsBackgroundAndReportsTheFirstPaintAfterAChange) {
    Graphics2DView view;
    view.setName(QStringLiteral("chart"));
    view.resize(40, 30);
    // renderReported_ starts out true, so this first paint stays silent.
    view.grab();
    EXPECT_TRUE(of("windowRendered").empty());  // nothing was given yet

    view.setBackgroundColor(QStringLiteral("#102030"));
    // The rectangle covers 10 to 20 on both axes: (15, 15) lies inside, (5, 5) and (25, 15) show
    // the background.
    view.setRenderCommands(commands(R"([
        {"type": "setStyle", "stroke": {"style": "none"}, "fill": {"color": {"red": 200, "green": 100, "blue": 50}, "style": "solid"}},
        {"type": "drawRectangle", "rectangle": {"origin": {"x": 10, "y": 10}, "size": {"width": 10, "height": 10}}}])"));
    QImage const first = view.grab().toImage();
    EXPECT_EQ(first.pixel(5, 5), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(first.pixel(15, 15), qRgb(200, 100, 50));
    EXPECT_EQ(first.pixel(25, 15), qRgb(0x10, 0x20, 0x30));
    // Two setters cleared the flag, but one paint followed, hence one report.
    ASSERT_EQ(of("windowRendered").size(), 1u);
    EXPECT_EQ(of("windowRendered")[0].data, (QVariantMap{{QStringLiteral("name"), QStringLiteral("chart")}}));

    // Only the zoom changes: drawn at half size, and no new report.
    view.setRenderOption(QStringLiteral("scaleFactor"), 2);
    QImage const zoomed = view.grab().toImage();
    // Factor 2 shrinks the rectangle to 5 to 10, so (7, 7) is inside and (15, 15) is background
    // again.
    EXPECT_EQ(zoomed.pixel(7, 7), qRgb(200, 100, 50));
    EXPECT_EQ(zoomed.pixel(15, 15), qRgb(0x10, 0x20, 0x30));
    // Back at factor 1, the offset of 20 moves the rectangle to 30 to 40 across, still 10 to 20
    // down.
    view.setRenderOption(QStringLiteral("renderOffset"), QVariantMap{{QStringLiteral("x"), 20}, {QStringLiteral("y"), 0}});
    view.setRenderOption(QStringLiteral("scaleFactor"), 1);
    QImage const moved = view.grab().toImage();
    EXPECT_EQ(moved.pixel(35, 15), qRgb(200, 100, 50));
    EXPECT_EQ(of("windowRendered").size(), 1u);
}

TEST_F(Graphics2DViewTest, BackgroundImagesAreTiledOrPlacedByModeAndAnchor) {
    twtest::TempDir dir;
    // One red pixel in the top left corner of a green square marks where a copy of the image
    // begins.
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(Qt::green);
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    QString const file = QString::fromStdString(dir / "tile.png");
    ASSERT_TRUE(tile.save(file));

    Graphics2DView view;
    view.resize(40, 40);
    view.setBackgroundColor(QStringLiteral("blue"));
    view.setBackgroundImage(file);
    EXPECT_EQ(view.backgroundMode(), Graphics2DView::Tile);
    QImage const tiled = view.grab().toImage();
    EXPECT_EQ(tiled.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(tiled.pixel(30, 30), qRgb(255, 0, 0));  // repeated

    // none is not one of the names the setter knows, which selects the mode without scaling. With
    // the default anchor of 0.5 the image starts at 20 - 5 = 15.
    view.setBackgroundImage(QVariantMap{{QStringLiteral("filePath"), file}, {QStringLiteral("type"), QStringLiteral("none")}});
    QImage const centred = view.grab().toImage();
    EXPECT_EQ(centred.pixel(15, 15), qRgb(255, 0, 0));  // drawn once at its size, centred
    EXPECT_EQ(centred.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(centred.pixel(30, 30), qRgb(0, 0, 255));

    view.setBackgroundImage(QVariantMap{{QStringLiteral("filePath"), file}, {QStringLiteral("type"), QStringLiteral("scaleAspectFit")},
                                        {QStringLiteral("anchor"), QVariantMap{{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0}}}});
    // 10x10 fitted into 40x40 is enlarged four times, so the red corner spreads over about 4x4
    // pixels and (1, 1) is still red.
    QImage const fitted = view.grab().toImage();
    EXPECT_EQ(fitted.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(qGreen(fitted.pixel(35, 35)), 255);

    view.setBackgroundImage(QVariantMap{{QStringLiteral("filePath"), file}, {QStringLiteral("invert"), true},
                                        {QStringLiteral("type"), QStringLiteral("none")},
                                        {QStringLiteral("anchor"), QVariantMap{{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0}}}});
    // Red inverted is cyan, and anchor 0 puts that pixel in the window's corner.
    EXPECT_EQ(view.grab().toImage().pixel(0, 0), qRgb(0, 255, 255));

    view.setBackgroundImage(false);
    EXPECT_EQ(view.backgroundMode(), Graphics2DView::None);
    EXPECT_EQ(view.grab().toImage().pixel(0, 0), qRgb(0, 0, 255));
    // The load gives a null pixmap, which is treated like clearing the background.
    view.setBackgroundImage(QStringLiteral("/no/such/file.png"));
    EXPECT_TRUE(view.backgroundPixmap().isNull());
}

TEST_F(Graphics2DViewTest, ClosesUnlessPreventedAndTellsThePageEitherWay) {
    Graphics2DView view;
    view.setName(QStringLiteral("w"));
    bool closed = false;
    QObject::connect(&view, &Graphics2DView::closed, [&] { closed = true; });
    view.setPreventCloseEvent(true);
    // A QCloseEvent starts out accepted, so the refusal below shows that the view called ignore().
    QCloseEvent refused;
    QCoreApplication::sendEvent(&view, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(closed);
    view.setPreventCloseEvent(false);
    QCloseEvent accepted;
    QCoreApplication::sendEvent(&view, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    EXPECT_TRUE(closed);
    std::vector<Raised> const events = of("windowClosed");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].data.value(QStringLiteral("prevented")).toBool());
    EXPECT_FALSE(events[1].data.value(QStringLiteral("prevented")).toBool());
}

TEST_F(Graphics2DViewTest, MouseReleasesReportPositionButtonAndModifiers) {
    Graphics2DView view;
    view.setName(QStringLiteral("w"));
    struct Case { Qt::MouseButton button; Qt::KeyboardModifiers modifiers; char const* name; QStringList names; };
    // Together the buttons reach the five results of buttonName, and the modifiers the six entries
    // of the view's table, whose order the expected names follow.
    Case const cases[] = {
        {Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, "right", {"shift", "control"}},
        {Qt::LeftButton, Qt::NoModifier, "left", {}},
        {Qt::MiddleButton, Qt::AltModifier | Qt::KeypadModifier, "middle", {"alt", "keypad"}},
        {Qt::BackButton, Qt::MetaModifier, "extra", {"meta"}},
        {Qt::NoButton, Qt::GroupSwitchModifier, "none", {"groupSwitch"}},
    };
    for (Case const& c : cases) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10.5, 3.2), QPointF(10.5, 3.2), c.button, Qt::NoButton,
                            c.modifiers);
        QCoreApplication::sendEvent(&view, &release);
    }
    std::vector<Raised> const events = of("windowMouseReleased");
    ASSERT_EQ(events.size(), std::size(cases));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].data.value(QStringLiteral("button")).toString(), QLatin1String(cases[i].name));
        EXPECT_EQ(events[i].data.value(QStringLiteral("modifiers")).toStringList(), cases[i].names) << cases[i].name;
    }
    // 10.5 rounds up to 11 and 3.2 down to 3. The numbers have been through JSON; QVariant
    // compares numeric types by value, so the int literals match.
    EXPECT_EQ(events[0].data.value(QStringLiteral("position")),
              (QVariantMap{{QStringLiteral("x"), 11}, {QStringLiteral("y"), 3}}));
}

TEST_F(Graphics2DViewTest, PageChosenNamesCannotForgeLogFieldsOrLines) {
    // The log may already hold lines of earlier tests, so only those added from here on are looked
    // at.
    qsizetype const before = shellLogLines().size();
    Graphics2DView view;
    view.setName(QStringLiteral("w\tmsg:forged\nevent:fake"));
    view.resize(10, 10);
    // Even an empty command list clears renderReported_; without this call the grab would log no
    // render line.
    view.setRenderCommands(QVariantList());
    view.grab();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &release);
    // A close is logged only when it is refused.
    view.setPreventCloseEvent(true);
    QCloseEvent close;
    QCoreApplication::sendEvent(&view, &close);

    QStringList const lines = newLogLines(before);
    char const* const messages[] = {"Window render event.", "Mouse release event.", "Prevent close event."};
    for (char const* message : messages) {
        // The tab before window is a real one, while the tab and newline inside the name must
        // appear as a backslash followed by t or n.
        QString const expected = QString::fromLatin1(message) + QStringLiteral("\twindow:w\\tmsg:forged\\nevent:fake");
        EXPECT_EQ(lines.filter(expected).size(), 1) << message << "\n" << lines.join(QLatin1Char('\n')).toStdString();
    }
    // A raw newline in the name would have started a line with event:fake, and a raw tab would
    // have opened a field of its own.
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^event:fake"))).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("\tmsg:forged")).isEmpty());
}

TEST(Graphics2DViewSettings, RaiseExceptionsTakeFalseOneNameOrAList) {
    Graphics2DView view;
    view.setRaiseBrowserWindowException(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(view.raiseBrowserWindowException(), (QStringList{"a", "b"}));
    view.setRaiseBrowserWindowException(QVariantMap());  // changes nothing
    EXPECT_EQ(view.raiseBrowserWindowException().size(), 2);
    view.setRaiseBrowserWindowException(QStringLiteral("c"));
    EXPECT_EQ(view.raiseBrowserWindowException(), QStringList{"c"});
    // False converts to text too, yet the list must end up empty rather than hold that text.
    view.setRaiseBrowserWindowException(false);
    EXPECT_TRUE(view.raiseBrowserWindowException().isEmpty());
}

}  // namespace
