// File dialogs for the page: modal in the request (GET) or open until the
// user closes it, with the choice sent later as "pathSelectionFinished" (PUT).
#include <QFileDialog>
#include <QShowEvent>

#include "native/resource_manager.h"
#include "native/resources.h"

namespace {

// Both modes are kept together because they also decide the shape of the answer: the accept mode
// marks a save, the file mode tells a list of paths from a single one.
struct Kind {
    QFileDialog::AcceptMode accept;
    QFileDialog::FileMode mode;
};
// An unknown or missing type falls through to opening one existing file. Get lower-cases its text
// and compares with the second spelling; Put compares with the first, so there "savefile" is not a
// save.
Kind kindOf(QString const& type, bool lowerCased) {
    auto is = [&](char const* exact, char const* lower) { return type == QLatin1String(lowerCased ? lower : exact); };
    if (is("directory", "directory")) return {QFileDialog::AcceptOpen, QFileDialog::Directory};
    if (is("saveFile", "savefile")) return {QFileDialog::AcceptSave, QFileDialog::AnyFile};
    if (is("openFiles", "openfiles")) return {QFileDialog::AcceptOpen, QFileDialog::ExistingFiles};
    return {QFileDialog::AcceptOpen, QFileDialog::ExistingFile};
}

QString textOf(QVariantMap const& map, char const* key) { return map.value(QLatin1String(key)).toString(); }

}  // namespace

// The modal dialog of GET; its own class so that a test or a helper can find it.
class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    using QFileDialog::QFileDialog;
public slots:
    void showEvent(QShowEvent* event) override { QDialog::showEvent(event); }
};

namespace bridge {

// Removes one copy of a suffix that stands twice at the end of a path. With "/tmp/a.txt.txt" and
// the filter "Text (*.txt *.md)", the pattern shrinks from "*.txt *.md" to "*.txt" to ".txt", and
// dropping its 4 characters from the path's 14 leaves "/tmp/a.txt".
QString correctDoubledSuffix(QString const& path, QString const& filter) {
    if (filter.isEmpty()) return path;
    qsizetype const open = filter.lastIndexOf(QLatin1Char('('));
    qsizetype const close = filter.lastIndexOf(QLatin1Char(')'));
    // Covers missing, reversed and empty parentheses; "()" gives a difference of 1.
    if (open < 0 || close < 0 || close - open < 2) return path;
    QString pattern = filter.mid(open + 1, close - open - 1);
    // Only the first pattern counts, so "a.md.md" stays as it is under the filter above.
    qsizetype const blank = pattern.indexOf(QLatin1Char(' '), 1);
    if (blank > 0) pattern.truncate(blank);
    if (pattern.startsWith(QLatin1String("*."))) pattern.remove(QLatin1Char('*'));
    if (pattern.startsWith(QLatin1Char('.')) && !pattern.endsWith(QLatin1Char('*')) &&
        path.endsWith(pattern + pattern, Qt::CaseInsensitive))
        return path.left(path.size() - pattern.size());
    return path;
}

// Blocks in exec() until the user closes the dialog, which lives on the stack and can therefore
// still be read afterwards.
NativeBridgeResult Path::Get(QVariantMap const&, QVariantMap const&, QVariantMap const& query, QVariant const&) {
    Kind const kind = kindOf(textOf(query, "type").toLower(), true);
    FileDialog dialog(nullptr, textOf(query, "caption"), textOf(query, "directory"), textOf(query, "filter"));
    // A missing value converts to 0, which clears the options; Put leaves the dialog's defaults in
    // that case.
    dialog.setOptions(QFileDialog::Options(query.value(QStringLiteral("options")).toInt()));
    if (!textOf(query, "defaultSuffix").isEmpty()) dialog.setDefaultSuffix(textOf(query, "defaultSuffix"));
    dialog.setAcceptMode(kind.accept);
    dialog.setFileMode(kind.mode);
    bool const accepted = dialog.exec() == QDialog::Accepted;
    QStringList const files = dialog.selectedFiles();
    QString const filter = dialog.selectedNameFilter();
    QString const first = files.isEmpty() ? QString() : files.first();
    QVariantMap answer;
    if (accepted) {
        if (kind.accept == QFileDialog::AcceptSave) answer.insert(QStringLiteral("path"), correctDoubledSuffix(first, filter));
        else if (kind.mode == QFileDialog::ExistingFiles) answer.insert(QStringLiteral("path"), files);
        else answer.insert(QStringLiteral("path"), first);
    } else {
        // A cancel keeps the type of the answer: an empty list for several files, otherwise an
        // empty text.
        answer.insert(QStringLiteral("path"), kind.mode == QFileDialog::ExistingFiles ? QVariant(QStringList()) : QVariant(QString()));
    }
    if (kind.mode != QFileDialog::Directory) answer.insert(QStringLiteral("selectedFilter"), accepted ? filter : QString());
    return NativeBridgeResult::ok(answer);
}

// Allows one open dialog at a time: a second request only raises the first, and its data is
// ignored. The call returns at once, and ResourceManager::fileDialogFinished reports the choice.
NativeBridgeResult Path::Put(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const& data) {
    ResourceManager* resources = ResourceManager::instance();
    if (QFileDialog* open = resources->fileDialog()) {
        open->activateWindow();
        return NativeBridgeResult::ok(QVariant());
    }
    QVariantMap const options = data.toMap();
    QWidget* parent = nullptr;
    if (options.value(QStringLiteral("parent")).canConvert<QString>())
        parent = resources->window(textOf(options, "parent"));
    auto* dialog = new QFileDialog(parent, textOf(options, "caption"), textOf(options, "directory"), textOf(options, "filter"));
    resources->setFileDialog(dialog);
    QObject::connect(dialog, &QDialog::finished, resources, &ResourceManager::fileDialogFinished);
    QVariant const flags = options.value(QStringLiteral("options"));
    if (flags.typeId() == QMetaType::Int || flags.typeId() == QMetaType::Double || flags.typeId() == QMetaType::LongLong)
        dialog->setOptions(QFileDialog::Options(flags.toInt()));
    Kind const kind = kindOf(textOf(options, "type"), false);
    dialog->setAcceptMode(kind.accept);
    dialog->setFileMode(kind.mode);
    // open() makes the dialog modal to its parent and picks the signal to connect by file mode, so
    // the mode must be set before and the slot's argument must match it. Those slots are empty;
    // the result travels through finished. An unknown parent name gives null, hence a plain
    // show().
    if (parent) {
        if (kind.mode == QFileDialog::ExistingFiles)
            dialog->open(resources, SLOT(fileDialogSelectedFiles(QStringList)));
        else
            dialog->open(resources, SLOT(fileDialogSelectedFile(QString)));
    } else {
        dialog->show();
    }
    dialog->activateWindow();
    return NativeBridgeResult::ok(QVariant());
}

NativeBridgeResult Path::Delete(QVariantMap const&, QVariantMap const&, QVariantMap const&, QVariant const&) {
    ResourceManager* resources = ResourceManager::instance();
    if (QFileDialog* open = resources->fileDialog()) {
        // reject() emits finished, so the page still gets its event, with "accepted" false, before
        // this call returns.
        open->reject();
        resources->setFileDialog(nullptr);
    }
    return NativeBridgeResult::ok(QVariant());
}

}  // namespace bridge

#include "path_resource.moc"
