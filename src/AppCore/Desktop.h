#pragma once
// Handing links and files to the desktop. Callers decide first whether a link may open at all.

#include <QObject>

#include <string>

namespace ravlen {

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void openUrl(const std::string& url) = 0;
    // Shows a file in the file manager, never opening the file itself.
    virtual void reveal(const std::string& path) = 0;
};

// QDesktopServices for links; org.freedesktop.FileManager1.ShowItems to reveal, else the folder that
// holds the file is opened.
class SystemDesktop final : public QObject, public Desktop {
    Q_OBJECT

public:
    explicit SystemDesktop(QObject* parent = nullptr) : QObject(parent) {}
    void openUrl(const std::string& url) override;
    void reveal(const std::string& path) override;
};

} // namespace ravlen
