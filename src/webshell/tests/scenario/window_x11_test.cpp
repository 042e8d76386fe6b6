// Browser windows under a real window manager (run through run_with_x.sh):
// properties applied and read back, names and their errors, modal children,
// messages, closing, and a window printed to a real PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>

#include "scenario_support.h"

namespace {

char const* const kDriver = R"JS(
function cross(bridge, fn, o) { return call(bridge, "cross", "", fn, o); }
function sleep(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
async function main(bridge) {
  var events = [];
  bridge.onEvent.connect(function (type, data) { events.push({type: type, data: data}); });
  function put(name, data) { return cross(bridge, "Window", {settings: {method: "PUT"}, params: {name: name}, data: data}); }
  function get(name) { return cross(bridge, "Window", {params: name === undefined ? {} : {name: name}}); }
  function del(name, data) { return cross(bridge, "Window", {settings: {method: "DELETE"}, params: {name: name}, data: data}); }
  // The window manager answers late on a loaded machine (and timers of this
  // hidden page fire at most once a second), so every wait for something it
  // sends is a poll with a generous deadline; an idle machine passes the
  // first check.
  var kPatience = 60000;
  // Reads the window again until `ok` holds for its description; the last answer otherwise.
  async function settled(name, ok) {
    for (var end = Date.now() + kPatience; ; await sleep(50)) {
      var r = await get(name);
      var v = r && r.data && r.data.value;
      if ((v && ok(v)) || Date.now() > end) return r;
    }
  }
  function sized(width, height) {
    return function (v) {
      return !!v.size && v.size.width === width && (height === undefined || v.size.height === height);
    };
  }
  function named(type) { return events.filter(function (x) { return x.type === type; }); }
  // Waits until `count` events of the type came; those that came.
  async function until(type, count) {
    for (var end = Date.now() + kPatience; named(type).length < count && Date.now() <= end;) await sleep(20);
    return named(type);
  }

  var created = await put("w1", {url: "/page.html?x=1#part", title: "One", size: {width: 700, height: 500},
                                 position: {x: 40, y: 50}, minimizeButton: false, acceptDrop: true});
  await sleep(1500);  // the window manager's first answers, so what is read back has settled
  var first = await settled("w1", function (v) {
    return sized(700, 500)(v) && !!v.position && v.position.x === 40 && v.position.y === 50 && v.isActive === true &&
           /[/]html[/]page[.]html[?]x=1#part$/.test(v.url);
  });
  await put("w1", {fixedSize: {width: 520, height: 410}, title: 5});
  await sleep(300);
  var fixed = await settled("w1", sized(520, 410));
  await put("w1", {fixedSize: false, size: {width: 600}});
  await sleep(300);
  var released = await settled("w1", sized(600));
  var malformed = [await put("w1", "not an object"), await put("w1", {size: "big", position: [1, 2], fixedSize: "x",
                                                                      windowType: {}, modal: {}, frameless: []})];
  // Browser windows and 2-D drawing windows share one name space.
  var twoD = await cross(bridge, "Graphics2DWindow", {settings: {method: "PUT"}, params: {name: "g2d"},
                                                      data: {size: {width: 100, height: 80}}});
  var errors = {
    browserOnTwoD: await put("g2d", {url: "/page.html"}),
    twoDOnBrowser: await cross(bridge, "Graphics2DWindow", {settings: {method: "PUT"}, params: {name: "w1"}, data: {}}),
    renderOnBrowser: await cross(bridge, "Graphics2DWindowRender", {settings: {method: "POST"}, params: {name: "w1"}, data: {}}),
    emptyName: await put("", {}),
    main: await put("ApplicationMain", {}),
    getMissing: await get("nope"),
    deleteMain: await del("ApplicationMain"),
    deleteEmpty: await del(""),
    postMissing: await cross(bridge, "Window", {settings: {method: "POST"}, params: {name: "nope"}}),
    pdfMissing: await cross(bridge, "WindowPDF", {settings: {method: "POST"}, params: {name: "nope"}}),
    pdfGet: await cross(bridge, "WindowPDF", {params: {name: "w1"}}),
  };
  var posted = await cross(bridge, "Window", {settings: {method: "POST"}, params: {name: "ApplicationMain"}, data: null});

  await put("child", {windowModal: "w1", size: {width: 200, height: 150}});
  await sleep(300);
  var child = await get("child");
  var list = await get();
  var blocked = await del("w1");
  var childClosed = await del("child", {bye: 1});
  await sleep(200);

  var pdf = await cross(bridge, "WindowPDF", {settings: {method: "POST"}, params: {name: "w1"},
                                             data: {filePath: PDF_PATH, margin: {left: 10, top: 100000}}});
  await until("finishPrintPDF", 1);
  var noPath = await cross(bridge, "WindowPDF", {settings: {method: "POST"}, params: {name: "w1"}, data: {}});
  await until("finishPrintPDF", 2);
  var closed = await del("w1");
  var twoDClosed = await cross(bridge, "Graphics2DWindow", {settings: {method: "DELETE"}, params: {name: "g2d"}});
  await until("windowClosed", 3);  // the child, w1 and g2d
  report("done", {created: created, first: first, fixed: fixed, released: released, malformed: malformed,
                  errors: errors, posted: posted, child: child, list: list, blocked: blocked, childClosed: childClosed,
                  pdf: pdf, noPath: noPath, closed: closed, twoD: twoD, twoDClosed: twoDClosed, after: await get("w1"), events: events});
}
)JS";

QJsonObject at(QJsonObject const& o, char const* key) { return o.value(QLatin1String(key)).toObject(); }
QJsonObject value(QJsonObject const& result) { return at(at(result, "data"), "value"); }
int status(QJsonObject const& result) { return result.value(QLatin1String("statuscode")).toInt(); }
QString message(QJsonObject const& result) {
    return at(at(result, "data"), "error").value(QLatin1String("message")).toString();
}
QJsonObject sizeOf(QJsonObject const& description, char const* key) { return at(description, key); }

class WindowX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scenario = new Scenario();
        pdfPath = QDir(scenario->root.path()).filePath(QStringLiteral("out.pdf"));
        scenario->writePackage(QJsonObject{{QStringLiteral("name"), QStringLiteral("ShellWindows")},
                                           {QStringLiteral("quitOnLastWindowClosed"), false},
                                           {QStringLiteral("allowMultipleLaunch"), true}},
                               QStringLiteral("var PDF_PATH = \"%1\";\n").arg(pdfPath) + QString::fromLatin1(kDriver));
        scenario->writeFile(QStringLiteral("page.html"),
                            "<!DOCTYPE html><html><body style='margin:0;background:#fff'>"
                            "<div style='width:300px;height:300px;background:#000'></div>"
                            "<h1 style='font-size:80px'>PRINTED</h1></body></html>");
        scenario->onReport = [](QString const&, QJsonValue const&) { Scenario::quit(); };
        scenario->run(QString(), 240000);  // within the ctest limit; the polls above wait up to a minute each
        done = scenario->reports.value(QLatin1String("done")).toObject();
    }
    static void TearDownTestSuite() {
        delete scenario;
        scenario = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(scenario->initResult, 0);
        ASSERT_FALSE(scenario->timedOut) << scenario->console.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(done.isEmpty()) << scenario->reports.value(QLatin1String("failure")).toString().toStdString()
                                   << scenario->console.join(QLatin1Char('\n')).toStdString();
    }
    static QJsonArray events(char const* type) {
        QJsonArray out;
        for (QJsonValue const& e : done.value(QLatin1String("events")).toArray())
            if (e.toObject().value(QLatin1String("type")).toString() == QLatin1String(type)) out << e.toObject().value(QLatin1String("data"));
        return out;
    }
    static Scenario* scenario;
    static QString pdfPath;
    static QJsonObject done;
};
Scenario* WindowX11::scenario = nullptr;
QString WindowX11::pdfPath;
QJsonObject WindowX11::done;

