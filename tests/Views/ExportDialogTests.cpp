// "Export Session Text…" from the Shell menu and the pane's context menu, answered in the real save
// dialog, on real shells.

#include "PaneTestSupport.h"

#include "Views/Export/ExportFileDialog.h"
#include "Views/Menus/MenuButton.h"
#include "Views/Menus/PaneContextMenu.h"
#include "Views/Menus/WindowActions.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ravlen {
namespace {

using testing::contains;
using testing::waitUntil;
using testing::WindowFixture;

// Searches depth first: an action's own title is compared before its submenu is entered, so the
// first match in menu order wins. Null means that no level holds the title.
QAction* actionTitled(const QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        // Action text may carry a shortcut after a tab, so only the part before it is compared:
        // "Copy\tCtrl+C" matches "Copy". Text without a tab is compared whole.
        if (action->text().section('\t', 0, 0) == title)
            return action;
        if (action->menu() != nullptr) {
            if (QAction* inside = actionTitled(*action->menu(), title))
                return inside;
        }
    }
    return nullptr;
}

// A file that cannot be opened yields an empty string, so a missing export shows up as a failed
// search for its marker.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Two panes whose shells have each printed their own marker, with the second focused, so an
// exported file tells which pane it came from.
struct ExportDialogFixture : WindowFixture {
    ExportDialogFixture() {
        environment.exportDestinations = std::make_shared<ExportFileDialog>();
        makeModel();
        state = &open();
        testing::settle(*state);
        first = testing::firstPane(*state);
        second = testing::split(*model, *state, first, SplitAxis::horizontal);
        testing::settle(*state);
        // The colon is there for the proposed file name: dialog() expects "second: pane" to come
        // out as "second- pane.txt".
        model->renamePane(second, "second: pane");
        for (const auto& [pane, name] :
             {std::pair{first, "first-marker"}, std::pair{second, "second-marker"}}) {
            const std::string marker = name; // clang 14 lambdas cannot capture a structured binding
            EXPECT_TRUE(testing::waitRunning(*model, pane));
            TerminalSession& session = *model->panes().session(pane);
            EXPECT_TRUE(waitUntil([&] { return !session.bufferText().empty(); }));
            // The shell works out the sum, so the typed line holds "$((3*3))" and only the output
            // holds "-9". Waiting for "first-marker-9" therefore proves that the command ran, not
            // just that it was echoed.
            session.send("echo " + marker + "-$((3*3))\r");
            EXPECT_TRUE(waitUntil([&] { return contains(session.bufferText(), marker + "-9\n"); }));
        }
        model->focus(second, *state);
        actions = installWindowMenus(WindowFixture::controllerOf(*state), *state, *model, {});
    }

    // The dialog that opened, after checking what it proposes.
    QFileDialog* dialog() {
        QFileDialog* asking = ExportFileDialog::open();
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and null goes back for the caller to assert on.
        EXPECT_NE(asking, nullptr);
        if (asking == nullptr)
            return nullptr;
        EXPECT_TRUE(asking->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(asking->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(asking->windowModality(), Qt::WindowModal);
        EXPECT_EQ(asking->parentWidget(), &WindowFixture::windowOf(*state));
        // value(0) gives an empty string when nothing is selected, so the comparison fails instead
        // of reading past the list.
        EXPECT_EQ(QFileInfo(asking->selectedFiles().value(0)).fileName(), "second- pane.txt");
        auto* mask = asking->findChild<QCheckBox*>();
        EXPECT_NE(mask, nullptr);
        if (mask != nullptr) {
            EXPECT_EQ(mask->text(), ExportFileDialog::maskTitle);
            EXPECT_TRUE(mask->isChecked());
        }
        return asking;
    }

    // Types the path into the dialog's name field and presses its Save.
    void saveTo(QFileDialog& asking, const std::filesystem::path& path) {
        // Qt's own widget dialog gives its name field this object name; a native dialog would have
        // no such child, which is why dialog() checks DontUseNativeDialog.
        auto* name = asking.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path.string()));
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog&>(asking).accept();
    }

    WindowState* state = nullptr;
    PaneID first;
    PaneID second;
    WindowActions* actions = nullptr;
};

TEST(ExportDialog, TheShellMenuItemExportsTheFocusedPaneIncludingWhatPrintedWhileTheDialogWasOpen) {
    ExportDialogFixture fixture;
    std::unique_ptr<QMenu> menu(fixture.actions->makeMainMenu());
    QAction* item = actionTitled(*menu, QString::fromUtf8("Export Session Text\u2026"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    QFileDialog* asking = fixture.dialog();
    ASSERT_NE(asking, nullptr);

    TerminalSession& session = *fixture.model->panes().session(fixture.second);
    // Printed after the dialog opened and before it is accepted, so finding 25 in the file shows
    // that the text was not fixed at opening.
    session.send("echo while-open-$((5*5))\r");
    ASSERT_TRUE(waitUntil([&] { return contains(session.bufferText(), "while-open-25\n"); }));
    const std::filesystem::path target = std::filesystem::path(fixture.folder.path()) / "menu-export.txt";
    fixture.saveTo(*asking, target);

    const std::string written = contentsOf(target);
    EXPECT_TRUE(contains(written, "second-marker-9\n")) << written;
    EXPECT_TRUE(contains(written, "while-open-25\n")) << written;
    // An empty file would pass this too; the two checks before it rule that out.
    EXPECT_FALSE(contains(written, "first-marker-9")) << written;
    ASSERT_TRUE(fixture.state->banner().has_value());
    EXPECT_EQ(fixture.state->banner()->text, "Session exported.");
}

TEST(ExportDialog, ThePaneMenuEntryExportsTheFocusedPaneAndCancelWritesNothing) {
    ExportDialogFixture fixture;
    std::unique_ptr<QMenu> menu(PaneContextMenu::make(*fixture.model, *fixture.state));
    QAction* entry = actionTitled(*menu, QString::fromUtf8("Export Session Text\u2026"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QFileDialog* asking = fixture.dialog();
    ASSERT_NE(asking, nullptr);
    asking->reject();
    EXPECT_FALSE(fixture.state->banner().has_value());

    entry->trigger();
    // Fetched again, since the second trigger asks anew and the rejected dialog's pointer must not
    // be reused.
    asking = fixture.dialog();
    ASSERT_NE(asking, nullptr);
    const std::filesystem::path target = std::filesystem::path(fixture.folder.path()) / "pane-menu.txt";
    fixture.saveTo(*asking, target);
    EXPECT_TRUE(contains(contentsOf(target), "second-marker-9\n"));
}

} // namespace
} // namespace ravlen
