#pragma once
// A pane's terminal view: the engine's view with the hooks through which the application takes part in
// pasting, dropping and the context menu, and with pastes and typed text marked as user input.
// Created in code by its session only.

#include "TerminalCore/SessionAppearance.h"
#include "TerminalEngine/view/TerminalView.h"

#include <QClipboard>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <functional>
#include <string_view>

class QMenu;

namespace ravlen {

class RavTerminalView final : public TerminalView {
    Q_OBJECT

public:
    // Shows the engine its session lends it.
    explicit RavTerminalView(std::shared_ptr<vt::Terminal> terminal, const QFont& font = defaultFont(),
                             QWidget* parent = nullptr);

    // Asked with the text before a paste from the clipboard or the primary selection; false cancels it.
    std::function<bool(const QString& text)> pasteInterceptor;
    // Local files dropped on the view.
    std::function<void(const QList<QUrl>& files)> onFileDrop;
    // Text dropped on the view (no files offered), with the drop point as fractions 0 to 1 of the
    // view's width and height from its left and top edges.
    std::function<void(const QString& text, QPointF point)> onTextDrop;
    // A fresh menu for a right click, which the view shows and deletes once closed; null falls back to
    // the view's own menu.
    std::function<QMenu*()> contextMenuProvider;
    // Whether the application has bound the key's chord to an action, so the view leaves it to the
    // shortcut; none: every key reaches the program.
    std::function<bool(const QKeyEvent& event)> reservedChord;

    // The view's paste, vetted by `pasteInterceptor` (middle-click pastes of the primary selection too).
    void paste(QClipboard::Mode mode = QClipboard::Clipboard) override;
    // The paste a confirmation approved: the text the interceptor held back, without asking it again,
    // as user input. The text itself, not what its source holds now: the primary selection changes with
    // every selection the user makes meanwhile.
    void pasteApproved();
    // The text `pasteApproved` would send.
    const QString& heldPasteText() const { return lastInterceptedText_; }
    // Text sent as if typed, as user input.
    void typeText(std::string_view text);

    void apply(const TerminalAppearance& appearance);

protected:
    void filesDropped(const QList<QUrl>& files) override;
    void textDropped(const QString& text, QPointF point) override;
    QMenu* createContextMenu(QPoint position) override;
    bool isReservedChord(const QKeyEvent& event) const override;

private:
    QString lastInterceptedText_;
};

} // namespace ravlen