TEST_F(WindowX11, PropertiesAreAppliedAndReadBack) {
    EXPECT_EQ(status(at(done, "created")), 200);
    QJsonObject const first = value(at(done, "first"));
    EXPECT_EQ(first.value(QLatin1String("name")).toString(), QStringLiteral("w1"));
    EXPECT_EQ(first.value(QLatin1String("title")).toString(), QStringLiteral("One"));
    EXPECT_EQ(sizeOf(first, "size"), (QJsonObject{{QStringLiteral("width"), 700}, {QStringLiteral("height"), 500}}));
    EXPECT_EQ(sizeOf(first, "position"), (QJsonObject{{QStringLiteral("x"), 40}, {QStringLiteral("y"), 50}}));
    EXPECT_FALSE(first.value(QLatin1String("minimizeButton")).toBool());
    EXPECT_TRUE(first.value(QLatin1String("acceptDrop")).toBool());
    EXPECT_FALSE(first.value(QLatin1String("hidden")).toBool());
    EXPECT_TRUE(first.value(QLatin1String("isActive")).toBool());
    QString const url = first.value(QLatin1String("url")).toString();
    EXPECT_TRUE(url.startsWith(QLatin1String("file://")) && url.endsWith(QLatin1String("/html/page.html?x=1#part"))) << url.toStdString();
    EXPECT_DOUBLE_EQ(first.value(QLatin1String("zoomFactor")).toDouble(), 1.0);

    QJsonObject const fixed = value(at(done, "fixed"));
    QJsonObject const expected{{QStringLiteral("width"), 520}, {QStringLiteral("height"), 410}};
    EXPECT_EQ(sizeOf(fixed, "minimumSize"), expected);
    EXPECT_EQ(sizeOf(fixed, "maximumSize"), expected);
    EXPECT_EQ(sizeOf(fixed, "size"), expected);
    EXPECT_EQ(fixed.value(QLatin1String("title")).toString(), QStringLiteral("5"));

    QJsonObject const released = value(at(done, "released"));
    EXPECT_EQ(sizeOf(released, "minimumSize"), (QJsonObject{{QStringLiteral("width"), 1}, {QStringLiteral("height"), 1}}));
    EXPECT_EQ(sizeOf(released, "size").value(QLatin1String("width")).toInt(), 600);
    EXPECT_EQ(sizeOf(released, "size").value(QLatin1String("height")).toInt(), 410);  // kept, not the default
}

TEST_F(WindowX11, MalformedRequestsAndUnknownNamesGetTheirAnswers) {
    for (QJsonValue const& r : done.value(QLatin1String("malformed")).toArray()) EXPECT_EQ(status(r.toObject()), 200);
    QJsonObject const errors = at(done, "errors");
    struct Case { char const* key; int status; char const* message; };
    Case const cases[] = {
        {"browserOnTwoD", 400, "Graphics2DWindow is already created with requested window name."},
        {"twoDOnBrowser", 400, "Window is already created with requested window name."},
        {"renderOnBrowser", 400, "Graphics2DWindow is not found."},
        {"emptyName", 400, "name is empty."},
        {"main", 400, "ApplicationMain is not allowed to execute PUT method."},
        {"getMissing", 404, "Window is not found."},
        {"deleteMain", 404, "view is not found."},
        {"deleteEmpty", 400, "name is empty."},
        {"postMissing", 404, "Window is not found."},
        {"pdfMissing", 404, "Window is not found."},
        {"pdfGet", 405, "GET method is not allowed."},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(status(at(errors, c.key)), c.status) << c.key;
        EXPECT_EQ(message(at(errors, c.key)), QString::fromLatin1(c.message)) << c.key;
    }
    EXPECT_EQ(status(at(done, "posted")), 200);
    EXPECT_EQ(status(at(done, "twoD")), 200);
    EXPECT_EQ(status(at(done, "twoDClosed")), 200);
}

TEST_F(WindowX11, ModalChildBlocksClosingItsOwnerUntilItCloses) {
    QJsonObject const child = value(at(done, "child"));
    EXPECT_EQ(child.value(QLatin1String("windowModal")).toString(), QStringLiteral("w1"));
    EXPECT_TRUE(child.value(QLatin1String("modal")).toBool());
    QJsonArray const list = at(at(done, "list"), "data").value(QLatin1String("value")).toArray();
    ASSERT_EQ(list.size(), 3);
    QStringList names;
    for (QJsonValue const& w : list) names << w.toObject().value(QLatin1String("name")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("ApplicationMain"), QStringLiteral("w1"), QStringLiteral("child")}));
    EXPECT_FALSE(list.at(0).toObject().contains(QLatin1String("url")));

    EXPECT_EQ(status(at(done, "blocked")), 400);
    EXPECT_EQ(message(at(done, "blocked")), QStringLiteral("child window of the modal window is still in place."));
    EXPECT_EQ(status(at(done, "childClosed")), 200);
    EXPECT_EQ(status(at(done, "closed")), 200);
    EXPECT_EQ(status(at(done, "after")), 404);
    QJsonArray const closed = events("windowClosed");
    ASSERT_GE(closed.size(), 2);
    QJsonObject const childEvent = closed.at(0).toObject();
    EXPECT_EQ(childEvent.value(QLatin1String("name")).toString(), QStringLiteral("child"));
    EXPECT_FALSE(childEvent.value(QLatin1String("prevented")).toBool());
    EXPECT_EQ(at(childEvent, "data").value(QLatin1String("bye")).toInt(), 1);
}

TEST_F(WindowX11, PrintedPdfShowsThePage) {
    EXPECT_EQ(status(at(done, "pdf")), 200);
    QJsonArray const finished = events("finishPrintPDF");
    ASSERT_EQ(finished.size(), 2);
    QJsonObject const ok = finished.at(0).toObject();
    EXPECT_EQ(ok.value(QLatin1String("filePath")).toString(), pdfPath);
    EXPECT_FALSE(ok.contains(QLatin1String("error")));
    EXPECT_EQ(finished.at(1).toObject().value(QLatin1String("error")).toString(), QStringLiteral("FileIOError"));

    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    QString const png = QDir(scenario->root.path()).filePath(QStringLiteral("page"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("36"),
                                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                              pdfPath, png});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QImage const image(png + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    // The black square sits at the top left (left margin 10 pt; the top
    // margin that does not fit the page was refused and stays 0).
    EXPECT_LT(qGray(image.pixel(image.width() / 8, image.height() / 20)), 60);
    EXPECT_GT(qGray(image.pixel(image.width() - 5, image.height() - 5)), 200);
    EXPECT_GT(qGray(image.pixel(1, 1)), 200);  // the left margin is blank
}

}  // namespace
